#include "DecimalArithmetic.h"
#include "FunctionTables.h"
#include "NumberMath.h"
#include "NumberStore.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace inst::fn {
namespace {

// A decimal sum: exact in 128 bits while it fits 38 digits, then a sum of
// decimals rounded to NUMBER's digits as each value comes. Zeroed memory is an
// empty sum.
struct Sum
{
    Int128 scaled; // the exact sum times 10^scale
    int scale;
    bool wide; // beyond 38 digits: `total` holds the sum
    Decimal total;
    std::int64_t count;

    void add(const Number& n)
    {
        ++count;
        if (!wide && addExact(n)) return;
        if (!wide) {
            wide = true;
            total = decimalFromScaled(scaled, scale);
        }
        total = decimalSum(total, n.decimal());
    }

    Number value() const { return numberFromDecimal(wide ? total : decimalFromScaled(scaled, scale)); }

private:
    bool addExact(const Number& n)
    {
        if (n.isInteger && scale == 0) {
            Int128 next = 0;
            if (__builtin_add_overflow(scaled, Int128(n.integer), &next)) return false;
            scaled = next;
            return true;
        }
        if (!n.isInteger && !n.isWide && addAtCurrentScale(n.real)) return true;
        const Decimal d = n.decimal();
        const int wanted = std::max(scale, d.fractionDigits());
        Int128 rescaled = scaled;
        for (int i = scale; i < wanted; ++i) {
            if (__builtin_mul_overflow(rescaled, Int128(10), &rescaled)) return false;
        }
        Int128 term = 0;
        if (!decimalToScaled(d, wanted, term) || __builtin_add_overflow(rescaled, term, &rescaled))
            return false;
        scaled = rescaled;
        scale = wanted;
        return true;
    }

    // The common case without decimal digits: a double that is an integer number of
    // 10^-scale (at most 15 digits, so that decimal is the one the double stands for).
    bool addAtCurrentScale(double v)
    {
        static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
        if (scale >= int(std::size(kPowers))) return false;
        const double p = kPowers[scale];
        const double m = std::nearbyint(v * p);
        if (!(std::fabs(m) < 1e15) || m / p != v) return false;
        Int128 next = 0;
        if (__builtin_add_overflow(scaled, Int128(std::int64_t(m)), &next)) return false;
        scaled = next;
        return true;
    }
};

// Welford's running mean and squared deviations.
struct Spread
{
    std::int64_t count;
    double mean, squares;

    void add(double v)
    {
        ++count;
        const double delta = v - mean;
        mean += delta / double(count);
        squares += delta * (v - mean);
    }
};

void reportError(sqlite3_context* context, const OraError& e)
{
    sqlite3_result_error(context, e.text().data(), int(e.text().size()));
}

bool isNullArgument(sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

// SQLite's aggregate memory is only 8-byte aligned; a state with 128-bit members needs more,
// so it sits at the first suitably aligned address of a slightly larger block.
template <typename State> State* stateOf(sqlite3_context* context, bool create)
{
    constexpr std::size_t room = sizeof(State) + alignof(State) - 1;
    void* block = sqlite3_aggregate_context(context, create ? int(room) : 0);
    if (!block) return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    return reinterpret_cast<State*>((address + alignof(State) - 1) & ~(std::uintptr_t(alignof(State)) - 1));
}

void sumStep(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (isNullArgument(argv[0])) return;
    try {
        if (Sum* s = stateOf<Sum>(context, true))
            s->add(numberOf(argv[0]));
        else
            sqlite3_result_error_nomem(context);
    } catch (const OraError& e) {
        reportError(context, e);
    }
}

// A row leaves the window of an analytic SUM or AVG.
void sumInverse(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (isNullArgument(argv[0])) return;
    try {
        if (Sum* s = stateOf<Sum>(context, true)) {
            s->add(negateNumber(numberOf(argv[0])));
            s->count -= 2;
        }
    } catch (const OraError& e) {
        reportError(context, e);
    }
}


void sumFinal(sqlite3_context* context)
{
    const Sum* s = stateOf<Sum>(context, false);
    if (!s || s->count == 0) {
        sqlite3_result_null(context);
        return;
    }
    try {
        resultNumber(context, s->value());
    } catch (const OraError& e) {
        reportError(context, e);
    }
}

void avgFinal(sqlite3_context* context)
{
    const Sum* s = stateOf<Sum>(context, false);
    if (!s || s->count == 0) {
        sqlite3_result_null(context);
        return;
    }
    try {
        resultNumber(context, divideNumbers(s->value(), Number::of(s->count)));
    } catch (const OraError& e) {
        reportError(context, e);
    }
}

void spreadStep(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (isNullArgument(argv[0])) return;
    try {
        if (Spread* s = stateOf<Spread>(context, true))
            s->add(numberOf(argv[0]).asDouble());
        else
            sqlite3_result_error_nomem(context);
    } catch (const OraError& e) {
        reportError(context, e);
    }
}

enum class SpreadKind
{
    Variance,   // VARIANCE: 0 for a single row
    Sample,     // VAR_SAMP: NULL for a single row
    Population, // VAR_POP
};

template <SpreadKind Kind, bool Root> void spreadFinal(sqlite3_context* context)
{
    const Spread* s = stateOf<Spread>(context, false);
    if (!s || s->count == 0 || (Kind == SpreadKind::Sample && s->count == 1)) {
        sqlite3_result_null(context);
        return;
    }
    double v = 0;
    if (Kind == SpreadKind::Population)
        v = s->squares / double(s->count);
    else if (s->count > 1)
        v = s->squares / double(s->count - 1);
    if (Root) v = std::sqrt(v);
    try {
        resultNumber(context, checkedNumber(v));
    } catch (const OraError& e) {
        reportError(context, e);
    }
}

struct AggregateDef
{
    const char* name;
    void (*step)(sqlite3_context*, int, sqlite3_value**);
    void (*final)(sqlite3_context*);
    void (*inverse)(sqlite3_context*, int, sqlite3_value**) = nullptr; // for windows that move
};

const AggregateDef kAggregates[] = {
    {"ora_sum", sumStep, sumFinal, sumInverse},
    {"ora_avg", sumStep, avgFinal, sumInverse},
    {"ora_variance", spreadStep, spreadFinal<SpreadKind::Variance, false>},
    {"ora_var_samp", spreadStep, spreadFinal<SpreadKind::Sample, false>},
    {"ora_var_pop", spreadStep, spreadFinal<SpreadKind::Population, false>},
    {"ora_stddev", spreadStep, spreadFinal<SpreadKind::Variance, true>},
    {"ora_stddev_samp", spreadStep, spreadFinal<SpreadKind::Sample, true>},
    {"ora_stddev_pop", spreadStep, spreadFinal<SpreadKind::Population, true>},
};

} // namespace

void registerAggregates(sqlite3* db, ConnectionState* state)
{
    for (const AggregateDef& a : kAggregates) {
        const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
        const int rc = a.inverse ? sqlite3_create_window_function(db, a.name, 1, flags, state, a.step, a.final,
                                                                  a.final, a.inverse, nullptr)
                                 : sqlite3_create_function_v2(db, a.name, 1, flags, state, nullptr, a.step, a.final,
                                                              nullptr);
        if (rc != SQLITE_OK) throw oraError(600, {std::string("registering ") + a.name});
    }
}

} // namespace inst::fn
