#include "FunctionTestSupport.h"

#include <set>

using inst::SqlType;
using inst::fn::resolveFunction;

namespace {

using T = SqlType;

struct Resolution
{
    const char* name;
    std::vector<SqlType> args;
    const char* sqliteName;
    SqlType result;
    bool aggregate = false;
};

int codeOf(auto&& f)
{
    try {
        f();
    } catch (const inst::OraError& e) {
        return e.code();
    }
    return 0;
}

} // namespace

TEST(Catalog, VariantsFollowTheStaticArgumentTypes)
{
    const Resolution cases[] = {
        {"NVL", {T::Number, T::Number}, "ora_nvl_num", T::Number},
        {"NVL", {T::Text, T::Unknown}, "ora_nvl_text", T::Text},
        {"NVL", {T::Unknown, T::Date}, "ora_nvl", T::Date},
        {"NVL2", {T::Text, T::Number, T::Number}, "ora_nvl2_num", T::Number},
        {"COALESCE", {T::Unknown, T::Clob, T::Text}, "ora_coalesce_text", T::Clob},
        {"DECODE", {T::Text, T::Text, T::Number, T::Text, T::Number}, "ora_decode_num", T::Number},
        {"DECODE", {T::Number, T::Number, T::Unknown, T::Text}, "ora_decode_text", T::Text},
        {"DECODE", {T::Number, T::Number, T::Date}, "ora_decode", T::Date},
        {"GREATEST", {T::Date, T::Date}, "ora_greatest", T::Date},
        {"TO_CHAR", {T::Date}, "ora_to_char_date", T::Text},
        {"TO_CHAR", {T::Timestamp, T::Text}, "ora_to_char_ts", T::Text},
        {"TO_CHAR", {T::Number, T::Text}, "ora_to_char_num", T::Text},
        {"TO_CHAR", {T::Text}, "ora_to_char_text", T::Text},
        {"TO_CHAR", {T::Unknown, T::Text}, "ora_to_char_any", T::Text},
        {"TO_DATE", {T::Text, T::Text}, "ora_to_date", T::Date},
        {"TO_DATE", {T::Date}, "ora_to_date_date", T::Date},
        {"TO_TIMESTAMP", {T::Text, T::Text}, "ora_to_timestamp", T::Timestamp},
        {"TRUNC", {T::Date}, "ora_trunc_date", T::Date},
        {"TRUNC", {T::Timestamp, T::Text}, "ora_trunc_date", T::Date},
        {"TRUNC", {T::Number, T::Number}, "ora_trunc_num", T::Number},
        {"TRUNC", {T::Text}, "ora_trunc_num", T::Number},
        {"TRUNC", {T::Unknown}, "ora_trunc_any", T::Unknown},
        {"TRUNC", {T::Unknown, T::Text}, "ora_trunc_date", T::Date},
        {"ROUND", {T::Number}, "ora_round_num", T::Number},
        {"ROUND", {T::Date, T::Text}, "ora_round_date", T::Date},
        {"LENGTH", {T::Clob}, "ora_length_lob", T::Number},
        {"LENGTH", {T::Text}, "ora_length", T::Number},
        {"UPPER", {T::Clob}, "ora_upper", T::Clob},
        {"SUBSTR", {T::Text, T::Number}, "ora_substr", T::Text},
        {"VSIZE", {T::Date}, "ora_vsize_date", T::Number},
        {"DUMP", {T::Number}, "ora_dump", T::Text},
        {"SYSDATE", {}, "ora_sysdate", T::Date},
        {"USER", {}, "ora_user", T::Text},
        {"TRIM", {T::Text, T::Text, T::Text}, "ora_trim", T::Text},
        {"LIKE", {T::Text, T::Text}, "ora_like", T::Boolean},
        {"SUM", {T::Number}, "ora_sum", T::Number, true},
        {"AVG", {T::Number}, "ora_avg", T::Number, true},
        {"COUNT", {}, "count", T::Number, true},
        {"MIN", {T::Date}, "min", T::Date, true},
        {"MAX", {T::Text}, "max", T::Text, true},
    };
    for (const Resolution& c : cases) {
        const auto r = resolveFunction(c.name, c.args);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->sqliteName, c.sqliteName) << c.name;
        EXPECT_EQ(r->result, c.result) << c.name;
        EXPECT_EQ(r->aggregate, c.aggregate) << c.name;
    }
}

TEST(Catalog, UnknownNamesAndWrongArgumentCounts)
{
    EXPECT_FALSE(resolveFunction("NO_SUCH_FUNCTION", {}));
    EXPECT_FALSE(resolveFunction("nvl", {T::Text, T::Text})); // names come upper case
    EXPECT_EQ(codeOf([] { resolveFunction("SUBSTR", {T::Text}); }), 909);
    EXPECT_EQ(codeOf([] { resolveFunction("NVL", {T::Text, T::Text, T::Text}); }), 909);
    EXPECT_EQ(codeOf([] { resolveFunction("SYSDATE", {T::Text}); }), 909);
    EXPECT_EQ(codeOf([] { resolveFunction("DECODE", {T::Text, T::Text}); }), 909);
}

// Every function the catalogue names is registered on a connection with that arity.
TEST_F(FunctionsTest, EveryResolvedFunctionIsRegistered)
{
    const std::vector<std::pair<const char*, std::vector<SqlType>>> calls = {
        {"ABS", {T::Number}},
        {"ACOS", {T::Number}},
        {"ADD_MONTHS", {T::Date, T::Number}},
        {"ASCII", {T::Text}},
        {"ASIN", {T::Number}},
        {"ATAN", {T::Number}},
        {"ATAN2", {T::Number, T::Number}},
        {"AVG", {T::Number}},
        {"BITAND", {T::Number, T::Number}},
        {"CEIL", {T::Number}},
        {"CHR", {T::Number}},
        {"COALESCE", {T::Number, T::Number, T::Number}},
        {"CONCAT", {T::Text, T::Text}},
        {"COS", {T::Number}},
        {"COSH", {T::Number}},
        {"CURRENT_DATE", {}},
        {"CURRENT_TIMESTAMP", {}},
        {"DECODE", {T::Text, T::Text, T::Text, T::Text}},
        {"DUMP", {T::Text, T::Number, T::Number, T::Number}},
        {"DUMP", {T::Timestamp}},
        {"EMPTY_BLOB", {}},
        {"EMPTY_CLOB", {}},
        {"EXP", {T::Number}},
        {"EXTRACT", {T::Text, T::Date}},
        {"FLOOR", {T::Number}},
        {"GREATEST", {T::Number, T::Number}},
        {"HEXTORAW", {T::Text}},
        {"INITCAP", {T::Text}},
        {"INSTR", {T::Text, T::Text, T::Number, T::Number}},
        {"INSTRB", {T::Text, T::Text}},
        {"LAST_DAY", {T::Date}},
        {"LEAST", {T::Number}},
        {"LENGTH", {T::Blob}},
        {"LENGTHB", {T::Text}},
        {"LENGTHC", {T::Text}},
        {"LIKE", {T::Text, T::Text, T::Text}},
        {"LN", {T::Number}},
        {"LOCALTIMESTAMP", {}},
        {"LOG", {T::Number, T::Number}},
        {"LOWER", {T::Text}},
        {"LPAD", {T::Text, T::Number, T::Text}},
        {"LTRIM", {T::Text, T::Text}},
        {"MOD", {T::Number, T::Number}},
        {"MONTHS_BETWEEN", {T::Date, T::Date}},
        {"NEXT_DAY", {T::Date, T::Text}},
        {"NULLIF", {T::Text, T::Text}},
        {"NVL", {T::Date, T::Date}},
        {"NVL2", {T::Text, T::Text, T::Text}},
        {"POWER", {T::Number, T::Number}},
        {"RAWTOHEX", {T::Raw}},
        {"REMAINDER", {T::Number, T::Number}},
        {"REPLACE", {T::Text, T::Text, T::Text}},
        {"ROUND", {T::Unknown, T::Number}},
        {"RPAD", {T::Text, T::Number}},
        {"RTRIM", {T::Text}},
        {"SIGN", {T::Number}},
        {"SIN", {T::Number}},
        {"SINH", {T::Number}},
        {"SQRT", {T::Number}},
        {"STDDEV", {T::Number}},
        {"STDDEV_POP", {T::Number}},
        {"STDDEV_SAMP", {T::Number}},
        {"SUBSTR", {T::Text, T::Number, T::Number}},
        {"SUBSTRB", {T::Text, T::Number}},
        {"SUM", {T::Number}},
        {"SYSDATE", {}},
        {"SYSTIMESTAMP", {}},
        {"SYS_CONTEXT", {T::Text, T::Text, T::Number}},
        {"TAN", {T::Number}},
        {"TANH", {T::Number}},
        {"TO_CHAR", {T::Blob, T::Text, T::Text}},
        {"TO_CLOB", {T::Text}},
        {"TO_DATE", {T::Timestamp, T::Text, T::Text}},
        {"TO_NCHAR", {T::Number}},
        {"TO_NUMBER", {T::Text, T::Text, T::Text}},
        {"TO_TIMESTAMP", {T::Text}},
        {"TRANSLATE", {T::Text, T::Text, T::Text}},
        {"TRIM", {T::Text}},
        {"TRUNC", {T::Unknown}},
        {"UID", {}},
        {"UPPER", {T::Text}},
        {"USER", {}},
        {"USERENV", {T::Text}},
        {"VARIANCE", {T::Number}},
        {"VAR_POP", {T::Number}},
        {"VAR_SAMP", {T::Number}},
        {"VSIZE", {T::Timestamp}},
    };
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(
                  db, "SELECT count(*) FROM pragma_function_list WHERE name = ?1 AND narg IN (?2, -1)", -1,
                  &st, nullptr),
              SQLITE_OK);
    for (const auto& [name, args] : calls) {
        const auto r = resolveFunction(name, args);
        ASSERT_TRUE(r) << name;
        sqlite3_bind_text(st, 1, r->sqliteName.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, int(args.size()));
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_GT(sqlite3_column_int(st, 0), 0) << name << " -> " << r->sqliteName << "/" << args.size();
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}
