// zorv_tkprof: reading trace files, the listed statements under each option, the report,
// the record script, and the program against a real trace of the instance.
#include "InstanceFixture.h"
#include "Options.h"
#include "QtPrint.h"
#include "Report.h"
#include "TestHome.h"
#include "TraceReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace testing_support;

namespace {

// Two parses of one query, recursive SQL of SYS and of the user, an insert and a block.
const char* kTrace = R"(Trace file /x/t_ora_12.trc
Oracle process number: 3
Unix process pid: 12, image: zorv_instance

=====================
PARSING IN CURSOR #1 len=15 dep=0 uid=54 oct=3 lid=54 tim=1000
select a from t
END OF STMT
PARSE #1:c=1000,e=2000,p=0,cr=0,cu=0,mis=1,r=0,dep=0,og=1,tim=1001
EXEC #1:c=0,e=10,p=1,cr=4,cu=0,mis=0,r=0,dep=0,og=1,tim=1002
FETCH #1:c=500,e=600,p=0,cr=2,cu=0,mis=0,r=2,dep=0,og=1,tim=1003
=====================
PARSING IN CURSOR #2 len=20 dep=1 uid=0 oct=3 lid=0 tim=1004
select obj# from obj
END OF STMT
EXEC #2:c=0,e=5,p=0,cr=1,cu=0,mis=0,r=0,dep=1,og=1,tim=1005
FETCH #2:c=0,e=5,p=0,cr=1,cu=0,mis=0,r=1,dep=1,og=1,tim=1006
=====================
PARSING IN CURSOR #3 len=24 dep=0 uid=54 oct=2 lid=54 tim=1007
insert into t values (1)
END OF STMT
PARSE #3:c=0,e=100,p=0,cr=0,cu=0,mis=1,r=0,dep=0,og=1,tim=1008
EXEC #3:c=3000,e=4000,p=2,cr=3,cu=5,mis=0,r=1,dep=0,og=1,tim=1009
*** 2024-01-01 10:00:00.000
=====================
PARSING IN CURSOR #1 len=15 dep=0 uid=54 oct=3 lid=54 tim=1010
select a from t
END OF STMT
PARSE #1:c=0,e=20,p=0,cr=0,cu=0,mis=0,r=0,dep=0,og=1,tim=1011
EXEC #1:c=0,e=10,p=0,cr=4,cu=0,mis=0,r=0,dep=0,og=1,tim=1012
FETCH #1:c=0,e=30,p=0,cr=2,cu=0,mis=0,r=3,dep=0,og=1,tim=1013
=====================
PARSING IN CURSOR #4 len=13 dep=0 uid=54 oct=47 lid=54 tim=1014
begin p;
end;
END OF STMT
EXEC #4:c=0,e=50,p=0,cr=0,cu=0,mis=0,r=0,dep=0,og=1,tim=1015
=====================
PARSING IN CURSOR #5 len=18 dep=1 uid=54 oct=7 lid=54 tim=1016
delete from t_log
END OF STMT
EXEC #5:c=0,e=40,p=0,cr=1,cu=2,mis=0,r=4,dep=1,og=1,tim=1017
EXEC #9:c=0,e=40,p=0,cr=1,cu=2,mis=0,r=4,dep=1,og=1,tim=1018
)";

// Parses the given options behind the two file names that come first on the command line, so a
// test lists just what it varies. A refused option is recorded as a failure with its message, and
// default options are returned so that the test goes on instead of reading an empty optional.
tkprof::Options options(const QStringList& arguments)
{
    QString error;
    const auto parsed = tkprof::parseOptions(QStringList{"t.trc", "out.prf"} + arguments, error);
    EXPECT_TRUE(parsed.has_value()) << error.toStdString();
    return parsed.value_or(tkprof::Options{});
}

// Reduces statements to their texts in the order given, so that one comparison checks which
// statements are listed and how they are sorted.
QStringList textsOf(const std::vector<tkprof::TracedStatement>& statements)
{
    QStringList texts;
    for (const auto& statement : statements)
        texts << statement.text;
    return texts;
}

TEST(TkprofTest, ReadsStatementsAndTheirCalls)
{
    const tkprof::TraceContents trace = tkprof::readTrace(kTrace);
    // The trace has six parse entries, and the second parse of cursor #1 starts a new statement
    // instead of adding to the first. This has to be an ASSERT, since the lines below index up to
    // 5.
    ASSERT_EQ(trace.statements.size(), 6u);
    const tkprof::TracedStatement& first = trace.statements[0];
    EXPECT_EQ(first.text, "select a from t");
    EXPECT_EQ(first.user, 54);
    // Calls are matched to a statement by cursor number at that point of the trace: this miss
    // comes from the first PARSE #1, while the later one has mis=0 and goes to statements[3].
    EXPECT_EQ(first.calls[tkprof::Parse].misses, 1);
    EXPECT_EQ(first.calls[tkprof::Fetch].rows, 2);
    EXPECT_EQ(first.calls[tkprof::Fetch].cpu, 500);
    EXPECT_EQ(trace.statements[1].depth, 1);
    EXPECT_EQ(trace.statements[3].calls[tkprof::Fetch].rows, 3);
    // A text of several lines runs up to END OF STMT. The inner line break is kept and the last
    // one dropped.
    EXPECT_EQ(trace.statements[4].text, "begin p;\nend;");
    EXPECT_TRUE(trace.statements[4].plsql());
    // A call of a cursor that was never parsed belongs to nothing.
    EXPECT_EQ(trace.statements[5].calls[tkprof::Execute].count, 1);
}

TEST(TkprofTest, ListedStatementsFollowTheOptions)
{
    const tkprof::TraceContents trace = tkprof::readTrace(kTrace);
    struct Case
    {
        QStringList arguments;
        QStringList texts;
    };
    // Both sys and recursive run at depth 1, but sys was parsed by uid 0 and recursive by uid 54.
    // That difference decides what sys=no leaves out.
    const QString query = "select a from t", sys = "select obj# from obj",
                  insert = "insert into t values (1)", block = "begin p;\nend;",
                  recursive = "delete from t_log";
    // Equal sort values keep trace order: FCHROW gives query 2+3=5 and sys 1, then insert, block
    // and recursive with 0 each. Several keys are added up, not compared one after the other: for
    // (exeela,fchela) insert has 4000, query 20+630=650, block 50, recursive 40 and sys 5+5=10.
    // Comparing exeela first would put query, with 20, behind block. print= cuts the list after
    // sorting, and print=0 leaves it empty.
    const Case cases[] = {
        {{}, {query, sys, insert, block, recursive}},
        {{"aggregate=no"}, {query, sys, insert, query, block, recursive}},
        {{"sys=no"}, {query, insert, block, recursive}},
        {{"sort=(FCHROW)"}, {query, sys, insert, block, recursive}},
        {{"sort=EXEROW"}, {recursive, insert, query, sys, block}},
        {{"sort=(exeela,fchela)"}, {insert, query, block, recursive, sys}},
        {{"sort=(FCHROW)", "print=2"}, {query, sys}},
        {{"print=0"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textsOf(tkprof::listedStatements(trace, options(c.arguments))), c.texts)
            << c.arguments.join(' ').toStdString();
    // By default equal texts are merged at the place of the first one and their calls are summed,
    // here two parses and 2+3 fetched rows.
    const auto aggregated = tkprof::listedStatements(trace, options({}));
    EXPECT_EQ(aggregated[0].calls[tkprof::Parse].count, 2);
    EXPECT_EQ(aggregated[0].calls[tkprof::Fetch].rows, 5);
}

TEST(TkprofTest, ReportShowsTheCallTableOfEachStatementAndTheTotals)
{
    const QString report = tkprof::report(tkprof::readTrace(kTrace), options({"sys=no"}), nullptr);
    // The row adds up both runs of the query: Execute reads p as disk, 1+0, and cr as query,
    // 4+4=8; Fetch has 2+2=4, which makes the total 12. The times in the trace are too small to
    // show in two decimals. The whole block is compared as one string, so column widths and blank
    // lines count too.
    EXPECT_TRUE(
        report.contains("\nselect a from t\n\n"
                        "call     count       cpu    elapsed       disk      query    current        rows\n"
                        "------- ------  -------- ---------- ---------- ---------- ----------  ----------\n"
                        "Parse        2      0.00       0.00          0          0          0           0\n"
                        "Execute      2      0.00       0.00          1          8          0           0\n"
                        "Fetch        2      0.00       0.00          0          4          0           5\n"
                        "------- ------  -------- ---------- ---------- ---------- ----------  ----------\n"
                        "total        6      0.00       0.00          1         12          0           5\n"
                        "\nMisses in library cache during parse: 1\nParsing user id: 54\n"))
        << report.toStdString();
    // The insert is the statement with current reads: p=2, cr=3, cu=5 and r=1 fill the last four
    // columns in that order.
    EXPECT_TRUE(report.contains(
        "Execute      1      0.00       0.00          2          3          5           1\n"));
    // Recursive SQL of the user stays in the report under sys=no and is marked with its depth.
    EXPECT_TRUE(report.contains("delete from t_log\n"));
    EXPECT_TRUE(report.contains("Recursive depth: 1\n"));
    EXPECT_FALSE(report.contains("select obj# from obj"));
    EXPECT_TRUE(report.contains("OVERALL TOTALS FOR ALL NON-RECURSIVE STATEMENTS"));
    // The session counts come from the trace, not from the listed statements: the query counts
    // twice among the 4 at depth 0, and the 2 internal ones include the SYS query that sys=no
    // hides.
    EXPECT_TRUE(report.contains("    4  user  SQL statements in session.\n"
                                "    2  internal SQL statements in session.\n"));
}

TEST(TkprofTest, RecordKeepsTheNonRecursiveStatementsInTraceOrder)
{
    // The repeated query is written twice, because a replay needs each run, and both depth 1
    // statements are left out. SQL ends with a semicolon on its line, while a PL/SQL block already
    // has its own and needs a slash on a line of its own.
    EXPECT_EQ(tkprof::recordScript(tkprof::readTrace(kTrace)),
              "select a from t ;\ninsert into t values (1) ;\nselect a from t ;\nbegin p;\nend;\n/\n");
}

TEST(TkprofTest, WrongOptionsAreRefused)
{
    // Each message is a fragment looked for in the error text. In the sort case PRSCNT is
    // accepted, so the error has to name the key that is unknown.
    const std::pair<QStringList, const char*> cases[] = {
        {{"t.trc"}, "usage"},
        {{"t.trc", "o", "explain=admin/secret@DEMO"}, "password is read from standard input"},
        {{"t.trc", "o", "explain=admin"}, "user@alias"},
        {{"t.trc", "o", "sort=(PRSCNT,NOSUCH)"}, "unknown sort key: NOSUCH"},
        {{"t.trc", "o", "print=x"}, "print= takes a number"},
        {{"t.trc", "o", "sys=maybe"}, "sys= takes yes or no"},
        {{"t.trc", "o", "table=x"}, "unknown option"},
    };
    for (const auto& [arguments, message] : cases) {
        QString error;
        EXPECT_FALSE(tkprof::parseOptions(arguments, error).has_value()) << arguments.join(' ').toStdString();
        EXPECT_TRUE(error.contains(message)) << error.toStdString();
    }
}

// Runs the built program as a child process, so that exit codes, standard input and written files
// are checked along with the parsing.
class TkprofProgram : public InstanceFixture
{
protected:
    struct Run
    {
        int exitCode = -1;
        QString error;
    };

    Run tkprof(const QStringList& arguments, const QByteArray& input = {})
    {
        QProcess process;
        process.start(QDir(binaryDir()).filePath("zorv_tkprof"), arguments);
        process.write(input);
        // Closing the channel gives the program an end of file after the input, so a read of
        // standard input cannot wait forever, even when no input was passed.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }

    static QString file(const QString& name) { return QDir(testHome()).filePath(name); }

    // A file that cannot be opened reads as an empty string, so a missing report fails the
    // contains checks.
    static QString read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(TkprofProgram, FormatsARealTraceAndExplainsWithThePasswordFromStandardInput)
{
    // This session has to stay connected until its process id is looked up, since v$session lists
    // current sessions. The id is part of the trace file name.
    auto traced = logon("SYSTEM", "manager");
    run(*traced, "alter session set sql_trace = true");
    run(*traced, "select username from all_users where username = 'SYSTEM'");
    run(*traced, "begin for r in (select 1 x from dual) loop null; end loop; end;");
    const QString spid =
        scalar(QString("select p.spid from v$session s, v$process p where p.addr = s.paddr and "
                       "s.sid = %1")
                   .arg(traced->info().sid));
    const QString trace = QDir(scalar("select value from v$parameter where name = 'user_dump_dest'"))
                              .filePath("test_ora_" + spid + ".trc");
    ASSERT_TRUE(QFile::exists(trace));

    const Run plain = tkprof({trace, file("out/plain.prf"), "record=" + file("rec.sql"), "sys=no"});
    EXPECT_EQ(plain.exitCode, 0) << plain.error.toStdString();
    const QString report = read(file("out/plain.prf"));
    EXPECT_TRUE(report.contains("select username from all_users where username = 'SYSTEM'"));
    // The query of the loop runs as recursive SQL of SYSTEM, not of SYS, so sys=no keeps it.
    EXPECT_TRUE(report.contains("select 1 x from dual\n\ncall     count"));
    EXPECT_TRUE(
        read(file("rec.sql")).contains("select username from all_users where username = 'SYSTEM' ;\n"));

    const Run explained = tkprof({trace, file("explained.prf"), "explain=SYSTEM@TEST"}, "manager\n");
    EXPECT_EQ(explained.exitCode, 0) << explained.error.toStdString();
    const QString withPlans = read(file("explained.prf"));
    EXPECT_TRUE(withPlans.contains("Parsing user id: ")) << withPlans.toStdString();
    EXPECT_TRUE(withPlans.contains("(SYSTEM)"));
    EXPECT_TRUE(withPlans.contains("Execution Plan\n---------------------------------------------------\n"
                                   "  SELECT STATEMENT\n"))
        << withPlans.toStdString();
    // The plan table of the run is gone again.
    EXPECT_EQ(scalar("select count(*) from dba_tables where table_name = 'ZORV_TKPROF_PLAN'"), "0");

    // A failed logon and a missing trace file end with 1, while a password on the command line is
    // refused as a wrong option with 2. The check on x.prf below makes sure that a failed logon
    // leaves no report behind.
    EXPECT_EQ(tkprof({trace, file("x.prf"), "explain=SYSTEM@TEST"}, "wrong\n").exitCode, 1);
    EXPECT_EQ(tkprof({trace, file("y.prf"), "explain=SYSTEM/manager@TEST"}).exitCode, 2);
    EXPECT_EQ(tkprof({file("missing.trc"), file("z.prf")}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(file("x.prf")));
}

} // namespace
