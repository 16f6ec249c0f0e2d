// The logon dialog and the main window's logon sequence against the stand-in server.
#include "DialogRecorder.h"
#include "FakeServer.h"
#include "IniFile.h"
#include "LogonScript.h"
#include "Main.h"
#include "QtPrint.h"
#include "SavedLogonKey.h"
#include "ShellTestSupport.h"
#include "TOracleSession.h"
#include "connect.h"
#include "iKript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

class LogonTest : public testing::Test
{
protected:
    FakeServer server;
    TfmMain main;
    DialogRecorder dialogs;

    // The dialog on the main session, activated as when it is shown.
    std::unique_ptr<TfmConnect> mainDialog()
    {
        auto dialog = std::make_unique<TfmConnect>(&main);
        dialog->doaOracle = main.osOracle;
        dialog->connForm = &main;
        dialog->FormActivate();
        return dialog;
    }
};

TEST_F(LogonTest, AGoodLogonConnectsAndShowsTheServer)
{
    queueLogon(dialogs, {"admin"});
    main.tbConnectClick();

    ASSERT_TRUE(main.osOracle->Connected());
    EXPECT_EQ(dialogs.texts(), QStringList({"Connect"}));
    EXPECT_EQ(main.connUser, "ADMIN");
    EXPECT_EQ(main.connServer, "DEMO");
    EXPECT_EQ(main.connPassword, "SECRET");
    EXPECT_EQ(main.currOwner, "admin");
    EXPECT_EQ(main.windowTitle(), "PL/SQL Editor  (admin@DEMO)");
    EXPECT_FALSE(main.tbConnect->isChecked());
    EXPECT_TRUE(main.mmWorkSheet->menuAction()->isEnabled());
    EXPECT_TRUE(main.mmStructures->menuAction()->isEnabled());

    EXPECT_EQ(main.ORACLEVersion, "19");
    EXPECT_EQ(main.ORACLEVersionDod, ".");
    EXPECT_EQ(main.ORACLEVersionAll, "19.0.0.0.0");
    EXPECT_EQ(main.miVersion->text(), "Version : 19.0.0.0.0(.)");
    EXPECT_EQ(main.miServer->text(), "Server  : DEMO");
    EXPECT_EQ(main.miUser->text(), "User    : ADMIN");
    EXPECT_FALSE(main.mmSistemskiParametri->isVisible());

    // The rights were read on the session being logged on, and the date format set.
    const auto rights = server.callsWith("ZARN.ZSEC_USERS");
    ASSERT_EQ(rights.size(), 1);
    EXPECT_EQ(FakeServer::bind(rights[0], "USERNAME"), "admin");
    const auto formats = server.callsWith("alter session set nls_date_format");
    ASSERT_EQ(formats.size(), 1);
    EXPECT_TRUE(formats[0].sql.contains("'DD.MM.YYYY'"));
    EXPECT_EQ(main.programDateFormat, "DD.MM.YYYY");

    main.FormActivate();
    EXPECT_EQ(main.windowTitle(), "PL/SQL Editor  ADMIN@DEMO  Oracle:19.0.0.0.0" + main.p_verzijaPLSQL);
    EXPECT_EQ(dialogs.requests().size(), 1); // connected: no second logon
}

TEST_F(LogonTest, RefusedLogonsLeaveTheSessionDisconnected)
{
    server.rightsFunctionValid = true;
    struct Case
    {
        Logon logon;
        QString reason;
    };
    const Case cases[] = {
        {{"ADMIN", "wrong"}, "ORA-01017: invalid username/password; logon denied"},
        {{"USER1"}, "Uporabnik USER1 nima pravice za dostop."},
        {{"norow"}, "Uporabnik norow nima pravice za dostop."},
        {{"EMPTY"}, "Uporabnik EMPTY nima pravice za dostop."},
        {{"ADMIN", "SECRET", "TEST"}, "ORA-00942: table or view does not exist"},
    };
    for (const Case& c : cases) {
        DialogRecorder refusals;
        const auto dialog = mainDialog();
        fill(*dialog, c.logon);
        dialog->btConnect->click();
        EXPECT_EQ(refusals.texts(), QStringList({"ACCESS DENIED " + kCrLf2 + c.reason}))
            << c.logon.user.toStdString();
        EXPECT_FALSE(main.osOracle->Connected());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(main.connUser, "");
        EXPECT_EQ(main.currOwner, "");
    }
}

TEST_F(LogonTest, ARightsFunctionThatCannotRunRefusesEveryCheckedLogon)
{
    server.rightsFunctionValid = false;
    const auto dialog = mainDialog();
    fill(*dialog, {"ADMIN"});
    dialog->btConnect->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"ACCESS DENIED " + kCrLf2 +
                                            "ORA-04063: package body \"ZARN.PCKZORVLOG\" has errors"}));
    EXPECT_FALSE(main.osOracle->Connected());
}

TEST_F(LogonTest, AnEmptyPasswordOrDatabaseChangesNothing)
{
    main.connServer = "PROD"; // not in the alias list: no database is chosen
    for (const Logon& logon : {Logon{"ADMIN", ""}, Logon{"ADMIN", "SECRET", "PROD"}}) {
        DialogRecorder errors;
        const auto dialog = mainDialog();
        EXPECT_EQ(dialog->cbDatabases->currentIndex(), -1);
        fill(*dialog, logon);
        dialog->btConnect->click();
        ASSERT_EQ(errors.requests().size(), 1);
        EXPECT_EQ(errors.requests()[0].kind, DialogKind::ErrorBox);
        EXPECT_EQ(errors.texts(), QStringList({"Prazno geslo ali baza!"}));
        EXPECT_FALSE(main.osOracle->Connected());
        EXPECT_TRUE(server.db->executed.isEmpty());
    }
}

TEST_F(LogonTest, TechnicalUsersSkipTheRightsCheck)
{
    main.currOwner = "VUZODI";
    for (const QString user : {"ZORV_UTIL", "sys", "SYSTEM", "zarn"}) {
        const auto dialog = mainDialog();
        fill(*dialog, {user, "SECRET", "TEST"});
        dialog->btConnect->click();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
        EXPECT_TRUE(main.osOracle->Connected()) << user.toStdString();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    EXPECT_TRUE(server.callsWith("ZSEC_USERS").isEmpty());
    // The owner follows a logon of a business or utility schema, as typed.
    EXPECT_EQ(main.currOwner, "zarn");
    EXPECT_EQ(main.connUser, "ZARN");
}

TEST_F(LogonTest, TheOwnerFollowsOnlyWholeSchemaNames)
{
    server.rights.insert("UTIL", 1);
    server.rights.insert("ZORV", 1);
    main.currOwner = "VUZODI";
    for (const QString user : {"UTIL", "ZORV"}) {
        const auto dialog = mainDialog();
        fill(*dialog, {user});
        dialog->btConnect->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    EXPECT_EQ(main.currOwner, "VUZODI");
}

TEST_F(LogonTest, ZorvUtilKeepsItsOwnPassword)
{
    main.connPassword = "OTHER";
    const auto dialog = mainDialog();
    fill(*dialog, {"zorv_util", "secret"});
    dialog->btConnect->click();
    EXPECT_EQ(main.connPasswordUtil, "secret");
    EXPECT_EQ(main.connPassword, "OTHER");
    // The next dialog offers ZORV_UTIL's password for ZORV_UTIL.
    EXPECT_EQ(mainDialog()->edPassword->text(), "secret");
}

TEST_F(LogonTest, SysdbaLogsOnAsSys)
{
    const auto dialog = mainDialog();
    fill(*dialog, {"SYS", "SECRET", "DEMO", true});
    dialog->btConnect->click();
    ASSERT_TRUE(main.osOracle->Connected());
    EXPECT_EQ(main.osOracle->ConnectAs(), cmSysDBA);
    EXPECT_EQ(main.osOracle->SessionUser(), "SYS");

    // A SYSDBA logon of another user still needs its rights.
    const auto refused = mainDialog();
    fill(*refused, {"USER1", "SECRET", "DEMO", true});
    refused->btConnect->click();
    EXPECT_EQ(dialogs.texts(),
              QStringList({"ACCESS DENIED " + kCrLf2 + "Uporabnik USER1 nima pravice za dostop."}));
}

TEST_F(LogonTest, SaveStoresTheLogonAndTheScrambledPassword)
{
    main.connUser = "PREVIOUS";
    const auto dialog = mainDialog();
    fill(*dialog, {"Admin", "secret", "DEMO", false, true});
    dialog->btConnect->click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);

    const win::IniFile ini(monitorIniPath());
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_USER"), "Admin");
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_SERVER"), "DEMO");
    const QString stored = ini.readString("BAZA_DEMO", "Admin");
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains("SECRET", Qt::CaseInsensitive));
    EXPECT_EQ(TKript::vzemiGeslo("DEMO", "ADMIN"), "SECRET");
}

TEST_F(LogonTest, WithoutSaveNothingIsStored)
{
    const auto dialog = mainDialog();
    fill(*dialog, {"ADMIN"});
    dialog->btConnect->click();
    EXPECT_FALSE(QFile::exists(monitorIniPath()));
}

TEST_F(LogonTest, OffersTheDriversAliasesAndTheLastDatabase)
{
    EXPECT_EQ(mainDialog()->cbDatabases->currentText(), "DEMO");
    main.connServer = "test";
    const auto dialog = mainDialog();
    QStringList offered;
    for (int i = 0; i < dialog->cbDatabases->count(); ++i)
        offered << dialog->cbDatabases->itemText(i);
    EXPECT_EQ(offered, QStringList({"DEMO", "TEST"}));
    EXPECT_EQ(dialog->cbDatabases->currentText(), "TEST");
    EXPECT_FALSE(dialog->cbDatabases->isEditable());
}

TEST_F(LogonTest, TheAliasIsTranslatedThroughTnsnames)
{
    QFile tnsnames(QDir(main.currZORVANTDir).filePath("tnsnames.ini"));
    ASSERT_TRUE(tnsnames.open(QIODevice::WriteOnly));
    tnsnames.write("[ALIAS]\nTEST=DEMO\n");
    tnsnames.close();
    const auto dialog = mainDialog();
    fill(*dialog, {"ADMIN", "SECRET", "TEST"});
    dialog->btConnect->click();
    ASSERT_TRUE(main.osOracle->Connected());
    EXPECT_EQ(main.osOracle->LogonDatabase(), "DEMO");
    EXPECT_EQ(main.connServer, "TEST");

    // An alias the file does not name is its own connect string.
    main.currZORVANTDir = QDir::tempPath() + "/no such folder/";
    const auto direct = mainDialog();
    fill(*direct, {"ADMIN", "SECRET", "DEMO"});
    direct->btConnect->click();
    EXPECT_EQ(main.osOracle->LogonDatabase(), "DEMO");
}

TEST_F(LogonTest, SlovenianCaptionsAndRefusal)
{
    main.currLanguage = "SLO";
    const auto dialog = mainDialog();
    EXPECT_EQ(dialog->windowTitle(), "Connect");
    EXPECT_EQ(dialog->laUser->text(), "Uporabnik:");
    EXPECT_EQ(dialog->laPassword->text(), "Geslo:");
    EXPECT_EQ(dialog->laDatabase->text(), "Baza:");
    EXPECT_EQ(dialog->btConnect->text(), "Prijava");
    EXPECT_EQ(dialog->btExit->text(), "Izhod");
    EXPECT_EQ(dialog->cbConnect->text(), "Shrani:");
    EXPECT_EQ(dialog->cbSysdba->text(), "Sysdba");
    fill(*dialog, {"USER1"});
    dialog->btConnect->click();
    EXPECT_EQ(dialogs.texts(),
              QStringList({"NEDOVOLJEN DOSTOP " + kCrLf2 + "Uporabnik USER1 nima pravice za dostop."}));

    main.currLanguage = "ANG";
    const auto english = mainDialog();
    EXPECT_EQ(english->laUser->text(), "User:");
    EXPECT_EQ(english->btConnect->text(), "&Connect");
    EXPECT_EQ(english->cbConnect->text(), "Save ");
    EXPECT_EQ(english->edPassword->echoMode(), QLineEdit::Password);
}

TEST_F(LogonTest, AWorksheetLogonIsCheckedOnItsOwnDatabase)
{
    queueLogon(dialogs, {"ADMIN"});
    main.tbConnectClick();
    ASSERT_TRUE(main.osOracle->Connected());
    const QString frameTitle = main.windowTitle();
    main.currOwner.clear();

    TestWorkSheet workSheet;
    workSheet.setWorkStevec(3);
    TOracleSession session(nullptr, "ORA_TMP1");
    const auto logOnWorkSheet = [&](const Logon& logon) {
        TfmConnect dialog(&main);
        dialog.doaOracle = &session;
        dialog.connForm = &workSheet;
        dialog.FormActivate();
        fill(dialog, logon);
        dialog.btConnect->click();
        return dialog.result() == QDialog::Accepted;
    };

    // TEST has no rights table: the main session's database does not vouch for it.
    DialogRecorder refusals;
    EXPECT_FALSE(logOnWorkSheet({"ADMIN", "SECRET", "TEST"}));
    EXPECT_EQ(refusals.texts(),
              QStringList({"ACCESS DENIED " + kCrLf2 + "ORA-00942: table or view does not exist"}));
    EXPECT_FALSE(session.Connected());

    EXPECT_TRUE(logOnWorkSheet({"ZARN", "SECRET", "TEST"}));
    EXPECT_EQ(session.LogonUser(), "ZARN");
    EXPECT_EQ(workSheet.windowTitle(), "WorkSheet 3  (ZARN@TEST)");
    EXPECT_EQ(main.connUser, "ADMIN");
    EXPECT_EQ(main.connServer, "DEMO");
    EXPECT_EQ(main.windowTitle(), frameTitle);
    EXPECT_EQ(main.currOwner, "ZARN");
}

TEST_F(LogonTest, ExitEndsTheProgramOnlyForTheMainSession)
{
    TestWorkSheet workSheet;
    TOracleSession session(nullptr, "ORA_TMP1");
    TfmConnect forWorkSheet(&main);
    forWorkSheet.doaOracle = &session;
    forWorkSheet.connForm = &workSheet;
    forWorkSheet.btExit->click();
    EXPECT_FALSE(forWorkSheet.programExitRequested());
    EXPECT_FALSE(main.isClosed());

    dialogs.queue([](const DialogRequest& request) -> std::optional<DialogAnswer> {
        qobject_cast<TfmConnect*>(request.window.data())->btExit->click();
        return DialogAnswer{mrCancel, {}};
    });
    main.tbConnectClick();
    EXPECT_TRUE(main.isClosed());
    EXPECT_EQ(dialogs.texts(), QStringList({"Connect"})); // no probe message after Exit
}

TEST_F(LogonTest, TheDictionaryProbeEndsTheProgramWithoutTheRight)
{
    server.denyDictionary("NODICT");
    queueLogon(dialogs, {"NODICT"});
    main.tbConnectClick();
    EXPECT_EQ(dialogs.texts(), QStringList({"Connect", main.nizMissingRights}));
    EXPECT_TRUE(main.isClosed());
}

TEST_F(LogonTest, AnAbandonedLogonEndsTheProgram)
{
    queueLogon(dialogs, {"USER1"});
    main.FormActivate();
    EXPECT_EQ(dialogs.texts(),
              QStringList({"Connect", "ACCESS DENIED " + kCrLf2 + "Uporabnik USER1 nima pravice za dostop.",
                           main.nizMissingRights}));
    EXPECT_TRUE(main.isClosed());
}

TEST_F(LogonTest, AnUnattendedLogonPressesConnectByItself)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qEnvironmentVariable("ZORV_HOME"));
    main.connUser = "ADMIN";
    main.connPassword = "SECRET";
    main.connServer = "DEMO";
    main.pAutoG = true;
    main.bHaveToSaveLoginData = true;
    dialogs.queue([](const DialogRequest& request) -> std::optional<DialogAnswer> {
        auto* dialog = qobject_cast<TfmConnect*>(request.window.data());
        EXPECT_TRUE(dialog->tiAuto->isActive());
        EXPECT_EQ(dialog->tiAuto->interval(), 1000);
        EXPECT_FALSE(dialog->cbConnect->isEnabled());
        EXPECT_TRUE(dialog->aiSaveLoginData());
        // The dialog runs for real until its timer has connected; it is given up after 5 s.
        QTimer::singleShot(5000, dialog, [dialog] { dialog->done(mrCancel); });
        return std::nullopt;
    });
    main.tbConnectClick();
    EXPECT_TRUE(main.osOracle->Connected());
    EXPECT_FALSE(main.pAutoG);
    EXPECT_FALSE(main.bHaveToSaveLoginData);

    QSettings store("XRBZorvant", "Zorv_Sql");
    store.beginGroup("LoginData");
    EXPECT_EQ(store.value("Alias").toString(), "DEMO");
    EXPECT_EQ(TKript::ADDecryptString(store.value("Username").toString(), savedLogonKey()), "ADMIN");
    EXPECT_EQ(TKript::ADDecryptString(store.value("Password").toString(), savedLogonKey()), "SECRET");
}

TEST_F(LogonTest, AnInteractiveLogonHasNoTimerAndMaySave)
{
    dialogs.queue([](const DialogRequest& request) -> std::optional<DialogAnswer> {
        auto* dialog = qobject_cast<TfmConnect*>(request.window.data());
        EXPECT_FALSE(dialog->tiAuto->isActive());
        EXPECT_TRUE(dialog->cbConnect->isEnabled());
        EXPECT_FALSE(dialog->aiSaveLoginData());
        return DialogAnswer{mrCancel, {}};
    });
    main.tbConnectClick();
    EXPECT_TRUE(main.isClosed());
}

TEST_F(LogonTest, DisconnectAndConnectAgain)
{
    queueLogon(dialogs, {"ADMIN"});
    main.tbConnectClick();
    main.mmDisconnect->trigger();
    EXPECT_FALSE(main.osOracle->Connected());
    EXPECT_FALSE(main.mmWorkSheet->menuAction()->isEnabled());

    // The Connect entry forgets the password before it asks.
    dialogs.queue([](const DialogRequest& request) -> std::optional<DialogAnswer> {
        auto* dialog = qobject_cast<TfmConnect*>(request.window.data());
        dialog->FormActivate();
        EXPECT_EQ(dialog->edUser->text(), "ADMIN");
        EXPECT_EQ(dialog->edPassword->text(), "");
        dialog->edPassword->setText("SECRET");
        dialog->btConnect->click();
        return DialogAnswer{mrOk, {}};
    });
    main.mmConnect->trigger();
    EXPECT_TRUE(main.osOracle->Connected());
    EXPECT_TRUE(main.mmWorkSheet->menuAction()->isEnabled());
}

TEST_F(LogonTest, ActivationReloadsTheMacroFileAndShowsTheCubeEntry)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(qEnvironmentVariable("ZORV_HOME"));
    queueLogon(dialogs, {"ADMIN"});
    main.currCubeCompany = "101";
    main.FormActivate();
    EXPECT_EQ(main.currMacros, "");
    EXPECT_FALSE(main.prvicNaFormi);
    EXPECT_TRUE(main.mmKocka->isVisible());

    QFile macros("ZORV_SQL.MCR");
    ASSERT_TRUE(macros.open(QIODevice::WriteOnly));
    macros.write("/one\nselect 1 from dual\n");
    macros.close();
    main.FormActivate();
    EXPECT_EQ(main.currMacros, "/one\nselect 1 from dual\n");
    QDir::setCurrent(previous);
}

TEST_F(LogonTest, AMultiInstallationDatabaseShowsItsEntries)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(qEnvironmentVariable("ZORV_HOME"));
    QFile list("vecInstalacij");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("DEMO TRUE\n");
    list.close();
    queueLogon(dialogs, {"ADMIN"});
    main.FormActivate();
    // Without the installation table the entries stay hidden.
    EXPECT_FALSE(main.mmInstalationsformoreusers->isVisible());
    EXPECT_FALSE(main.windowTitle().contains("MULTIUSER"));

    server.db->addTable("ZORV_UTIL", "ZORV_INSTALATIONS", {{"USERINDEX", ora::DataType::Number}});
    main.FormActivate();
    EXPECT_TRUE(main.mmInstalationsformoreusers->isVisible());
    EXPECT_TRUE(main.mmMoreInstalationsCrtica->isVisible());
    EXPECT_EQ(main.windowTitle(),
              "PL/SQL Editor  ADMIN@DEMO  Oracle:19.0.0.0.0  (MULTIUSER)" + main.p_verzijaPLSQL);
    QDir::setCurrent(previous);
}

} // namespace
