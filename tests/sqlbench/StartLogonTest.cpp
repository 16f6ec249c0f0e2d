// The program's parameters before the first logon: pre-commands, the first CONNECT line
// and how its password argument becomes the logon fields.
#include "ConfiguredPasswords.h"
#include "Main.h"
#include "QtPrint.h"
#include "IniFile.h"
#include "SavedLogin.h"
#include "TestHome.h"
#include "iKript.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

class StartLogon : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = QDir(qEnvironmentVariable("ZORV_HOME"));
        // The saved logon stays in the test's own folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.filePath("settings"));
    }

    QString commandFile(const QByteArray& lines)
    {
        QFile file(home.filePath("run.txt"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines);
        return "@" + file.fileName();
    }

    QDir home;
};

TEST_F(StartLogon, PreCommandsAndTheFirstConnectSetTheLogon)
{
    TfmMain main(
        {commandFile("LANGUAGE SLO\r\nSAVELOGINDATA\r\nCLEARLOGINDATA\r\nCONNECT zarn secret PROD\r\n"
                     "CONNECT other pw OTHER\r\n")});
    EXPECT_EQ(main.currLanguage, "SLO");
    EXPECT_EQ(main.nizError, "NAPAKA");
    EXPECT_TRUE(main.bSaveLoginData);
    EXPECT_TRUE(main.bClearLoginData);
    EXPECT_FALSE(main.bUseLoginData);
    // The line splitter upper-cases every parameter; only the first CONNECT counts.
    EXPECT_EQ(main.connUser, "ZARN");
    EXPECT_EQ(main.connPassword, "SECRET");
    EXPECT_EQ(main.connPasswordUtil, "SECRET");
    EXPECT_EQ(main.connServer, "PROD");
    EXPECT_TRUE(main.pAutoG);
    EXPECT_FALSE(main.p_ScriptAudit);
    EXPECT_FALSE(main.runFailed());
}

TEST_F(StartLogon, TheProgramParametersCompleteTheFirstConnectOfACommandFile)
{
    TfmMain main({commandFile("CONNECT ZARN\r\nSCRIPT V1 .\r\n"), "other", "pw", "DEMO"});
    EXPECT_EQ(main.connUser, "ZARN"); // given in the file
    EXPECT_EQ(main.connPassword, "pw");
    EXPECT_EQ(main.connServer, "DEMO");
}

TEST_F(StartLogon, TheLogonOnlyFormTakesASelectedPassword)
{
    win::IniFile(monitorIniPath()).writeString("PL/SQL", "CURR_LANGUAGE", "ENG");
    QFile::setPermissions(monitorIniPath(), QFile::permissions(monitorIniPath()) | QFileDevice::ReadOther);
    ConfiguredPasswords::store(1, "install1");
    EXPECT_TRUE(testing_support::isOwnerOnly(monitorIniPath()));
    ConfiguredPasswords::store(5, "audit5");
    TKript::shraniGeslo("PROD", "ZARN", "ZARN", "STOREDZARN");
    struct Case
    {
        QStringList arguments;
        QString password;
        bool audit;
    };
    const Case cases[] = {
        {{"ZARN", "1", "PROD"}, "STOREDZARN", false}, // a stored password wins
        {{"VUZODI", "1", "PROD"}, "install1", false}, // else the configured one
        {{"VUZODI", "2", "PROD"}, "", false},         // not configured
        {{"VUZODI", "X", "PROD"}, "", false},         {{"ZARN", "5", "OTHER"}, "audit5", false},
    };
    for (const Case& c : cases) {
        TfmMain main(c.arguments);
        EXPECT_EQ(main.connPassword, c.password) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(main.p_ScriptAudit, c.audit) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(main.pAutoG);
    }
    // In a command file: audit-script mode with password 5, and Y for the ZORV_UTIL password.
    TfmMain audit({commandFile("CONNECT VUZODI A5 PROD\r\n")});
    EXPECT_TRUE(audit.p_ScriptAudit);
    EXPECT_EQ(audit.connPassword, "audit5");
    TfmMain noPassword({commandFile("CONNECT VUZODI A PROD\r\n")});
    EXPECT_TRUE(noPassword.p_ScriptAudit);
    EXPECT_EQ(noPassword.connPassword, "");
}

TEST_F(StartLogon, UseLoginDataTakesOnlyACompleteSavedLogon)
{
    SavedLogin::save("zarn", "secret", "DEMO");
    TfmMain saved({commandFile("USELOGINDATA\r\nCONNECT\r\n")});
    EXPECT_EQ(saved.connUser, "zarn"); // as stored
    EXPECT_EQ(saved.connPassword, "secret");
    EXPECT_EQ(saved.connServer, "DEMO");

    SavedLogin::save("zarn", "", "DEMO");
    TfmMain incomplete({commandFile("USELOGINDATA\r\nCONNECT\r\n")});
    EXPECT_NE(incomplete.connUser, "zarn");
    EXPECT_EQ(incomplete.connPassword, "");

    // Without USELOGINDATA an empty password after SAVELOGINDATA asks the dialog to save.
    TfmMain save({commandFile("SAVELOGINDATA\r\nCONNECT ZARN\r\n")});
    EXPECT_TRUE(save.bHaveToSaveLoginData);
    EXPECT_EQ(save.connUser, "ZARN");
}

TEST_F(StartLogon, AMissingCommandFileFailsTheRun)
{
    TfmMain main({"@" + home.filePath("none.txt")});
    EXPECT_TRUE(main.runFailed());
    EXPECT_FALSE(main.pAutoG);
}

} // namespace
