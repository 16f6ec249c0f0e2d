// Statements that once ended the process that ran them (found by fuzzing the SQL and
// PL/SQL front ends): each now fails with the server's error, and the session goes on.
#include "InstanceFixture.h"
#include "storage/InstanceRoot.h"
#include "storage/Parameters.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <functional>

using namespace testing_support;

namespace {

// Feeds the engine statements too deep, too long or too large, and files with damaged content, and
// checks that each ends in a result or an Oracle error while sessions keep answering. Long
// statements are assembled from repeated pieces; most tests hold them in a table of cases and run
// them in a loop under a trace that names the case. The file tests create a second instance,
// change its files on disk and then log on to it, so the first instance can show that it is
// unaffected. The order matters there: a file is closed before the other side opens it.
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
    // With n = 2, the pieces "NVL(", "1" and ", 1)" give "NVL(NVL(1, 1), 1)". No separator is
    // added, so pieces that need blanks have to bring them.
    return repeated(before, n) + core + repeated(after, n);
}

class Robustness : public InstanceFixture
{
};

} // namespace

TEST_F(Robustness, StatementsThatCrashedFailWithTheServersError)
{
    // The name goes into the failure trace, and the code is the ORA number without its leading
    // zeros, so ORA-00096 is 96.
    struct Case
    {
        const char* what;
        QString sql;
        int code;
    };
    // The repeat counts are meant to lie beyond what the parser takes; with a smaller count a case
    // could become a valid statement and return no error. The code depends on the construct: deep
    // expressions and long chains give 3095, nested subqueries 1778 and PL/SQL nesting the compile
    // error 6550. prepend and append change the temporary string that nested returns, which is
    // stored in the case before it ends.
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
        // EXPECT rather than ASSERT, so one failing case does not hide those after it.
        EXPECT_EQ(errorOf(c.sql), c.code);
    }
    // The same session ran all the cases, so an answer here shows that none of them ended it.
    EXPECT_EQ(scalar("SELECT 'alive' FROM dual"), "alive");
}

// The counterpart to the limits above: depths and lengths that real statements reach must still
// give the right result, so a parser limit cannot simply be lowered.
TEST_F(Robustness, RealisticNestingRuns)
{
    struct Case
    {
        const char* what;
        QString sql;
        QString result;
    };
    // The values show that the whole statement was evaluated. Each DECODE compares 1 with 2 and
    // falls to its default, the next level, down to 7. In the OR chain the last of 1 + 998 + 1
    // terms is the true one. Set operators run left to right: {1,2} minus {2} leaves {1}, and
    // UNION ALL adds another 1, giving 2. With the parentheses, {1} minus {2,1} leaves 0 rows.
    const Case cases[] = {
        {"DECODE of 19 levels", nested("DECODE(1, 2, 0, ", "7", ")", 19).prepend("SELECT ").append(" FROM dual"), "7"},
        {"CASE of 31 levels", nested("CASE WHEN 1 = 2 THEN 0 ELSE ", "7", " END", 31).prepend("SELECT ").append(" FROM dual"),
         "7"},
        {"AND chain of 1000 terms", "SELECT 7 FROM dual WHERE 1 = 1" + repeated(" AND 1 = 1", 999), "7"},
        {"OR chain of 1000 terms", "SELECT 7 FROM dual WHERE 1 = 2" + repeated(" OR 1 = 2", 998) + " OR 1 = 1", "7"},
        {"500 UNIONs", "SELECT COUNT(*) FROM (SELECT 0 n FROM dual" +
                           [] {
                               // Called on the spot to build the text. The numbers have to differ
                               // because UNION drops duplicates: 0 from the first branch and 1 to
                               // 500 from here make 501 rows.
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
        {"PL/SQL recursion 10 000 deep", "SELECT f500(10000) FROM dual", "10000"},
    };
    // Each call adds 1 until n reaches 0, so the result equals the depth reached. The cases hold
    // its calls as text, so creating it just before the loop is early enough.
    run("CREATE FUNCTION f500(n NUMBER) RETURN NUMBER IS BEGIN IF n = 0 THEN RETURN 0; END IF; "
        "RETURN 1 + f500(n - 1); END;");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scalar(c.sql), c.result);
    }
}

TEST_F(Robustness, CollectionsGrowOnlyUpToTheSessionsMemoryLimit)
{
    // Set before the logon below, so the new session runs under the limit from its start.
    run("ALTER SYSTEM SET pga_aggregate_limit = 1000000");
    auto s = logon("SYSTEM", "manager");
    // Assigning to a new index creates the element, so the loop's upper bound, put in for %1,
    // decides how much memory the block asks for.
    const QString fill = "DECLARE TYPE t IS TABLE OF VARCHAR2(10) INDEX BY BINARY_INTEGER; a t; BEGIN "
                         "FOR i IN 1 .. %1 LOOP a(i) := 'x'; END LOOP; END;";
    // errorOf gives 0 for a block that ends without an error. This small fill shows that the limit
    // leaves room for ordinary work, so the failure after it comes from the size.
    EXPECT_EQ(errorOf(*s, fill.arg(1000)), 0);
    EXPECT_EQ(errorOf(*s, fill.arg(100000000)), 4030);
    EXPECT_EQ(errorOf(*s, "DECLARE TYPE t IS TABLE OF NUMBER INDEX BY BINARY_INTEGER; a t; BEGIN a.EXTEND(1e12); END;"),
              4030);
    // What the failed blocks held is free again.
    EXPECT_EQ(errorOf(*s, fill.arg(1000)), 0);
}

// Recursion beyond any stack ends with ORA-06500; its error lists the innermost calls,
// as many as the server's error stack holds, not one line for every call.
TEST_F(Robustness, EndlessRecursionReportsTheServersShareOfItsCalls)
{
    // There is no branch that returns without another call, so the recursion can end only by
    // running out of room.
    run("CREATE FUNCTION endless(n NUMBER) RETURN NUMBER IS BEGIN RETURN endless(n + 1); END;");
    // Stays empty if the block does not throw, and the check of its first line then fails.
    QString message;
    try {
        run("BEGIN IF endless(1) > 0 THEN NULL; END IF; END;");
    } catch (const EOracleError& e) {
        message = e.Message();
    }
    // An ASSERT, since the later checks index the lines. The output is cut to 200 characters
    // because the whole message runs to thousands of lines.
    ASSERT_TRUE(message.startsWith("ORA-06500: PL/SQL: storage error\n")) << message.left(200).toStdString();
    const QStringList lines = message.split('\n');
    // One line for the error itself and 3500 for calls.
    EXPECT_EQ(lines.size(), 1 + 3500);
    EXPECT_EQ(lines[1], "ORA-06512: at \"SYS.ENDLESS\", line 1");
    // The last line still names the function and not the block that started it: the innermost
    // calls are kept and the outermost left out.
    EXPECT_EQ(lines.back(), "ORA-06512: at \"SYS.ENDLESS\", line 1");
    EXPECT_EQ(scalar("SELECT 'alive' FROM dual"), "alive");
}

// Operand lists longer than SQLite takes in one call, as a line of 65 columns
// joined with separators makes them.
TEST_F(Robustness, LongOperandListsRun)
{
    // Three lists grow side by side: column definitions, the concatenation to test and the values.
    // For two columns the concatenation would read c1 || ';' || c2; for 65 it has 65 columns and
    // 64 separators, 129 operands in all.
    QString columns, joined, values;
    for (int i = 1; i <= 65; ++i) {
        columns += QString(i > 1 ? ", " : "") + "c" + QString::number(i) + " VARCHAR2(3)";
        joined += QString(i > 1 ? " || ';' || " : "") + "c" + QString::number(i);
        values += QString(i > 1 ? ", " : "") + "'" + QString::number(i) + "'";
    }
    run("CREATE TABLE wide (" + columns + ")");
    run("INSERT INTO wide VALUES (" + values + ")");
    // The expected text, "1;2;" and so on up to 65, built apart from the SQL so that a lost or
    // swapped operand shows.
    QString line;
    for (int i = 1; i <= 65; ++i)
        line += QString(i > 1 ? ";" : "") + QString::number(i);
    // Numbers the copies of a pattern: "#" with n = 3 gives "1, 2, 3". The item is copied first
    // because replace changes the string it is called on.
    auto list = [](const QString& item, int n) {
        QStringList items;
        for (int i = 1; i <= n; ++i)
            items << QString(item).replace("#", QString::number(i));
        return items.join(", ");
    };
    struct Case
    {
        const char* what;
        QString sql;
        QString result;
    };
    // The deciding argument sits at an end of the list, so a list cut short or split wrongly gives
    // another result: COALESCE finds its 7 in last place, and GREATEST its 200. Compared as text,
    // GREATEST would return 99. The 150 NULLs add nothing and leave 150 times x.
    const Case cases[] = {
        {"65 columns with separators", "SELECT " + joined + " FROM wide", line},
        {"128 literals", "SELECT LENGTH(" + QStringList(128, "'ab'").join(" || ") + ") FROM dual", "256"},
        {"300 operands with NULLs among them",
         "SELECT " + QStringList(150, "NULL || 'x'").join(" || ") + " FROM dual", QString(150, 'x')},
        {"COALESCE of 200 arguments", "SELECT COALESCE(" + QStringList(199, "NULL").join(", ") + ", 7) FROM dual", "7"},
        {"GREATEST of 200 arguments", "SELECT GREATEST(" + list("#", 200) + ") FROM dual", "200"},
        {"LEAST of 200 arguments", "SELECT LEAST(" + list("#", 200) + ") FROM dual", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scalar(c.sql), c.result);
    }
}

// A literal holds any character, NUL among them.
TEST_F(Robustness, LiteralsWithControlCharactersRun)
{
    const QString nul(QChar(0));
    run("CREATE TABLE lit (s VARCHAR2(10), c CHAR(5))");
    // Both columns get three characters. The CHAR(5) column is padded to five, so the last two
    // cases compare it with shorter literals.
    run("INSERT INTO lit VALUES ('x" + nul + "y', 'x" + nul + "y')");
    // # stands for NUL.
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT LENGTH('a#b') FROM dual", "3"},
        {"SELECT ASCII(SUBSTR('a#b', 2, 1)) FROM dual", "0"},
        {"SELECT COUNT(*) FROM lit WHERE s = 'x#y'", "1"},
        {"SELECT REPLACE(s, CHR(0), '-') FROM lit", "x-y"},
        // Literals compare as the characters they hold, blank-padded as CHAR values.
        {"SELECT CASE WHEN 'a#b' > 'a' THEN 'greater' END FROM dual", "greater"},
        {"SELECT CASE WHEN 'a#b' = 'a#b  ' THEN 'equal' END FROM dual", "equal"},
        {"SELECT COUNT(*) FROM dual WHERE 'a#b' = 'a'", "0"},
        {"SELECT COUNT(*) FROM lit WHERE c = 'x#y'", "1"},
        {"SELECT COUNT(*) FROM lit WHERE c = 'x#y '", "1"},
    };
    for (const auto& [sql, result] : cases) {
        SCOPED_TRACE(sql);
        // The exchange happens just before the run, so the trace above shows the readable form
        // with #.
        EXPECT_EQ(scalar(QString(sql).replace('#', nul)), result);
    }
}

// A data.db that is damaged or no database at all: logons to it fail with the server's
// error naming the file, and the process and its other databases go on.
TEST_F(Robustness, DamagedDataFileIsNamedAndOtherDatabasesGoOn)
{
    // The damage is a plain function pointer, which lambdas without captures convert to. It gets
    // the whole file and returns the new content. A null cause means that the last line of the
    // error is not checked.
    struct Case
    {
        const char* alias;
        QByteArray (*damage)(const QByteArray& file);
        int code;
        const char* cause; // the error's last line
    };
    // The two cases fail at different depths. The text file has no database header at all and
    // gives 1115. The other keeps its first 4096 bytes, so it still looks like a database, and
    // fails with 1578 once a later page is read.
    const Case cases[] = {
        {"FOREIGN", [](const QByteArray&) { return QByteArray("A text file, not a database.\n").repeated(2000); }, 1115,
         "ORA-27048: skgfifi: file header information is invalid"},
        // The first page (SQLite's header and schema) stays; every table's pages are damaged.
        {"DAMAGED", [](const QByteArray& file) { return file.left(4096) + QByteArray(file.size() - 4096, '\x55'); },
         1578, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        const QString alias = secondInstance(c.alias);
        const QString path = QDir(inst::instanceFolder(alias)).filePath("data.db");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray damaged = c.damage(file.readAll());
        // Emptied before writing, so that nothing of the old file remains behind a shorter
        // replacement.
        file.resize(0);
        file.seek(0);
        file.write(damaged);
        // Closing writes out what Qt still buffers, so the logon reads the damaged content.
        file.close();
        try {
            logon("SYSTEM", "manager", false, alias);
            // Reached only when the logon does not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << "logon to a damaged file";
        } catch (const EOracleError& e) {
            EXPECT_EQ(e.ErrorCode(), c.code);
            const QStringList lines = e.Message().split('\n');
            // Guards the access to the second line, which has to name the damaged file by its full
            // path.
            ASSERT_GE(lines.size(), 2);
            EXPECT_EQ(lines[1], "ORA-01110: data file 1: '" + path + "'");
            if (c.cause) EXPECT_EQ(lines.back(), c.cause);
        }
    }
    // The session that was open all along answers first, then a new logon to the undamaged
    // database.
    EXPECT_EQ(scalar("SELECT 'alive' FROM dual"), "alive");
    EXPECT_EQ(scalar(*logon("SYSTEM", "manager"), "SELECT COUNT(*) FROM dual"), "1");
}

// A table whose pages are damaged: reading it fails with the server's error naming the
// file; the session and the rest of the database go on.
TEST_F(Robustness, DamagedTableIsNamedWhenRead)
{
    const QString alias = secondInstance("DAMAGEDTABLE");
    const QString path = QDir(inst::instanceFolder(alias)).filePath("data.db");
    {
        auto c = logon("SYSTEM", "manager", false, alias);
        run(*c, "create table big (v varchar2(400))");
        // 500 rows of 400 characters make 200,000, more than the largest SQLite page of 65,536
        // bytes, so the table spreads over several pages.
        run(*c, "insert into big select rpad('x', 400, 'x') from dual connect by level <= 500");
        run(*c, "commit");
    } // the last session closes the instance and its file
    // Opens the data file directly through SQLite, read-only, to learn where the table lies
    // without changing anything.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // The table is stored under its owner and name as one SQLite name. The page size is read along
    // with the root page because the offset below needs both.
    sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema "
                           "WHERE name = 'SYSTEM.BIG'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Read before the statement is finalized, as its values are gone afterwards.
    const qint64 root = sqlite3_column_int64(st, 0), pageSize = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    QFile file(path);
    // ReadWrite keeps the existing content; WriteOnly alone would empty the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // SQLite counts pages from 1, so page 5 at 4096 bytes starts at 4 * 4096 = 16384. Overwriting
    // this one page damages the table's root and leaves the catalog and the other tables intact.
    ASSERT_TRUE(file.seek((root - 1) * pageSize));
    file.write(QByteArray(pageSize, '\x55'));
    file.close();

    // The logon has to succeed here, unlike in the test before, because it does not touch the
    // damaged page.
    auto c = logon("SYSTEM", "manager", false, alias);
    try {
        // The length of the longest value can be found only by reading the table's rows, so the
        // query has to go through the damaged root.
        run(*c, "select max(length(v)) from big");
        ADD_FAILURE() << "read of a damaged table";
    } catch (const EOracleError& e) {
        EXPECT_EQ(e.ErrorCode(), 1578);
        const QStringList lines = e.Message().split('\n');
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[1], "ORA-01110: data file 1: '" + path + "'");
    }
    // The same session still reads the catalog, which lists the table although its rows cannot be
    // read.
    EXPECT_EQ(scalar(*c, "select count(*) from user_tables where table_name = 'BIG'"), "1");
}

// A parameter file the instance cannot use line by line: each such line is ignored with
// its reason in the alert log, and the parameter keeps its default.
TEST_F(Robustness, DamagedParameterFileLinesAreIgnoredWithTheirReason)
{
    const QString alias = secondInstance("PARAMS");
    const QString path = inst::parameterFile(alias);
    QFile init(path);
    ASSERT_TRUE(init.open(QIODevice::WriteOnly));
    init.write("# parameters\n"
               "job_queue_processes = lots\n"
               "open_cursors = 123\n"
               "nls_date_format = " + QByteArray(5 * 1024 * 1024, 'x') + "\n" +
               QByteArray("sess\0ions = 9\n", 14) +
               "no_such_parameter = 1\n"
               "just words\n"
               "sec_case_sensitive_logon = maybe\n"
               "\xff\xfe = \x01\n");
    init.close();
    const std::vector<std::string> expected = {
        "init.ora line 2 ignored: LRM-00121: 'lots' is not an allowable value for 'job_queue_processes' "
        "(allowed: 0 to 1000)",
        "init.ora line 4 ignored: longer than 4096 characters",
        "init.ora line 5 ignored: LRM-00123: invalid character 0 found in the input file",
        "init.ora line 6 ignored: LRM-00101: unknown parameter name 'no_such_parameter'",
        "init.ora line 7 ignored: no \"name = value\" in \"just words\"",
        "init.ora line 8 ignored: LRM-00121: 'maybe' is not an allowable value for 'sec_case_sensitive_logon' "
        "(allowed: TRUE, FALSE)",
        "init.ora line 9 ignored: LRM-00123: invalid character 1 found in the input file",
    };
    // Reads the file without the instance, which separates the parser's findings from what the
    // instance writes to its log.
    EXPECT_EQ(inst::Parameters(path).problems(), expected);

    auto c = logon("SYS", "sys", true, alias);
    const QString values = "select name || '=' || value from v$parameter where name in ('job_queue_processes', "
                           "'open_cursors', 'nls_date_format', 'sessions', 'sec_case_sensitive_logon') order by 1";
    QStringList shown;
    for (const ora::Row& r : run(*c, values))
        shown << text(r[0]);
    // open_cursors alone shows the value from the file. The others were named in lines that were
    // ignored, or in the case of sessions in a line with a broken name, and show their defaults.
    EXPECT_EQ(shown, QStringList({"job_queue_processes=10", "nls_date_format=DD.MM.RR", "open_cursors=123",
                                  "sec_case_sensitive_logon=FALSE", "sessions=248"}));
    // The folder comes from the running instance, and the file name holds the alias in lower case.
    QFile alert(QDir(scalar(*c, "select value from v$parameter where name = 'background_dump_dest'"))
                    .filePath("alert_" + alias.toLower() + ".log"));
    ASSERT_TRUE(alert.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(alert.readAll());
    // The added line break makes sure that the logged reason ends where expected.
    for (const std::string& line : expected)
        EXPECT_TRUE(log.contains(QString::fromStdString(line) + "\n")) << line;

    // A folder where the file should be: all of it is ignored, the defaults hold.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    // A single message without a line number, since no line could be read.
    EXPECT_EQ(inst::Parameters(path).problems(),
              std::vector<std::string>{"init.ora ignored: LRM-00109: could not open parameter file '" +
                                       QFileInfo(path).absoluteFilePath().toStdString() + "' (a folder)"});
    // This session showed 123 before and is now expected to show the default, so the view has to
    // follow the file and not a value kept from the logon.
    EXPECT_EQ(scalar(*c, "select value from v$parameter where name = 'open_cursors'"), "300");
}
