#pragma once

#include <functional>
#include <optional>

// Where reading a damaged table starts to fail, found by probing how many records read.
namespace RepairProbe {

// Reads up to `position` records; the number read, or nothing when the read failed.
using Reader = std::function<std::optional<long long>(long long position)>;

// The first record position whose read fails: a bad position is found by doubling (or is
// the one after the known record count when that is above 0), then the positions between
// the last good and the first bad one are halved until they meet. A table that reads to its
// end gives the position after its last record.
long long firstBadRecord(long long knownCount, const Reader& reads);

} // namespace RepairProbe
