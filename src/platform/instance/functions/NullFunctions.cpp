#include "Compare.h"
#include "FunctionTables.h"

namespace inst::fn {
namespace {

template <ResultAs As> void nvl(Call& c)
{
    setConverted(c, c.isNull(0) ? 1 : 0, As);
}

template <ResultAs As> void nvl2(Call& c)
{
    setConverted(c, c.isNull(0) ? 2 : 1, As);
}

template <ResultAs As> void coalesce(Call& c)
{
    for (int i = 0; i < c.count(); ++i) {
        if (!c.isNull(i)) {
            setConverted(c, i, As);
            return;
        }
    }
    c.setNull();
}

// DECODE(expr, search, result [, search, result]... [, default]): NULL matches NULL;
// the first search decides how values compare.
template <ResultAs As> void decode(Call& c)
{
    const bool exprNull = c.isNull(0);
    const CompareAs mode = compareModeOf(c.isNull(1) ? c.value(0) : c.value(1));
    const int pairs = (c.count() - 1) / 2;
    for (int k = 0; k < pairs; ++k) {
        const int search = 1 + 2 * k;
        const bool searchNull = c.isNull(search);
        const bool match = exprNull || searchNull
                               ? exprNull && searchNull
                               : compareValues(c.value(0), c.value(search), mode, c.decimalChar()) == 0;
        if (match) {
            setConverted(c, search + 1, As);
            return;
        }
    }
    if ((c.count() - 1) % 2 == 1)
        setConverted(c, c.count() - 1, As);
    else
        c.setNull();
}

void nullif(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    if (!c.isNull(1) &&
        compareValues(c.value(0), c.value(1), compareModeOf(c.value(0)), c.decimalChar()) == 0)
        c.setNull();
    else
        c.setValue(0);
}

// GREATEST / LEAST: NULL when any argument is NULL; the first argument decides how
// the others compare and what type the result has.
template <int Direction> void extreme(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const CompareAs mode = compareModeOf(c.value(0));
    int best = 0;
    for (int i = 1; i < c.count(); ++i) {
        if (compareValues(c.value(i), c.value(best), mode, c.decimalChar()) * Direction > 0) best = i;
    }
    setConverted(c, best,
                 mode == CompareAs::Number ? ResultAs::Number
                 : mode == CompareAs::Text ? ResultAs::Text
                                           : ResultAs::Given);
}

const ScalarDef kFunctions[] = {
    {"ora_nvl", 2, 2, scalar<nvl<ResultAs::Given>>},
    {"ora_nvl_num", 2, 2, scalar<nvl<ResultAs::Number>>},
    {"ora_nvl_text", 2, 2, scalar<nvl<ResultAs::Text>>},
    {"ora_nvl2", 3, 3, scalar<nvl2<ResultAs::Given>>},
    {"ora_nvl2_num", 3, 3, scalar<nvl2<ResultAs::Number>>},
    {"ora_nvl2_text", 3, 3, scalar<nvl2<ResultAs::Text>>},
    {"ora_coalesce", 1, -1, scalar<coalesce<ResultAs::Given>>},
    {"ora_coalesce_num", 1, -1, scalar<coalesce<ResultAs::Number>>},
    {"ora_coalesce_text", 1, -1, scalar<coalesce<ResultAs::Text>>},
    {"ora_decode", 3, -1, scalar<decode<ResultAs::Given>>},
    {"ora_decode_num", 3, -1, scalar<decode<ResultAs::Number>>},
    {"ora_decode_text", 3, -1, scalar<decode<ResultAs::Text>>},
    {"ora_nullif", 2, 2, scalar<nullif>},
    {"ora_greatest", 1, -1, scalar<extreme<1>>},
    {"ora_least", 1, -1, scalar<extreme<-1>>},
};

} // namespace

std::span<const ScalarDef> nullFunctions()
{
    return kFunctions;
}

} // namespace inst::fn
