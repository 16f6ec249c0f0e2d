/*
 * Finds the first failing record by bracketing it between a good and a bad position.
 */
#include "RepairProbe.h"

namespace RepairProbe {

long long firstBadRecord(long long knownCount, const Reader& reads)
{
    long long good = 0; // the first `good` records read
    // Zero marks that no bad position is known yet and starts the doubling.
    long long bad = knownCount > 0 ? knownCount + 1 : 0;
    for (long long position = 1; bad == 0; position *= 2) {
        const std::optional<long long> read = reads(position);
        if (!read)
            bad = position;
        else if (*read < position)
            return *read + 1; // the table ended before the position
        else
            good = position;
    }
    while (bad - good > 1) {
        // With record 6 failing, doubling leaves good 4 and bad 8; probing 6 and 5 then returns 6.
        const long long middle = good + (bad - good) / 2;
        const std::optional<long long> read = reads(middle);
        if (!read)
            bad = middle;
        else if (*read < middle)
            return *read + 1;
        else
            good = middle;
    }
    return bad;
}

} // namespace RepairProbe
