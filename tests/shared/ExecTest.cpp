#include "Errors.h"
#include "IExec.h"
#include "QtPrint.h"
#include "TestHome.h"
#include "TextFile.h"

#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QString probe()
{
    return QStringLiteral(EXEC_PROBE);
}

TEST(ExecAndWait, ReturnsTheExitCode)
{
    for (int code : {0, 2, 255})
        EXPECT_EQ(ExecAndWait(QString("\"%1\" %2").arg(probe()).arg(code)), code);
}

TEST(ExecAndWait, PassesQuotedArgumentsUnchanged)
{
    const QString out = QDir(testing_support::testHome()).filePath("args.txt");
    qputenv("ZORV_PROBE_OUT", out.toUtf8());
    const int code = ExecAndWait(
        QString("\"%1\" 0 plain \"two words\" \"c:\\dir with blank\\f.txt\" userid=a/b@c").arg(probe()));
    qunsetenv("ZORV_PROBE_OUT");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(win::readTextFile(out).value_or("<none>"),
              "plain\ntwo words\nc:\\dir with blank\\f.txt\nuserid=a/b@c\n");
}

TEST(ExecAndWait, KeepsTheEventLoopRunningWhileItWaits)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    qputenv("ZORV_PROBE_SLEEP", "300");
    EXPECT_EQ(ExecAndWait(QString("\"%1\" 3").arg(probe())), 3);
    qunsetenv("ZORV_PROBE_SLEEP");
    EXPECT_GE(ticks, 5);
}

TEST(ExecAndWait, NamesTheCommandLineWhenTheProgramCannotStart)
{
    const QString commandLine = "/nonexistent/loader userid=zarn/x file=exp.dmp";
    try {
        ExecAndWait(commandLine);
        FAIL() << "no error";
    } catch (const EZorvError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Ne morem štartati procesa. \r\n\r\n") + commandLine);
    }
    try {
        ExecAndWait(commandLine, ExecStartMessage::Short);
        FAIL() << "no error";
    } catch (const EZorvError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Ne morem štartati procesa."));
    }
    EXPECT_THROW(ExecAndWait("   "), EZorvError);
}

TEST(ExecAndWait, ArgumentListReachesTheProgramAndTheInputItsStandardInput)
{
    const QString out = QDir(testing_support::testHome()).filePath("stdin.txt");
    qputenv("ZORV_PROBE_OUT", out.toUtf8());
    qputenv("ZORV_PROBE_STDIN", "1");
    EXPECT_EQ(ExecAndWait(probe(), {"4", "two words", "explain=ADMIN@DEMO"}, "secret\n", ExecStartMessage::Short), 4);
    EXPECT_EQ(win::readTextFile(out).value_or("<none>"), "two words\nexplain=ADMIN@DEMO\nstdin:secret\n");
    // Without input the program finds its standard input closed and does not wait.
    EXPECT_EQ(ExecAndWait(probe(), {"0"}, {}, ExecStartMessage::Short), 0);
    EXPECT_EQ(win::readTextFile(out).value_or("<none>"), "stdin:");
    qunsetenv("ZORV_PROBE_STDIN");
    qunsetenv("ZORV_PROBE_OUT");
    try {
        ExecAndWait("/nonexistent/zorv_tkprof", {"a.trc"}, "secret\n", ExecStartMessage::WithCommandLine);
        FAIL() << "no error";
    } catch (const EZorvError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Ne morem štartati procesa. \r\n\r\n/nonexistent/zorv_tkprof"));
    }
}

#ifndef Q_OS_WIN
TEST(ExecAndWait, AProgramKilledBySignalEndsWithANonZeroCode)
{
    EXPECT_EQ(ExecAndWait("/bin/sh -c \"kill -9 $$\""), 128 + 9);
}
#endif

} // namespace
