// The monitor's routines that need no database: the install script, the tkprof sort
// list, trace files and the formatter's command line, the lock result and the filters.
#include "InstallScript.h"
#include "QtPrint.h"
#include "SistemLocks.h"
#include "SistemViews.h"
#include "TestHome.h"
#include "TkprofSort.h"
#include "TraceFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(InstallScriptTest, CutsTheScriptAtSlashLines)
{
    // A line that is just "/" once blanks, tabs and "\r" are trimmed ends a statement, so "  /  "
    // and "\t/\r" cut, while "//" is ordinary text and stays in the fourth statement.
    const QStringList lines = {"create table a (x number)",
                               "/",
                               "",
                               "  /  ",
                               "begin",
                               "  null;",
                               "end;",
                               "\t/\r",
                               "//",
                               "drop table b",
                               "/",
                               "",
                               ""};
    // Lines are joined with "\r\n" and keep their indentation. Blank statements are not dropped:
    // the empty line before "  /  " gives "", and the two empty lines at the end give "\r\n". The
    // clean step tested below reduces such text to an empty string.
    EXPECT_EQ(InstallScript::statements(lines),
              QStringList({"create table a (x number)", "", "begin\r\n  null;\r\nend;", "//\r\ndrop table b",
                           "\r\n"}));
    // Text after the last "/" is one more statement.
    EXPECT_EQ(InstallScript::statements({"commit", "/", "select 1 from dual"}),
              QStringList({"commit", "select 1 from dual"}));
}

TEST(InstallScriptTest, CleansAStatementForTheServer)
{
    // Blanks and line ends around the text go, and so do semicolons at its end, even doubled or
    // after a blank. A PL/SQL block needs its last semicolon, so text ending in the word END keeps
    // it, in any case and with a blank before it. END must be a whole word at the end: "select
    // backend;" loses its semicolon, and "weekend" inside the update changes nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"COMMIT;\r\n\r\n", "COMMIT"},
        {"\r\n  \nselect 1 from dual ;;  ", "select 1 from dual"},
        {"begin\r\n  null;\r\nEND;\r\n", "begin\r\n  null;\r\nEND;"},
        {"begin null; end ;", "begin null; end ;"},
        {"begin null; End;  \r\n", "begin null; End;"},
        {"update t set weekend = 1 where x = 'WEEKEND';", "update t set weekend = 1 where x = 'WEEKEND'"},
        {"select backend;", "select backend"},
        {"\r\n \r\n", ""},
        {";", ""},
    };
    for (const auto& [raw, sent] : cases)
        EXPECT_EQ(InstallScript::clean(QString::fromLatin1(raw)), QString::fromLatin1(sent)) << raw;
}

TEST(TkprofSortTest, ToggleAddsOrRemovesOneKeyWithItsComma)
{
    struct Case
    {
        const char* list;
        const char* key;
        const char* result;
    };
    // A key in the list is taken out, a missing one is appended. Removing the first key takes the
    // comma after it, removing the last takes the comma before it, and removing the middle one
    // leaves a single comma, so the list never starts or ends with one.
    const Case cases[] = {
        {"", "PRSCNT", "PRSCNT"},
        {"PRSCNT", "EXECNT", "PRSCNT,EXECNT"},
        {"PRSCNT,PRSCPU,EXECNT", "PRSCPU", "PRSCNT,EXECNT"},
        {"PRSCNT,PRSCPU,EXECNT", "PRSCNT", "PRSCPU,EXECNT"},
        {"PRSCNT,PRSCPU,EXECNT", "EXECNT", "PRSCNT,PRSCPU"},
        {"PRSCPU", "PRSCPU", ""},
        // A key that is part of another key is a key of its own.
        {"PRSCPU", "PRSCU", "PRSCPU,PRSCU"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(popraviSort(QString::fromLatin1(c.list), QString::fromLatin1(c.key)),
                  QString::fromLatin1(c.result))
            << c.list << " / " << c.key;
}

TEST(TkprofSortTest, EveryBoxHasAKeyOfItsOwn)
{
    // The sort list knows a box just by its key, so two boxes with the same key could not be
    // toggled apart.
    QStringList keys;
    for (const TkprofSortKey& key : tkprofSortKeys())
        keys << QString::fromLatin1(key.key);
    EXPECT_EQ(keys.size(), 22);
    // removeDuplicates returns how many entries it removed, so 0 means that the 22 keys are
    // distinct.
    EXPECT_EQ(keys.removeDuplicates(), 0);
    EXPECT_TRUE(keys.contains("PRSQRY"));
}

TEST(TraceFilesTest, ProcessIdLosesItsLeadingZeros)
{
    // The last zero stays, so "000" becomes "0" and not an empty text; an empty id stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"00012", "12"}, {"000", "0"}, {"12", "12"}, {"", ""}};
    for (const auto& [spid, pid] : cases)
        EXPECT_EQ(TraceFiles::processIdText(QString::fromLatin1(spid)), QString::fromLatin1(pid)) << spid;
}

TEST(TraceFilesTest, AFileBelongsToTheWholeProcessId)
{
    // The placeholder takes the process id; the Oracle process number above it is another number
    // and must not be taken for it.
    const QString header =
        "Trace file x\nOracle process number: 7\nUnix process pid: %1, image: zorv_instance\n";
    struct Case
    {
        const char* filePid;
        const char* pid;
        bool belongs;
    };
    // Ids are compared whole, so 120 and 512 do not belong to 12 although they contain it. Leading
    // zeros in the file do not count: 0012 is 12.
    const Case cases[] = {
        {"12", "12", true},   {"120", "12", false}, {"512", "12", false},
        {"0012", "12", true}, {"12", "120", false}, {"4711033", "4711033", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TraceFiles::belongsTo(header.arg(c.filePid), c.pid), c.belongs)
            << c.filePid << " " << c.pid;
    EXPECT_FALSE(TraceFiles::belongsTo("no process here", "12"));
    // An empty id owns no file, even one with a proper header.
    EXPECT_FALSE(TraceFiles::belongsTo(header.arg("12"), ""));
}

TEST(TraceFilesTest, FindsTheFilesOfAProcessInAFolder)
{
    const QDir folder(testing_support::testHome());
    // The file is closed when the lambda returns, so its text is on disk before the folder is
    // searched. A failed ASSERT leaves just the lambda, not the test.
    const auto write = [&](const QString& name, const QString& text) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    };
    write("demo_ora_12.trc", "Unix process pid: 12, image: x\n");
    write("demo_ora_120.trc", "Unix process pid: 120, image: x\n");
    // The id inside the file decides, not the one in its name, so this file is found for 12 too;
    // the .txt file below has the same text but the wrong extension.
    write("demo_ora_12b.trc", "Unix process pid: 12, image: x\n");
    write("demo_ora_12.txt", "Unix process pid: 12, image: x\n");
    EXPECT_EQ(TraceFiles::filesOf(folder.path(), "12"), QStringList({"demo_ora_12.trc", "demo_ora_12b.trc"}));
    EXPECT_EQ(TraceFiles::filesOf(folder.path(), "120"), QStringList({"demo_ora_120.trc"}));
    EXPECT_TRUE(TraceFiles::filesOf(folder.path(), "7").isEmpty());
}

TEST(TraceFilesTest, EmptyingKeepsTheHeaderUpToThePidLine)
{
    // The result ends with the blank line after the pid line, and its line ends are "\n" although
    // the trace has "\r\n".
    const QString trace =
        "Trace file x\r\nUnix process pid: 12, image: x\r\n\r\nPARSING IN CURSOR #1\r\nselect 1\r\n";
    // value_or turns a missing result into a readable failed comparison.
    EXPECT_EQ(TraceFiles::withoutStatements(trace).value_or("<none>"),
              "Trace file x\nUnix process pid: 12, image: x\n\n");
    // Without a pid line there is no value at all, which a caller can tell apart from an empty
    // text.
    EXPECT_FALSE(TraceFiles::withoutStatements("no header\nPARSE #1\n").has_value());
}

TEST(TraceFilesTest, FormatterCommandLine)
{
    // Each case changes a copy of this run, so a case lists just what differs from it.
    TraceFiles::FormatterRun base;
    base.program = "/opt/zorv_tkprof";
    base.traceFile = "/t/demo_ora_12.trc";
    base.outputFile = "/o/tkprof.prf";
    base.recordFile = "/o/tk_rec.prf";
    base.user = "ADMIN";
    base.password = "secret";
    base.server = "DEMO";
    base.sort = "EXEELA,FCHELA";

    struct Case
    {
        const char* what;
        std::function<void(TraceFiles::FormatterRun&)> change;
        // The arguments expected after the trace and output file, which come first in each
        // command.
        QStringList tail;
        // The text expected on the formatter's standard input.
        QByteArray input;
    };
    const QStringList files = {"/t/demo_ora_12.trc", "/o/tkprof.prf"};
    // Recording wins over explain: with both set there is no explain argument and no password on
    // the input. sys is written just as "sys=no", so switching it on makes the argument disappear,
    // and a cleared sort list drops "sort=" entirely.
    const Case cases[] = {
        {"defaults", [](auto&) {}, {"sort=(EXEELA,FCHELA)", "sys=no"}, {}},
        {"record leaves out explain and sort",
         [](auto& r) { r.record = true, r.explain = true; },
         {"record=/o/tk_rec.prf", "sys=no"},
         {}},
        {"explain names user and alias; the password goes to standard input",
         [](auto& r) { r.explain = true; },
         {"explain=ADMIN@DEMO", "sort=(EXEELA,FCHELA)", "sys=no"},
         "secret\n"},
        {"print, sys and aggregate",
         [](auto& r) { r.print = "25", r.sys = true, r.aggregate = false, r.sort.clear(); },
         {"print=25", "aggregate=no"},
         {}},
    };
    for (const Case& c : cases) {
        TraceFiles::FormatterRun run = base;
        c.change(run);
        const auto command = TraceFiles::formatterCommand(run);
        ASSERT_TRUE(command.has_value()) << c.what;
        EXPECT_EQ(command->program, "/opt/zorv_tkprof");
        EXPECT_EQ(command->arguments, files + c.tail) << c.what;
        EXPECT_EQ(command->input, c.input) << c.what;
        // Command lines show up in process lists, so the password must not be among the arguments.
        EXPECT_FALSE(command->arguments.join(' ').contains("secret")) << c.what;
    }
    // A print value that is not a number gives no command. The empty text is refused too, although
    // the defaults case, which leaves print untouched, runs without a print argument.
    for (const char* print : {"all", "x", ""}) {
        TraceFiles::FormatterRun run = base;
        run.print = print;
        EXPECT_FALSE(TraceFiles::formatterCommand(run).has_value()) << print;
    }
}

TEST(ShowLockTest, RowsAndCellsOfTheResult)
{
    EXPECT_TRUE(showLockRows("").isEmpty());
    EXPECT_TRUE(showLockRows("no row end").isEmpty());
    // "##" ends a row and "#*" separates its cells. Text after the last "##" is an unfinished row
    // and is dropped, here the "C".
    EXPECT_EQ(showLockRows("A#*B##C"), QList<QStringList>({{"A", "B"}}));
    EXPECT_EQ(showLockRows("X   #*Y##"), QList<QStringList>({{"X", "Y"}}));
    // A lone row end is one row with one empty cell, unlike the empty result above, which has no
    // rows.
    EXPECT_EQ(showLockRows("##"), QList<QStringList>({{""}}));
    QString thirty;
    for (int i = 0; i < 30; ++i)
        thirty += QString("U%1#*T#*%1##").arg(i);
    const QList<QStringList> rows = showLockRows(thirty);
    // ASSERT, because rows[29] below would be out of range in a shorter list.
    ASSERT_EQ(rows.size(), 30);
    EXPECT_EQ(rows[29], QStringList({"U29", "T", "29"}));
    // Long cells are kept whole.
    const QString long200(200, u'x');
    EXPECT_EQ(showLockRows("a#*" + long200 + "#*b##"), QList<QStringList>({{"a", long200, "b"}}));
}

TEST(SqlAreaFilterTest, WrongNumbersTakeTheirDefaults)
{
    // Anything unreadable or below 1 becomes 1; blanks around a number are accepted.
    const std::pair<const char*, int> executions[] = {
        {"abc", 1}, {"0", 1}, {"-3", 1}, {"1000", 1000}, {" 7 ", 7}};
    for (const auto& [text, value] : executions)
        EXPECT_EQ(SqlAreaTab::executionsFilter(text), value) << text;
    // Zero is a valid limit here, so just negative or unreadable text falls back to 10.
    const std::pair<const char*, int> loads[] = {{"-5", 10}, {"x", 10}, {"0", 0}, {"25", 25}};
    for (const auto& [text, value] : loads)
        EXPECT_EQ(SqlAreaTab::loadsFilter(text), value) << text;
}

} // namespace
