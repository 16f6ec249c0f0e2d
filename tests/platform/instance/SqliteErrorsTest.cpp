// The engine's SQLite failures as the instance reports them: an internal error names only
// the kind of the statement, never SQLite's own words.
#include "storage/Sqlite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SqliteErrors, AnUnforeseenFailureNamesOnlyTheStatementKind)
{
    inst::SqliteDb db(":memory:", true);
    db.exec("CREATE TABLE t (a)");
    struct Case
    {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"SELECT nosuch_function(a) FROM t", "ORA-00600: internal error code, arguments: [SELECT]"},
        {"  insert into t values (1, 2)", "ORA-00600: internal error code, arguments: [INSERT]"},
        {"UPDATE t SET nosuch = 1", "ORA-00600: internal error code, arguments: [UPDATE]"},
        {"(", "ORA-00600: internal error code, arguments: [SQL]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            inst::SqliteStmt st(db.handle(), c.sql);
            st.run();
            ADD_FAILURE() << "no error";
        } catch (const inst::OraError& e) {
            EXPECT_EQ(e.code(), 600);
            EXPECT_EQ(e.text(), c.message);
        }
    }
    try {
        db.exec("DELETE FROM nosuch");
        ADD_FAILURE() << "no error";
    } catch (const inst::OraError& e) {
        EXPECT_EQ(e.text(), "ORA-00600: internal error code, arguments: [DELETE]");
    }
}

} // namespace
