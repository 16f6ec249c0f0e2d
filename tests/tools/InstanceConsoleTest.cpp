// The zorv_instance console: scripts cut as database scripts are, results as
// CSV or a table, errors on standard error, and an ordinary schema script.
#include "InstanceFixture.h"
#include "ScriptRunner.h"
#include "TestHome.h"
#include "storage/InstanceRoot.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

using namespace testing_support;

namespace {

// In `runScript` the exit code holds the number of failed statements; in `console` it is the real
// exit code of the process.
struct Output
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Offers two ways in: a runner inside the test process for the cutting and printing of scripts,
// and the program itself for arguments, standard input and exit codes.
class Console : public InstanceFixture
{
protected:
    // Runs the script text through a runner logged on as SYS.
    Output runScript(const QString& text, tools::ScriptOptions options = {}, const QString& folder = QString())
    {
        QString out, err;
        QTextStream o(&out), e(&err);
        auto driver = ora::currentDriver();
        tools::ScriptRunner runner(*driver, o, e, options);
        runner.connect("SYS", "sys", alias(), true);
        runner.runText(text, folder.isEmpty() ? testHome() : folder, "script.sql");
        // Text streams buffer their output, so without the flushes the strings could be copied
        // before the last lines reach them.
        o.flush();
        e.flush();
        return {runner.failures(), out, err};
    }

    // Runs the console program itself.
    Output console(const QStringList& args, const QByteArray& input = QByteArray(),
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(environment);
        p.setProgram(QDir(binaryDir()).filePath("zorv_instance"));
        p.setArguments(args);
        p.start();
        p.write(input);
        // Closing the channel gives the console its end of input; a script read from standard
        // input would otherwise never finish.
        p.closeWriteChannel();
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    void writeFile(const QString& path, const QString& text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
};

} // namespace

TEST_F(Console, CutsStatementsAtSemicolonOrSlashAndSkipsSqlPlusSettings)
{
    // The semicolon inside `'x;y'` must not cut the insert, which has none of its own and runs at
    // the slash. REM, SET, SPOOL, COLUMN and WHENEVER lines give neither output nor error, and
    // PROMPT prints its text.
    const Output r = runScript("REM a remark\n"
                               "remark another\n"
                               "SET PAGESIZE 0\n"
                               "spool out.txt\n"
                               "COLUMN x FORMAT a10\n"
                               "WHENEVER SQLERROR EXIT 1\n"
                               "-- a comment line\n"
                               "PROMPT Hello there\n"
                               "create table t (a number,\n"
                               "  b varchar2(10));\n"
                               "insert into t values (1, 'x;y')\n"
                               "/\n"
                               "\n"
                               "select a, b\n"
                               "  from t;\n",
                               {true, false});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), "Hello there\nA,B\n1,x;y\n\n");
    EXPECT_TRUE(r.err.isEmpty());
}

TEST_F(Console, CsvShowsDatesNumbersAndNullsAndQuotesWhereNeeded)
{
    const Output r = runScript("select to_date('05.03.2024 07:08:09','DD.MM.YYYY HH24:MI:SS') d, 0.5 half, 1e20 big, "
                               "null n, 'a,b' c, 'say \"hi\"' q from dual;\n",
                               {true, false});
    // A fraction has no leading zero, 1e20 is written out in full and a null is empty. Only values
    // with a comma or a quote are quoted, inner quotes being doubled.
    EXPECT_EQ(r.out.toStdString(), "D,HALF,BIG,N,C,Q\n2024-03-05 07:08:09,.5,100000000000000000000,,\"a,b\",\"say \"\"hi\"\"\"\n\n");
}

TEST_F(Console, ErrorsGoToStandardErrorAndTheRunGoesOnUnlessStopped)
{
    const QString text = "select * from nosuch;\nselect 1 x from dual;\n";
    Output r = runScript(text, {true, false});
    // One of the two statements fails and is counted, and the query after it still prints.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("ORA-00942: table or view does not exist\n")) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), "X\n1\n\n");
    // The second option stops the run at the first error, so the query never runs and the output
    // stays empty.
    r = runScript(text, {true, true});
    EXPECT_TRUE(r.out.isEmpty());
}

TEST_F(Console, SetStatementsOfTheServerReachIt)
{
    // A SET TRANSACTION after the transaction began is refused by the server, so it got there.
    const Output r = runScript("create table t (a number);\ninsert into t values (1);\n"
                               "set transaction read write;\nset feedback off\n",
                               {true, false});
    // A single failure also shows that `set feedback off` was passed over as a setting; sent to
    // the server it would have been a second one.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("ORA-01453: SET TRANSACTION must be first statement of transaction\n"))
        << r.err.toStdString();
}

TEST_F(Console, PlsqlEndsOnlyWithSlash)
{
    // The block reaches the engine whole: one statement, one outcome.
    const Output r = runScript("begin\n  null;\n  null;\nend;\n/\nselect 2 y from dual;\n", {true, false});
    // Cut at its inner semicolons, the block would fall into several broken statements and count
    // more than one failure.
    EXPECT_LE(r.exitCode, 1);
    // The expected text has five characters, so asking for the last six also shows that nothing
    // was printed before it.
    EXPECT_EQ(r.out.right(6).toStdString(), "Y\n2\n\n");
}

TEST_F(Console, CommentsBeforeABlockKeepItWholeAndServerOutputFollowsEachCall)
{
    // The first comment holds an apostrophe, quotes and semicolons, so a cutter that looked inside
    // comments would open a string or end the statement too early.
    const Output r = runScript("set serveroutput on size 100000\n"
                               "/* Writes two lines; the comment's own \"; \"\n"
                               "   ends no statement; */\n"
                               "-- nor does this one;\n"
                               "begin\n  dbms_output.put_line('first');\n  dbms_output.put_line('second');\nend;\n/\n"
                               "/* a query */ select 2 y from dual;\n"
                               "set serveroutput off\n"
                               "begin dbms_output.put_line('hidden'); end;\n/\n",
                               {true, false});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The lines of the first block come before the query result, as the output is fetched after
    // each call. With the setting off again, `hidden` does not appear.
    EXPECT_EQ(r.out.toStdString(), "first\nsecond\nY\n2\n\n");
}

TEST_F(Console, ConnectSwitchesTheSessionAndNestedScriptsRunRelativeToTheirFolder)
{
    run("create user scott identified by tiger");
    // Without this grant the new user could not open a session, and CONNECT in the script would
    // fail.
    run("grant connect to scott");
    const QString dir = QDir(testHome()).filePath("scripts");
    writeFile(dir + "/sub/inner.sql", "select user u from dual;\n");
    // Leaving a session by CONNECT commits its work.
    writeFile(dir + "/main.sql", "create table notes (n number);\ninsert into notes values (1);\nCONNECT scott/tiger\n"
                                 "@@sub/inner\nconn sys/sys@" + alias() + " as sysdba\n@sub/inner.sql\n"
                                 "select count(*) n from notes;\n");
    QString out, err;
    QTextStream o(&out), e(&err);
    tools::ScriptRunner runner(*ora::currentDriver(), o, e, {true, false});
    runner.connect("SYS", "sys", alias(), true);
    // `runFile` is used instead of `runText` so that the folder for nested scripts comes from the
    // path of `main.sql`.
    runner.runFile(dir + "/main.sql");
    o.flush();
    EXPECT_EQ(runner.failures(), 0) << err.toStdString();
    // `@@sub/inner` gets its `.sql` and is found beside `main.sql`, as is the `@` form. The user
    // changes from SCOTT to SYS with the connects, and the last count is 1 because leaving the
    // first session committed the insert.
    EXPECT_EQ(out.toStdString(), "U\nSCOTT\n\nU\nSYS\n\nN\n1\n\n");
    const Output bad = runScript("connect scott/wrong\n");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.startsWith("ORA-01017")) << bad.err.toStdString();
}

TEST_F(Console, AnOrdinarySchemaScriptRunsAndQueriesAnswerAsTheServerWould)
{
    const QString schema = QDir(fixturesDir()).filePath("instance/schema.sql");
    Output r = console({"create", "shop", "--sys-password", "pw"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The instance was created as `shop` and is addressed as `SHOP`, so its name ignores case.
    r = console({"sql", "SHOP", "sys", "pw", schema, "--sysdba"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Creating tables")) << r.out.toStdString();

    const QByteArray queries =
        "select count(*) employees, count(dept_id) placed, sum(salary) payroll from employees;\n"
        "select count(*) early from employees where hire_date < to_date('01.01.2000','DD.MM.YYYY');\n"
        "select headcount from dept_summary where dept_id = 10;\n"
        "select count(*) orphans from employees e where manager_id is not null and not exists "
        "(select 1 from employees m where m.emp_id = e.manager_id);\n"
        "select count(*) unmanaged from emp_details where manager_name is null;\n"
        "select constraint_name, status from user_constraints where table_name = 'EMPLOYEES' and constraint_type "
        "in ('R', 'C') and generated = 'USER NAME' order by 1;\n"
        "select comments from user_tab_comments where table_name = 'EMPLOYEES';\n"
        "select last_number from user_sequences where sequence_name = 'EMP_SEQ';\n";
    // With no script file among the arguments, the statements are read from standard input.
    r = console({"sql", "SHOP", "sys", "pw", "--csv", "--sysdba"}, queries);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // `count(dept_id)` skips nulls, so 200 employees against 192 placed means that 8 have no
    // department.
    EXPECT_EQ(r.out.toStdString(), "EMPLOYEES,PLACED,PAYROLL\n200,192,708022.58\n\n"
                     "EARLY\n41\n\n"
                     "HEADCOUNT\n24\n\n"
                     "ORPHANS\n0\n\n"
                     "UNMANAGED\n8\n\n"
                     "CONSTRAINT_NAME,STATUS\nEMP_DEPT_FK,ENABLED\nEMP_LAST_NN,ENABLED\nEMP_MANAGER_FK,ENABLED\n"
                     "EMP_SALARY_CK,ENABLED\n\n"
                     "COMMENTS\nPeople employed by the company\n\n"
                     "LAST_NUMBER\n1200\n\n");
    // Wrong input gives the server's error and leaves the data as it was.
    r = console({"sql", "SHOP", "sys", "pw", "--csv", "--sysdba"},
                "insert into employees (emp_id, last_name, hire_date, dept_id) values (1, 'X', sysdate, 999);\n"
                "delete from departments where dept_id = 10;\n"
                "update employees set salary = -1 where emp_id = 1000;\n"
                "select count(*) n from employees where salary > 0;\n");
    // Three statements fail and the exit code is still 1: it tells that something failed, not how
    // much.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("ORA-02291: integrity constraint (SYS.EMP_DEPT_FK) violated - parent key not found"));
    EXPECT_TRUE(r.err.contains("ORA-02292: integrity constraint (SYS.EMP_DEPT_FK) violated - child record found"));
    EXPECT_TRUE(r.err.contains("ORA-02290: check constraint (SYS.EMP_SALARY_CK) violated"));
    // All 200 rows still have a positive salary and none was added, so each refused statement left
    // no trace.
    EXPECT_EQ(r.out.toStdString(), "N\n200\n\n");
}

TEST_F(Console, CreateListAndDrop)
{
    EXPECT_EQ(console({"create", "Second"}).exitCode, 0);
    // The name differs from the first one only in case and counts as taken.
    EXPECT_EQ(console({"create", "second"}).exitCode, 1);
    const Output list = console({"list"});
    EXPECT_EQ(list.out.toStdString(), ("SECOND\n" + alias() + "\n").toStdString());
    EXPECT_EQ(console({"drop", "second"}).exitCode, 0);
    EXPECT_EQ(console({"list"}).out.toStdString(), (alias() + "\n").toStdString());
    // An unknown command gives 2, which sets wrong usage apart from the 1 of a command that
    // failed.
    EXPECT_EQ(console({"frobnicate"}).exitCode, 2);
}

TEST_F(Console, SeedRunsAsSysAndReportsEveryFailure)
{
    const QString seed = QDir(testHome()).filePath("seed");
    writeFile(seed + "/seed.sql", "create table s1 (a number);\nselect * from nosuch;\n@@more.sql\n");
    writeFile(seed + "/more.sql", "insert into s1 values (1);\ninsert into nosuch values (1);\n");
    const Output r = console({"create", "seeded", "--sys-password", "pw", "--seed", seed});
    EXPECT_EQ(r.exitCode, 1);
    // There is one missing table in each script, so a count of two shows that the run went on past
    // the first error and into the nested file.
    EXPECT_EQ(r.err.count("ORA-00942"), 2) << r.err.toStdString();
    const Output q = console({"sql", "seeded", "sys", "pw", "--csv", "--sysdba"}, "select count(*) n from s1;\n");
    // The instance is kept in spite of the failures, and the row inserted by the nested script is
    // there for a new session.
    EXPECT_EQ(q.out.toStdString(), "N\n1\n\n");
}

// The password need not be an argument, which every process list shows: "-" takes it from
// the environment, else from the first line of standard input.
TEST_F(Console, PasswordFromStandardInputOrTheEnvironment)
{
    const QString file = QDir(testHome()).filePath("one.sql");
    writeFile(file, "select 1 n from dual;\n");
    struct Case
    {
        const char* what;
        QByteArray input;
        QString environment; // ZORV_PASSWORD, none when empty
        bool withFile;
        int exitCode;
        QString out;
    };
    // The first input line is the password only when the environment gives none. In the third case
    // the variable is set, so the first line is already the query.
    const Case cases[] = {
        {"standard input, the script after it", "sys\nselect 1 n from dual;\n", "", false, 0, "N\n1\n\n"},
        {"standard input with CR LF, a script file", "sys\r\n", "", true, 0, "N\n1\n\n"},
        {"the environment", "select 1 n from dual;\n", "sys", false, 0, "N\n1\n\n"},
        {"a wrong one", "nosuch\nselect 1 n from dual;\n", "", false, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removed first, so that a variable set on the machine running the tests cannot answer for
        // the standard input cases.
        environment.remove("ZORV_PASSWORD");
        if (!c.environment.isEmpty()) environment.insert("ZORV_PASSWORD", c.environment);
        QStringList args{"sql", alias(), "sys", "-"};
        if (c.withFile) args << file;
        args << "--csv" << "--sysdba";
        const Output r = console(args, c.input, environment);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), c.out.toStdString());
        // The wrong password used up the first line, and the query behind it must not run, so only
        // the logon error is seen.
        if (c.exitCode) EXPECT_TRUE(r.err.startsWith("ORA-01017")) << r.err.toStdString();
    }
    // The argument form stays.
    EXPECT_EQ(console({"sql", alias(), "sys", "sys", file, "--csv", "--sysdba"}).out.toStdString(), "N\n1\n\n");
}

// A parameter file with lines the instance cannot use: the console says which and why.
TEST_F(Console, IgnoredParameterLinesAreReported)
{
    QFile init(inst::parameterFile(alias()));
    ASSERT_TRUE(init.open(QIODevice::ReadWrite | QIODevice::Append));
    // Goes to the start for reading; because of the append mode the later write still lands at the
    // end.
    init.seek(0);
    const qsizetype line = init.readAll().count('\n') + 1;
    init.write("open_cursors = many\n");
    init.close();
    const Output r = console({"sql", alias(), "sys", "sys", "--csv", "--sysdba"}, "select 1 n from dual;\n");
    // A bad parameter line is only a warning on standard error: the query runs and the exit code
    // stays 0.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.toStdString(), "N\n1\n\n");
    EXPECT_TRUE(r.err.contains(QString("Warning: init.ora line %1 ignored: LRM-00121: 'many' is not an allowable "
                                       "value for 'open_cursors' (allowed: 0 to 2147483647)\n")
                                   .arg(line)))
        << r.err.toStdString();
}
