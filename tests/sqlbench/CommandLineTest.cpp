// The command language of unattended runs: program parameters, line splitting, password
// arguments and result-file names.
#include "CommandLine.h"

#include "PasswordArgument.h"
#include "Paths.h"
#include "QtPrint.h"
#include "ResultFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using CommandLine::Command;

TEST(CommandLine, SplitsLinesIntoACommandAndUpToThreeParameters)
{
    const QString longFolder = u'/' + QString(150, u'd');
    struct Case
    {
        QString line;
        Command expected;
    };
    const Case cases[] = {
        {"script v7_03 .", {"SCRIPT", "V7_03", ".", ""}},
        {"  connect  zarn   zarn demo  ", {"CONNECT", "ZARN", "ZARN", "DEMO"}},
        {"ERRORS", {"ERRORS", "", "", ""}},
        {"LASTVERSIONCHECK \"V7_01, V7_02\"", {"LASTVERSIONCHECK", "V7_01, V7_02", "", ""}},
        {"COMPARE \"  a b \" c", {"COMPARE", "A B", "C", ""}},
        {"CHECK_TABLES \"\" T% cascade", {"CHECK_TABLES", "", "T%", "CASCADE"}},
        {"GRANT a b c d e", {"GRANT", "A", "B", "C"}},
        {"IMPORT \"imp zarn/x@demo file=a.dmp", {"IMPORT", "IMP ZARN/X@DEMO FILE=A.DMP", "", ""}},
        // Parameters are kept whole, however long the line.
        {"SCRIPT V1 " + longFolder + " x", {"SCRIPT", "V1", longFolder.toUpper(), "X"}},
    };
    for (const Case& c : cases) {
        const Command command = CommandLine::parseCommandLine(c.line);
        EXPECT_EQ(command.command, c.expected.command) << c.line.toStdString();
        EXPECT_EQ(command.p1, c.expected.p1) << c.line.toStdString();
        EXPECT_EQ(command.p2, c.expected.p2) << c.line.toStdString();
        EXPECT_EQ(command.p3, c.expected.p3) << c.line.toStdString();
    }
}

TEST(CommandLine, TakesOneParameterAndTellsWhetherSomethingIsLeft)
{
    struct Case
    {
        QString rest;
        QString parameter;
        QString restAfter;
        bool left;
    };
    const Case cases[] = {
        {"a b ", "A", "b ", true},
        {"a ", "A", "", false},
        {"\" x y\"  z ", "X Y", "z ", true},
        {"lone", "LONE", "", false},
    };
    for (const Case& c : cases) {
        QString rest = c.rest;
        QString parameter;
        EXPECT_EQ(CommandLine::vzemiEnParameter(rest, parameter), c.left) << c.rest.toStdString();
        EXPECT_EQ(parameter, c.parameter) << c.rest.toStdString();
        EXPECT_EQ(rest, c.restAfter) << c.rest.toStdString();
    }
}

TEST(CommandLine, SelectorCodesArePiecesOf12345XY)
{
    for (const char* code : {"1", "5", "X", "Y", "45", "12345XY", "x", "5X"})
        EXPECT_TRUE(CommandLine::isSelectorCode(code)) << code;
    for (const char* other : {"", "6", "15", "Z", "zarn", "YX"})
        EXPECT_FALSE(CommandLine::isSelectorCode(other)) << other;
}

TEST(CommandLine, ProgramParametersGiveTheList)
{
    struct Case
    {
        QStringList arguments;
        QStringList list;
    };
    const Case cases[] = {
        {{"ERRORS"}, {"ERRORS"}},
        {{"LARGERB", "ON", "RBBIG"}, {"LARGERB ON RBBIG"}},
        // Logon only: the user, a selector code and the database.
        {{"ZARN", "1", "DEMO"}, {"CONNECT ZARN 1 DEMO"}},
        // An empty parameter before a given one stays in its place.
        {{"CHECK_TABLES", "", "T%"}, {"CHECK_TABLES \"\" T%"}},
        {{"COMPARE", "a file.txt"}, {"COMPARE \"a file.txt\""}},
    };
    for (const Case& c : cases) {
        const auto parameters = CommandLine::Parameters::from(c.arguments);
        EXPECT_FALSE(parameters.isCommandFile());
        EXPECT_EQ(parameters.list(), c.list) << c.arguments.join(u" ").toStdString();
    }
}

TEST(CommandLine, CommandFilesAreFoundWithoutRegardToCase)
{
    const QString home = qEnvironmentVariable("ZORV_HOME");
    QFile file(QDir(home).filePath("MU_Deploy.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CONNECT ZARN 1 DEMO\r\nSCRIPT V1 .\r\n\r\nERRORS\r\n");
    file.close();

    const auto parameters =
        CommandLine::Parameters::from({"@" + home + "/mu_deploy.TXT", "zarn", "pw", "DEMO"});
    EXPECT_TRUE(parameters.isCommandFile());
    EXPECT_TRUE(parameters.isMultiInstallation());
    EXPECT_EQ(parameters.commandFile(), file.fileName());
    const QStringList lines = {"CONNECT ZARN 1 DEMO", "SCRIPT V1 .", "", "ERRORS"};
    EXPECT_EQ(parameters.list(), lines);

    const auto missing = CommandLine::Parameters::from({"@" + home + "/none.txt"});
    EXPECT_FALSE(missing.isMultiInstallation());
    EXPECT_EQ(missing.list(), std::nullopt);
}

TEST(PasswordArgument, ParsesEveryKindOfArgument)
{
    using Kind = PasswordArgument::Kind;
    struct Case
    {
        QString argument;
        Kind kind;
        QString value;
        bool audit;
        int configured;
    };
    const Case cases[] = {
        {"", Kind::Empty, "", false, 0},
        {"1", Kind::Selector, "1", false, 1},
        {"5", Kind::Selector, "5", false, 5},
        {"X", Kind::Selector, "X", false, 0},
        {"Y", Kind::Selector, "Y", false, 0},
        {"45", Kind::Selector, "45", false, 0},
        {"A5", Kind::Selector, "5", true, 5},
        {"A", Kind::Empty, "", true, 0},
        // A real password of one or two characters beginning with A is taken as audit mode.
        {"AB", Kind::Plain, "B", true, 0},
        {"ABC", Kind::Plain, "ABC", false, 0},
        {"ZARN", Kind::Plain, "ZARN", false, 0},
        {"6", Kind::Plain, "6", false, 0},
    };
    for (const Case& c : cases) {
        const PasswordArgument password = PasswordArgument::parse(c.argument);
        EXPECT_EQ(password.kind, c.kind) << c.argument.toStdString();
        EXPECT_EQ(password.value, c.value) << c.argument.toStdString();
        EXPECT_EQ(password.auditMode, c.audit) << c.argument.toStdString();
        EXPECT_EQ(password.configuredNumber(), c.configured) << c.argument.toStdString();
    }
}

TEST(ResultFiles, NamesResultFilesAfterTheFolderPrefixAndOrganisation)
{
    // Windows drives (the "a:\\" default among them) lie under the home folder elsewhere.
    const QString defaultFolder = win::mapDriveDefault("a:\\");
    const QString driveFolder = win::mapDriveDefault("D:\\Q\\");
    struct Case
    {
        QString given;
        QString prefix;
        QString name;
        QString folder;
    };
    const Case cases[] = {
        {"/srv/out/whatever.txt", "DF", "/srv/out/DF0042!.txt", "/srv/out/"},
        {"out\\sub/x.txt", "QU", "out\\sub/QU0042", "out\\sub/"},
        {"a:\\razlike.txt", "DF", defaultFolder + "DF0042!.txt", defaultFolder},
        {"report.txt", "SI", defaultFolder + "SI0042", defaultFolder},
        {"D:\\Q\\QUERY.SQL", "QU", driveFolder + "QU0042", driveFolder},
    };
    for (const Case& c : cases) {
        const ResultFiles::Name name = ResultFiles::resultFileName(c.given, c.prefix, "0042");
        EXPECT_EQ(name.name, c.name) << c.given.toStdString();
        EXPECT_EQ(name.folder, c.folder) << c.given.toStdString();
    }
}

TEST(ResultFiles, TheSecondSystemReportReplacesTheFirstSIOfTheFileName)
{
    EXPECT_EQ(ResultFiles::sharedReportName("a:\\SI0042"), "a:\\SH0042");
    // A folder holding "SI" keeps its name.
    EXPECT_EQ(ResultFiles::sharedReportName("C:\\SISTEM\\SI0042"), "C:\\SISTEM\\SH0042");
    EXPECT_EQ(ResultFiles::sharedReportName("/home/SIMON/SI0042"), "/home/SIMON/SH0042");
    EXPECT_EQ(ResultFiles::sharedReportName("C:\\SI" + QString(30, u'x')), "C:\\SH" + QString(20, u'x'));
}

TEST(CommandLine, NamesLinesThatHoldNoCommand)
{
    struct Case
    {
        QString line;
        QString reason;
    };
    const Case cases[] = {
        {"script v1 .", ""},
        {"LANGUAGE SLO", ""},
        {"   ", ""},
        {"SCRIPTT V1 .", "Line 4: unknown command SCRIPTT"},
        {QString("SCRIPT") + QChar(0) + "V1 .", "Line 4: unknown command SCRIPT\\x00V1"},
        {QString(100, u'j'), "Line 4: unknown command " + QString(60, u'J') + "... (100 characters)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLine::unknownCommand("Line 4", CommandLine::parseCommandLine(c.line)), c.reason)
            << c.line.toStdString();
}

} // namespace
