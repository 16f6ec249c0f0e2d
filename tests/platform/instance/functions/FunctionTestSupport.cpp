#include "FunctionTestSupport.h"

void FunctionsTest::SetUp()
{
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    inst::fn::registerFunctions(db, &session);
}

void FunctionsTest::TearDown()
{
    sqlite3_close(db);
}

namespace {

struct Statement
{
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

} // namespace

Value FunctionsTest::eval(const std::string& expression)
{
    Value v;
    Statement st;
    const std::string sql = "SELECT " + expression;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st.handle, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << expression << ": " << sqlite3_errmsg(db);
        return v;
    }
    if (sqlite3_step(st.handle) != SQLITE_ROW) {
        ADD_FAILURE() << expression << ": " << sqlite3_errmsg(db);
        v.text = "ERROR";
        return v;
    }
    v.type = sqlite3_column_type(st.handle, 0);
    if (v.type == SQLITE_NULL) {
        v.text = "NULL";
    } else {
        v.real = sqlite3_column_double(st.handle, 0);
        const unsigned char* t = sqlite3_column_text(st.handle, 0);
        v.text.assign(reinterpret_cast<const char*>(t), std::size_t(sqlite3_column_bytes(st.handle, 0)));
    }
    return v;
}

std::string FunctionsTest::error(const std::string& expression)
{
    Statement st;
    const std::string sql = "SELECT " + expression;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st.handle, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
    if (sqlite3_step(st.handle) == SQLITE_ERROR) return sqlite3_errmsg(db);
    return "";
}

void FunctionsTest::exec(const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << (message ? message : "");
        sqlite3_free(message);
    }
}

void FunctionsTest::expectTexts(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(text(c.expression), c.expected) << "for " << c.expression;
}

void FunctionsTest::expectErrors(std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(error(c.expression), c.expected) << "for " << c.expression;
}
