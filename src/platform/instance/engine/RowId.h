#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace inst {

// ROWID text as the server writes it: 18 characters of base 64 holding the data
// object number, the file, the block and the row. Block and row carry the
// table's integer row key.
std::string encodeRowId(std::int64_t objectId, std::int64_t rowKey);

struct DecodedRowId
{
    std::int64_t objectId = 0;
    std::int64_t rowKey = 0;
};
// nullopt for text that is no ROWID.
std::optional<DecodedRowId> decodeRowId(std::string_view text);

} // namespace inst
