// Statements that once ended the process that ran them (found by fuzzing the SQL and
// PL/SQL front ends): each now fails with the server's error, and the session goes on.
#include "InstanceFixture.h"

#include <functional>

using namespace testing_support;

namespace {

QString repeated(const QString& piece, int times)
{
    QString out;
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// "before" n times, the core, "after" n times.
QString nested(const QString& before, const QString& core, const QString& after, int n)
{
    return repeated(before, n) + core + repeated(after, n);
}

class Robustness : public InstanceFixture
{
};

} // namespace

TEST_F(Robustness, StatementsThatCrashedFailWithTheServersError)
{
    struct Case
    {
        const char* what;
        QString sql;
        int code;
    };
    const Case cases[] = {
        // Endless recursion, also of a function called from SQL.
        {"recursive function",
         "DECLARE FUNCTION f(n NUMBER) RETURN NUMBER IS BEGIN RETURN f(n + 1); END; BEGIN IF f(1) > 0 THEN NULL; "
         "END IF; END;",
         6500},
        {"recursive procedure", "DECLARE PROCEDURE p IS BEGIN p; END; BEGIN p; END;", 6500},
        // Numbers no conversion can hold.
        {"fractional length", "CREATE TABLE t1 (a VARCHAR2(.5))", 910},
        {"length beyond 32 bits", "CREATE TABLE t1 (a VARCHAR2(99999999999))", 910},
        {"precision beyond 32 bits", "CREATE TABLE t1 (a NUMBER(99999999999))", 1727},
        {"scale beyond 32 bits", "CREATE TABLE t1 (a NUMBER(5, -99999999999))", 1728},
        {"wait beyond 32 bits", "SELECT * FROM dual FOR UPDATE WAIT 99999999999", 30005},
        {"fractional wait", "LOCK TABLE sys.dual IN EXCLUSIVE MODE WAIT 1.5", 30005},
        {"varray limit beyond 32 bits", "DECLARE TYPE v IS VARRAY(99999999999) OF NUMBER; BEGIN NULL; END;", 6550},
        {"error number beyond 32 bits",
         "DECLARE e EXCEPTION; PRAGMA EXCEPTION_INIT(e, -99999999999); BEGIN NULL; END;", 6550},
        {"sequence start beyond every number", "CREATE SEQUENCE s1 START WITH 1e5000", 1426},
        {"size beyond every number", "CREATE TABLESPACE ts1 DATAFILE 'ts1.dbf' SIZE 1e5000", 1426},
        {"size beyond 64 bits", "CREATE TABLESPACE ts1 DATAFILE 'ts1.dbf' SIZE 1e30", 1426},
        {"size beyond 64 bits in a unit", "CREATE TABLESPACE ts1 DATAFILE 'ts1.dbf' SIZE 99999999999T", 1426},
        {"parameter beyond 64 bits", "ALTER SYSTEM SET job_queue_processes = 100000000000000000000000", 96},
        {"parameter in exponent form", "ALTER SYSTEM SET job_queue_processes = 1e23", 96},
        {"select-list position beyond 64 bits", "SELECT 1 FROM dual ORDER BY 99999999999999999999", 1785},
        {"session id beyond 32 bits", "ALTER SYSTEM KILL SESSION '99999999999,1'", 26},
        // A WITH query that reads itself, and one without its first branch.
        {"recursive WITH without columns",
         "WITH t AS (SELECT 1 n FROM dual UNION ALL SELECT n + 1 FROM t WHERE n < 3) SELECT * FROM t", 32039},
        {"recursive WITH without first branch", "WITH t(n) AS (SELECT n FROM t) SELECT * FROM t", 32043},
        // An endless hierarchy.
        {"CONNECT BY without end", "SELECT LEVEL FROM dual CONNECT BY 1 = 1", 1436},
        // Nesting deeper than any parser stack.
        {"parentheses", nested("(", "1", ")", 6400).prepend("SELECT ").append(" FROM dual"), 3095},
        {"NVL", nested("NVL(", "1", ", 1)", 4000).prepend("SELECT ").append(" FROM dual"), 3095},
        {"CASE", nested("CASE WHEN 1 = 1 THEN ", "1", " END", 4800).prepend("SELECT ").append(" FROM dual"), 3095},
        {"NOT", nested("NOT ", "1 = 1", "", 6000).prepend("SELECT 1 FROM dual WHERE "), 3095},
        {"minus signs", nested("- ", "1", "", 6000).prepend("SELECT ").append(" FROM dual"), 3095},
        {"operator chain", "SELECT 1" + repeated(" + 1", 5700) + " FROM dual", 3095},
        {"UNION chain", "SELECT 1 FROM dual" + repeated(" UNION SELECT 1 FROM dual", 6500), 3095},
        {"subqueries", nested("SELECT (", "SELECT 1 FROM dual", ") FROM dual", 300), 1778},
        {"PL/SQL blocks", nested("BEGIN ", "NULL;", " END;", 9200), 6550},
        {"PL/SQL IF", nested("BEGIN IF 1 = 1 THEN ", "NULL;", " END IF; END;", 5000), 6550},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf(c.sql), c.code);
    }
    EXPECT_EQ(scalar("SELECT 'alive' FROM dual"), "alive");
}

TEST_F(Robustness, RealisticNestingRuns)
{
    struct Case
    {
        const char* what;
        QString sql;
        QString result;
    };
    const Case cases[] = {
        {"DECODE of 19 levels", nested("DECODE(1, 2, 0, ", "7", ")", 19).prepend("SELECT ").append(" FROM dual"), "7"},
        {"CASE of 31 levels", nested("CASE WHEN 1 = 2 THEN 0 ELSE ", "7", " END", 31).prepend("SELECT ").append(" FROM dual"),
         "7"},
        {"AND chain of 1000 terms", "SELECT 7 FROM dual WHERE 1 = 1" + repeated(" AND 1 = 1", 999), "7"},
        {"OR chain of 1000 terms", "SELECT 7 FROM dual WHERE 1 = 2" + repeated(" OR 1 = 2", 998) + " OR 1 = 1", "7"},
        {"500 UNIONs", "SELECT COUNT(*) FROM (SELECT 0 n FROM dual" +
                           [] {
                               QString s;
                               for (int i = 1; i <= 500; ++i)
                                   s += " UNION SELECT " + QString::number(i) + " FROM dual";
                               return s;
                           }() + ")",
         "501"},
        {"set operators left to right",
         "SELECT COUNT(*) FROM (SELECT 1 FROM dual UNION SELECT 2 FROM dual MINUS SELECT 2 FROM dual "
         "UNION ALL SELECT 1 FROM dual)",
         "2"},
        {"a parenthesised member keeps its parentheses",
         "SELECT COUNT(*) FROM (SELECT 1 FROM dual MINUS (SELECT 2 FROM dual UNION ALL SELECT 1 FROM dual))", "0"},
        {"recursive WITH",
         "WITH t(n) AS (SELECT 1 FROM dual UNION ALL SELECT n + 1 FROM t WHERE n < 10) SELECT SUM(n) FROM t", "55"},
        {"CONNECT BY LEVEL", "SELECT COUNT(*) FROM (SELECT LEVEL FROM dual CONNECT BY LEVEL <= 10)", "10"},
        {"PL/SQL recursion 500 deep",
         "SELECT f500(500) FROM dual", "500"},
    };
    run("CREATE FUNCTION f500(n NUMBER) RETURN NUMBER IS BEGIN IF n = 0 THEN RETURN 0; END IF; "
        "RETURN 1 + f500(n - 1); END;");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scalar(c.sql), c.result);
    }
}

TEST_F(Robustness, CollectionsGrowOnlyUpToTheSessionsMemoryLimit)
{
    run("ALTER SYSTEM SET pga_aggregate_limit = 1000000");
    auto s = logon("SYSTEM", "manager");
    const QString fill = "DECLARE TYPE t IS TABLE OF VARCHAR2(10) INDEX BY BINARY_INTEGER; a t; BEGIN "
                         "FOR i IN 1 .. %1 LOOP a(i) := 'x'; END LOOP; END;";
    EXPECT_EQ(errorOf(*s, fill.arg(1000)), 0);
    EXPECT_EQ(errorOf(*s, fill.arg(100000000)), 4030);
    EXPECT_EQ(errorOf(*s, "DECLARE TYPE t IS TABLE OF NUMBER INDEX BY BINARY_INTEGER; a t; BEGIN a.EXTEND(1e12); END;"),
              4030);
    // What the failed blocks held is free again.
    EXPECT_EQ(errorOf(*s, fill.arg(1000)), 0);
}
