#include "OracleFunctions.h"

#include <algorithm>
#include <array>

namespace inst::fn {
namespace {

using T = SqlType;
using Args = std::vector<SqlType>;
using Resolver = ResolvedFunction (*)(const Args&);

struct Entry
{
    std::string_view name;
    int minArgs;
    int maxArgs; // -1: any number
    std::string_view sqliteName;
    SqlType result;
    Resolver resolve = nullptr; // for functions whose variant depends on the argument types
    bool aggregate = false;
};

// The first argument type among `indexes` that is known.
SqlType firstKnown(const Args& args, std::initializer_list<std::size_t> indexes)
{
    for (std::size_t i : indexes) {
        if (i < args.size() && args[i] != T::Unknown) return args[i];
    }
    return T::Unknown;
}

// NVL, NVL2, COALESCE, DECODE: the result converts to the type of the first result.
ResolvedFunction typed(std::string_view base, SqlType result)
{
    std::string name(base);
    if (result == T::Number)
        name += "_num";
    else if (isCharacter(result))
        name += "_text";
    return {name, result, false};
}

ResolvedFunction resolveNvl(const Args& a)
{
    return typed("ora_nvl", firstKnown(a, {0, 1}));
}

ResolvedFunction resolveNvl2(const Args& a)
{
    return typed("ora_nvl2", firstKnown(a, {1, 2}));
}

ResolvedFunction resolveCoalesce(const Args& a)
{
    SqlType result = T::Unknown;
    for (SqlType t : a) {
        if (t != T::Unknown) {
            result = t;
            break;
        }
    }
    return typed("ora_coalesce", result);
}

ResolvedFunction resolveDecode(const Args& a)
{
    SqlType result = T::Unknown;
    for (std::size_t i = 2; i < a.size() && result == T::Unknown; i += 2)
        result = a[i];
    if (result == T::Unknown && a.size() % 2 == 0) result = a.back();
    return typed("ora_decode", result);
}

ResolvedFunction resolveSameAsFirst(std::string_view name, const Args& a)
{
    return {std::string(name), a.empty() ? T::Unknown : a[0], false};
}

ResolvedFunction resolveNullif(const Args& a)
{
    return resolveSameAsFirst("ora_nullif", a);
}

ResolvedFunction resolveGreatest(const Args& a)
{
    return resolveSameAsFirst("ora_greatest", a);
}

ResolvedFunction resolveLeast(const Args& a)
{
    return resolveSameAsFirst("ora_least", a);
}

ResolvedFunction resolveToChar(const Args& a)
{
    switch (a[0]) {
    case T::Date:
        return {"ora_to_char_date", T::Text, false};
    case T::Timestamp:
        return {"ora_to_char_ts", T::Text, false};
    case T::Number:
    case T::Boolean:
        return {"ora_to_char_num", T::Text, false};
    case T::Text:
    case T::Long:
    case T::Clob:
    case T::RowId:
        return {"ora_to_char_text", T::Text, false};
    default:
        return {"ora_to_char_any", T::Text, false};
    }
}

ResolvedFunction resolveToDate(const Args& a)
{
    if (isDatetime(a[0])) return {"ora_to_date_date", T::Date, false};
    return {"ora_to_date", T::Date, false};
}

ResolvedFunction resolveToTimestamp(const Args& a)
{
    if (isDatetime(a[0])) return {"ora_to_date_date", T::Timestamp, false};
    return {"ora_to_timestamp", T::Timestamp, false};
}

// TRUNC and ROUND: of a date, or of a number (text reads as a number); for a value
// of unknown type a text format says date, else the value decides at run time.
template <bool Round> ResolvedFunction resolveRounding(const Args& a)
{
    const std::string prefix = Round ? "ora_round_" : "ora_trunc_";
    if (isDatetime(a[0])) return {prefix + "date", T::Date, false};
    if (a[0] == T::Unknown) {
        if (a.size() > 1 && isCharacter(a[1])) return {prefix + "date", T::Date, false};
        return {prefix + "any", T::Unknown, false};
    }
    return {prefix + "num", T::Number, false};
}

ResolvedFunction resolveLength(const Args& a)
{
    if (a[0] == T::Clob || a[0] == T::Blob) return {"ora_length_lob", T::Number, false};
    return {"ora_length", T::Number, false};
}

ResolvedFunction resolveVsize(const Args& a)
{
    if (a[0] == T::Date) return {"ora_vsize_date", T::Number, false};
    if (a[0] == T::Timestamp) return {"ora_vsize_ts", T::Number, false};
    return {"ora_vsize", T::Number, false};
}

ResolvedFunction resolveDump(const Args& a)
{
    if (a[0] == T::Date) return {"ora_dump_date", T::Text, false};
    if (a[0] == T::Timestamp) return {"ora_dump_ts", T::Text, false};
    return {"ora_dump", T::Text, false};
}

// Text functions keep a CLOB a CLOB.
ResolvedFunction textLike(std::string_view name, const Args& a)
{
    return {std::string(name), a[0] == T::Clob ? T::Clob : T::Text, false};
}
ResolvedFunction resolveUpper(const Args& a)
{
    return textLike("ora_upper", a);
}
ResolvedFunction resolveLower(const Args& a)
{
    return textLike("ora_lower", a);
}
ResolvedFunction resolveSubstr(const Args& a)
{
    return textLike("ora_substr", a);
}
ResolvedFunction resolveReplace(const Args& a)
{
    return textLike("ora_replace", a);
}

ResolvedFunction resolveMinMax(std::string_view name, const Args& a)
{
    return {std::string(name), a[0], true};
}
ResolvedFunction resolveMin(const Args& a)
{
    return resolveMinMax("min", a);
}
ResolvedFunction resolveMax(const Args& a)
{
    return resolveMinMax("max", a);
}

// Sorted by name for the binary search.
constexpr auto kCatalog = std::to_array<Entry>({
    {"ABS", 1, 1, "ora_abs", T::Number},
    {"ACOS", 1, 1, "ora_acos", T::Number},
    {"ADD_MONTHS", 2, 2, "ora_add_months", T::Date},
    {"ASCII", 1, 1, "ora_ascii", T::Number},
    {"ASIN", 1, 1, "ora_asin", T::Number},
    {"ATAN", 1, 1, "ora_atan", T::Number},
    {"ATAN2", 2, 2, "ora_atan2", T::Number},
    {"AVG", 1, 1, "ora_avg", T::Number, nullptr, true},
    {"BITAND", 2, 2, "ora_bitand", T::Number},
    {"CEIL", 1, 1, "ora_ceil", T::Number},
    {"CHR", 1, 1, "ora_chr", T::Text},
    {"COALESCE", 1, -1, {}, T::Unknown, resolveCoalesce},
    {"CONCAT", 2, 2, "ora_concat", T::Text},
    {"COS", 1, 1, "ora_cos", T::Number},
    {"COSH", 1, 1, "ora_cosh", T::Number},
    {"COUNT", 0, 1, "count", T::Number, nullptr, true},
    {"CURRENT_DATE", 0, 0, "ora_sysdate", T::Date},
    {"CURRENT_TIMESTAMP", 0, 0, "ora_systimestamp", T::Timestamp},
    {"DECODE", 3, -1, {}, T::Unknown, resolveDecode},
    {"DUMP", 1, 4, {}, T::Text, resolveDump},
    {"EMPTY_BLOB", 0, 0, "ora_empty_blob", T::Blob},
    {"EMPTY_CLOB", 0, 0, "ora_empty_clob", T::Clob},
    {"EXP", 1, 1, "ora_exp", T::Number},
    {"EXTRACT", 2, 2, "ora_extract", T::Number},
    {"FLOOR", 1, 1, "ora_floor", T::Number},
    {"GREATEST", 1, -1, {}, T::Unknown, resolveGreatest},
    {"HEXTORAW", 1, 1, "ora_hextoraw", T::Raw},
    {"INITCAP", 1, 1, "ora_initcap", T::Text},
    {"INSTR", 2, 4, "ora_instr", T::Number},
    {"INSTRB", 2, 4, "ora_instrb", T::Number},
    {"LAST_DAY", 1, 1, "ora_last_day", T::Date},
    {"LEAST", 1, -1, {}, T::Unknown, resolveLeast},
    {"LENGTH", 1, 1, {}, T::Number, resolveLength},
    {"LENGTHB", 1, 1, "ora_lengthb", T::Number},
    {"LENGTHC", 1, 1, "ora_length", T::Number},
    {"LIKE", 2, 3, "ora_like", T::Boolean},
    {"LN", 1, 1, "ora_ln", T::Number},
    {"LOCALTIMESTAMP", 0, 0, "ora_systimestamp", T::Timestamp},
    {"LOG", 2, 2, "ora_log", T::Number},
    {"LOWER", 1, 1, {}, T::Text, resolveLower},
    {"LPAD", 2, 3, "ora_lpad", T::Text},
    {"LTRIM", 1, 2, "ora_ltrim", T::Text},
    {"MAX", 1, 1, {}, T::Unknown, resolveMax, true},
    {"MIN", 1, 1, {}, T::Unknown, resolveMin, true},
    {"MOD", 2, 2, "ora_mod", T::Number},
    {"MONTHS_BETWEEN", 2, 2, "ora_months_between", T::Number},
    {"NEXT_DAY", 2, 2, "ora_next_day", T::Date},
    {"NULLIF", 2, 2, {}, T::Unknown, resolveNullif},
    {"NVL", 2, 2, {}, T::Unknown, resolveNvl},
    {"NVL2", 3, 3, {}, T::Unknown, resolveNvl2},
    {"POWER", 2, 2, "ora_power", T::Number},
    {"RAWTOHEX", 1, 1, "ora_rawtohex", T::Text},
    {"REMAINDER", 2, 2, "ora_remainder", T::Number},
    {"REPLACE", 2, 3, {}, T::Text, resolveReplace},
    {"ROUND", 1, 2, {}, T::Unknown, resolveRounding<true>},
    {"RPAD", 2, 3, "ora_rpad", T::Text},
    {"RTRIM", 1, 2, "ora_rtrim", T::Text},
    {"SIGN", 1, 1, "ora_sign", T::Number},
    {"SIN", 1, 1, "ora_sin", T::Number},
    {"SINH", 1, 1, "ora_sinh", T::Number},
    {"SQRT", 1, 1, "ora_sqrt", T::Number},
    {"STDDEV", 1, 1, "ora_stddev", T::Number, nullptr, true},
    {"STDDEV_POP", 1, 1, "ora_stddev_pop", T::Number, nullptr, true},
    {"STDDEV_SAMP", 1, 1, "ora_stddev_samp", T::Number, nullptr, true},
    {"SUBSTR", 2, 3, {}, T::Text, resolveSubstr},
    {"SUBSTRB", 2, 3, "ora_substrb", T::Text},
    {"SUM", 1, 1, "ora_sum", T::Number, nullptr, true},
    {"SYSDATE", 0, 0, "ora_sysdate", T::Date},
    {"SYSTIMESTAMP", 0, 0, "ora_systimestamp", T::Timestamp},
    {"SYS_CONTEXT", 2, 3, "ora_sys_context", T::Text},
    {"TAN", 1, 1, "ora_tan", T::Number},
    {"TANH", 1, 1, "ora_tanh", T::Number},
    {"TO_CHAR", 1, 3, {}, T::Text, resolveToChar},
    {"TO_CLOB", 1, 1, "ora_to_char_text", T::Clob},
    {"TO_DATE", 1, 3, {}, T::Date, resolveToDate},
    {"TO_NCHAR", 1, 3, {}, T::Text, resolveToChar},
    {"TO_NUMBER", 1, 3, "ora_to_number", T::Number},
    {"TO_TIMESTAMP", 1, 3, {}, T::Timestamp, resolveToTimestamp},
    {"TRANSLATE", 3, 3, "ora_translate", T::Text},
    {"TRIM", 1, 3, "ora_trim", T::Text},
    {"TRUNC", 1, 2, {}, T::Unknown, resolveRounding<false>},
    {"UID", 0, 0, "ora_uid", T::Number},
    {"UPPER", 1, 1, {}, T::Text, resolveUpper},
    {"USER", 0, 0, "ora_user", T::Text},
    {"USERENV", 1, 1, "ora_userenv", T::Unknown},
    {"VARIANCE", 1, 1, "ora_variance", T::Number, nullptr, true},
    {"VAR_POP", 1, 1, "ora_var_pop", T::Number, nullptr, true},
    {"VAR_SAMP", 1, 1, "ora_var_samp", T::Number, nullptr, true},
    {"VSIZE", 1, 1, {}, T::Number, resolveVsize},
});

static_assert(std::is_sorted(kCatalog.begin(), kCatalog.end(),
                             [](const Entry& a, const Entry& b) { return a.name < b.name; }));

struct CharacterArgs
{
    std::string_view name;
    unsigned mask;
};

// The text functions' character arguments, sorted by name.
constexpr auto kCharacterArgs = std::to_array<CharacterArgs>({
    {"ASCII", 0b1},
    {"CONCAT", 0b11},
    {"INITCAP", 0b1},
    {"INSTR", 0b11},
    {"INSTRB", 0b11},
    {"LENGTH", 0b1},
    {"LENGTHB", 0b1},
    {"LENGTHC", 0b1},
    {"LOWER", 0b1},
    {"LPAD", 0b101},
    {"LTRIM", 0b11},
    {"REPLACE", 0b111},
    {"RPAD", 0b101},
    {"RTRIM", 0b11},
    {"SUBSTR", 0b1},
    {"SUBSTRB", 0b1},
    {"TRANSLATE", 0b111},
    {"TRIM", 0b11},
    {"UPPER", 0b1},
});

static_assert(std::is_sorted(kCharacterArgs.begin(), kCharacterArgs.end(),
                             [](const CharacterArgs& a, const CharacterArgs& b) { return a.name < b.name; }));

unsigned characterArgsOf(std::string_view name)
{
    auto it = std::lower_bound(kCharacterArgs.begin(), kCharacterArgs.end(), name,
                               [](const CharacterArgs& e, std::string_view n) { return e.name < n; });
    return it != kCharacterArgs.end() && it->name == name ? it->mask : 0;
}

} // namespace

std::optional<ResolvedFunction> resolveFunction(std::string_view name, const std::vector<SqlType>& args)
{
    auto it = std::lower_bound(kCatalog.begin(), kCatalog.end(), name,
                               [](const Entry& e, std::string_view n) { return e.name < n; });
    if (it == kCatalog.end() || it->name != name) return std::nullopt;
    const int count = int(args.size());
    if (count < it->minArgs || (it->maxArgs >= 0 && count > it->maxArgs)) throw oraError(909);
    ResolvedFunction r = it->resolve ? it->resolve(args) : ResolvedFunction{std::string(it->sqliteName), it->result};
    r.aggregate = it->aggregate;
    r.characterArgs = characterArgsOf(name);
    return r;
}

} // namespace inst::fn
