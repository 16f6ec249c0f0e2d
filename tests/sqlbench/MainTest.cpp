// The main window without a database: settings, language, menus, tool buttons, the window
// picker, reducing the frame and the helpers that need no session.
#include "Main.h"

#include "DialogRecorder.h"
#include "IDialogs.h"
#include "IFileInfo.h"
#include "IniFile.h"
#include "Paths.h"
#include "QtPrint.h"
#include "ShellTestSupport.h"
#include "TOracleSession.h"
#include "TestHome.h"
#include "about.h"
#include "iKript.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

void setting(const char* section, const char* key, const QString& value)
{
    win::IniFile(monitorIniPath()).writeString(section, key, value);
}

QString ownVersionTitle()
{
    return versionTitle(QCoreApplication::applicationFilePath());
}

QRect screenRect()
{
    return QGuiApplication::primaryScreen()->geometry();
}

TEST(Workbench, IsAnMdiFrameTitledWithItsVersion)
{
    auto main = std::make_unique<TfmMain>();
    EXPECT_EQ(fmMain, main.get());
    EXPECT_EQ(main->currLanguage, "ANG");
    EXPECT_NE(main->findChild<QMdiArea*>("mdiArea"), nullptr);
    EXPECT_EQ(main->mainString, "PL/SQL Editor");
    EXPECT_EQ(main->p_verzijaPLSQL, ownVersionTitle());
    EXPECT_TRUE(main->p_verzijaPLSQL.startsWith("     Ver.1.")) << main->p_verzijaPLSQL.toStdString();
    EXPECT_EQ(main->windowTitle(), "PL/SQL Editor    " + ownVersionTitle());
    EXPECT_EQ(main->osOracle->Name(), "osOracle");
    EXPECT_TRUE(main->osOracle->ThreadSafe());
    main.reset();
    EXPECT_EQ(fmMain, nullptr);
}

TEST(Workbench, ReadsItsSettingsWithTheirDefaults)
{
    TfmMain main;
    struct Case
    {
        QString TfmMain::*field;
        const char* value;
    };
    const Case defaults[] = {
        {&TfmMain::currentDateFormat, "DD.MM.YYYY"},
        {&TfmMain::CurrStructureSelected, "D"},
        {&TfmMain::currVerType, "PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY,TRIGGER"},
        {&TfmMain::currForceOCI, "No"},
        {&TfmMain::currLargeRBName, "LARGERB"},
        {&TfmMain::currShrani, "N"},
        {&TfmMain::currDescriptor, ","},
        {&TfmMain::currMacroFile, "ZORV_SQL.MCR"},
        {&TfmMain::currEditPLFont, "Ms Sans Serif"},
        {&TfmMain::currMinimizedMain, "N"},
        {&TfmMain::currShowLogType, "LONG"},
        {&TfmMain::currLoader, "IMP80"},
        {&TfmMain::currLanguage, "ANG"},
        {&TfmMain::currCharset, "EASTEUROPE_CHARSET"},
        {&TfmMain::connUser, ""},
        {&TfmMain::currOwner, ""},
        {&TfmMain::CurrentUserZpl, ""},
    };
    for (const Case& c : defaults)
        EXPECT_EQ(main.*c.field, c.value);
    EXPECT_EQ(main.currCommentsFile, win::programFolder());
    EXPECT_EQ(main.currZORVANTDir, win::programFolder());
    EXPECT_EQ(main.currEditWidth, 0);
    EXPECT_FALSE(main.currUnicode);
    EXPECT_EQ(main.currLargeRB, "0");
    EXPECT_EQ(main.p_newLine, "\r");
}

TEST(Workbench, ReadsItsSettingsFromMonitorIni)
{
    const QString folder = qEnvironmentVariable("ZORV_HOME");
    QFile ini(QDir(folder).filePath("MONITOR.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[PL/SQL]\n"
              "CURR_DIR=/srv/plsql\n"
              "CURR_DATE_FORMAT=DD.MM.RR\n"
              "CURR_USER=admin\n"
              "CURR_SERVER=DEMO\n"
              "CURR_LARGERB=bigrb\n"
              "CURR_OWNER=VUZODI\n"
              "CURR_EDIT_WIDTH=640\n"
              "CURR_EDIT_HEIGHT=480\n"
              "CURR_UNICODE=D\n"
              "CURR_CUBECOMPANY=101\n"
              "CURR_COMMENT_DIR=/srv/comments/\n"
              "VER_LAST=#DEMO/ADMIN/V7_03#\n"
              "[MONITOR]\n"
              "CURR_SHRANI=DDE4\n"
              "[ALIAS]\n"
              "CURR_ZORVANT_DIR=/srv/tns/\n");
    ini.close();
    TfmMain main;
    EXPECT_EQ(main.CurrentEditInitDir, "/srv/plsql");
    EXPECT_EQ(main.TmpCurrentEditInitDir, "/srv/plsql");
    EXPECT_EQ(main.currentDateFormat, "DD.MM.RR");
    EXPECT_EQ(main.connUser, "ADMIN");
    EXPECT_EQ(main.currVerOwner, "admin"); // the key as written
    EXPECT_EQ(main.connServer, "DEMO");
    EXPECT_EQ(main.currLargeRBName, "BIGRB");
    EXPECT_EQ(main.currOwner, "VUZODI");
    EXPECT_EQ(main.currOwnerFile, "VUZODI");
    EXPECT_EQ(main.currEditWidth, 640);
    EXPECT_EQ(main.currEditHeight, 480);
    EXPECT_TRUE(main.currUnicode);
    EXPECT_EQ(main.currCubeCompany, "101");
    EXPECT_EQ(main.currCommentsFile, "/srv/comments/");
    EXPECT_EQ(main.currZORVANTDir, "/srv/tns/");
    EXPECT_EQ(main.currLastVer, "#DEMO/ADMIN/V7_03#");
    EXPECT_EQ(main.currShrani, "DDE4");
    EXPECT_TRUE(main.connPassword.isEmpty()); // stored passwords only with DDE5
}

TEST(Workbench, TakesStoredPasswordsWithDDE5)
{
    TKript::shraniGeslo("DEMO", "ADMIN", "", "admin");
    TKript::shraniGeslo("DEMO", "ZORV_UTIL", "", "zorv_util");
    setting("PL/SQL", "CURR_USER", "Admin");
    setting("PL/SQL", "CURR_SERVER", "demo");
    setting("MONITOR", "CURR_SHRANI", "DDE5");
    TfmMain main;
    EXPECT_EQ(main.connPassword, "ADMIN");
    EXPECT_EQ(main.connPasswordUtil, "ZORV_UTIL");
}

TEST(Workbench, ANonNumericSizeShowsTheErrorAndStartsWithTheDefault)
{
    setting("PL/SQL", "CURR_EDIT_WIDTH", "wide");
    setting("PL/SQL", "CURR_MIN_TOP", "12px");
    setting("PL/SQL", "CURR_LANGUAGE", "SLO");
    setting("PL/SQL", "CURR_CUBECOMPANY", "7");
    DialogRecorder dialogs;
    TfmMain main;
    EXPECT_EQ(dialogs.texts(),
              QStringList({"'12px' is not a valid integer value", "'wide' is not a valid integer value"}));
    EXPECT_EQ(main.currEditWidth, 0);
    EXPECT_EQ(main.currMinTop, screenRect().height() - 110);
    // The rest of the start-up went on.
    EXPECT_EQ(main.currLanguage, "SLO");
    EXPECT_EQ(main.currCubeCompany, "7");
    EXPECT_EQ(main.nizMain, "PL/SQL urejevalnik");
}

TEST(Workbench, ReducedFramePositionDefaultsToTheBottomOfTheScreen)
{
    struct Case
    {
        QString top;
        QString left;
        int expectedTop;
        int expectedLeft; // -1: the rightmost place
    };
    const int height = screenRect().height();
    const Case cases[] = {
        {"0", "0", height - 110, -1},
        {"40", "1", 40, 1},
        {QString::number(height), "100000", height - 110, -1},
    };
    for (const Case& c : cases) {
        setting("PL/SQL", "CURR_MIN_TOP", c.top);
        setting("PL/SQL", "CURR_MIN_LEFT", c.left);
        TfmMain main;
        const int rightmost = screenRect().width() - main.frameGeometry().width() - 35;
        EXPECT_EQ(main.currMinTop, c.expectedTop) << c.top.toStdString();
        EXPECT_EQ(main.currMinLeft, c.expectedLeft < 0 ? rightmost : c.expectedLeft);
    }
}

TEST(Workbench, LanguageTextsFollowTheLanguageSetting)
{
    struct Case
    {
        QString TfmMain::*field;
        const char* english;
        const char* slovenian;
    };
    const Case cases[] = {
        {&TfmMain::nizMain, "PL/SQL Editor", "PL/SQL urejevalnik"},
        {&TfmMain::nizExit, "E&xit", "&Izhod"},
        {&TfmMain::nizRefresh, "&Refresh", "&Osveži"},
        {&TfmMain::nizWrongVerAll, "ALLOVED VERSIONS:", "DOVOLJENE VERZIJE:"},
        {&TfmMain::nizRestricted, "There are non restricted sessions!  Terminate script execution?",
         "Obstajajo nezaželjene prijave! Prekinitev izvajanja skripte?"},
        {&TfmMain::nizMissingRights,
         "CHECK  SELECT ANY DICTIONARY(FROM 10G)  or  SELECT ANY TABLE(TILL 10G)  rights !",
         "Preveri  SELECT ANY DICTIONARY(OD 10G)  ali  SELECT ANY TABLE(DO 10G)  pravico !"},
        {&TfmMain::nizDone, "", "Narejeno."},
    };
    for (const char* language : {"ANG", "SLO", "slo"}) {
        setting("PL/SQL", "CURR_LANGUAGE", language);
        TfmMain main;
        const bool slovenian = QString(language) == "SLO";
        for (const Case& c : cases)
            EXPECT_EQ(main.*c.field, QString::fromUtf8(slovenian ? c.slovenian : c.english)) << language;
        EXPECT_EQ(main.windowTitle(), main.nizMain + "    " + ownVersionTitle());
    }
}

TEST(Workbench, MenusAndHintsSpeakTheLanguage)
{
    struct Case
    {
        QAction* TfmMain::*action;
        const char* english;
        const char* slovenian;
    };
    const Case cases[] = {
        {&TfmMain::mmConnect, "&Connect", "Prijava"},
        {&TfmMain::mmEditPL, "Edit P&L ", "&Urejevalnik"},
        {&TfmMain::mmGrant, "Grant/Revoke rigjts", "Pravice"},
        {&TfmMain::mmActivateLargeRB, "Large RB Online", "Velik RB Online"},
        {&TfmMain::mmRestrictedOff, "Restricted Session OFF", "Sprostitev prijav na Oracle"},
        {&TfmMain::mmSysCheck, "Oracle-view ", "Oracle-pregled"},
        {&TfmMain::mmDolTabel, "Table's length", "Dolžine tabel"},
        {&TfmMain::mmAbout, "About", "Pomoč"},
        {&TfmMain::mmExit, "E&xit", "&Konec"},
    };
    for (const bool slovenian : {false, true}) {
        setting("PL/SQL", "CURR_LANGUAGE", slovenian ? "SLO" : "ANG");
        TfmMain main;
        for (const Case& c : cases)
            EXPECT_EQ((main.*c.action)->text(), QString::fromUtf8(slovenian ? c.slovenian : c.english));
        EXPECT_EQ(main.mmWorkSheet->title(), slovenian ? "P&oizvedbe" : "&WorkSheet");
        EXPECT_EQ(main.mmSystemJobs->title(), slovenian ? "Sistemska opravila" : "System Jobs");
        EXPECT_EQ(main.tbConnect->toolTip(), slovenian ? "Prijava" : "Connect to Database");
        EXPECT_EQ(main.tbWorkSheet->toolTip(), slovenian ? "Poizvedbe" : "Work Sheet");
        // Refreshing tables is offered in English only.
        EXPECT_EQ(main.mmRefreshTables->isVisible(), !slovenian);
    }
}

TEST(Workbench, EntriesOfWindowsNotInThisBuildAreDisabled)
{
    TfmMain main;
    for (QAction* entry :
         {main.mmComments, main.mmMasterDetail, main.mmVersionCheck, main.mmTables, main.mmShowLog, main.mmPipes,
          main.mmCheckTables, main.mmLock, main.mmAudit, main.mmZorvMonitor, main.mmDolTabel, main.tbMasterDetail})
        EXPECT_FALSE(entry->isEnabled()) << entry->objectName().toStdString();
    // What the shell itself does is offered.
    for (QAction* entry : {main.mmSetup, main.ToolButton4, main.mmConnect, main.mmDisconnect, main.mmActivateLargeRB, main.mmRestrictedOn,
                           main.mmRestrictedOff, main.mmShowUnrestricted, main.mmAbout, main.mmExit,
                           main.tbConnect, main.tbMin, main.tbOkna, main.tbExit})
        EXPECT_TRUE(entry->isEnabled()) << entry->objectName().toStdString();
    EXPECT_FALSE(main.mmSQLUtil->isVisible());
    EXPECT_FALSE(main.mmSistemskiParametri->isVisible());
    EXPECT_FALSE(main.mmInstalationsformoreusers->isVisible());
    EXPECT_FALSE(main.mmKocka->isVisible());
}

TEST(Workbench, ToolsFollowTheConnectionAndTheRegisteredWindows)
{
    const RegisteredWindow errors("TfmErrors", "fmErrors");
    const RegisteredWindow blocks("TfmplSQLStru", "fmplSQLStru");
    TfmMain main;
    // Before a logon only the PL/SQL structures button is on.
    EXPECT_TRUE(main.tbPLBlocks->isEnabled());
    EXPECT_FALSE(main.tbErrors->isEnabled());
    EXPECT_FALSE(main.mmStatus->isEnabled());
    main.enableTools(true);
    EXPECT_TRUE(main.tbErrors->isEnabled());
    EXPECT_TRUE(main.mmStatus->isEnabled());
    EXPECT_TRUE(main.mmWorkSheet->menuAction()->isEnabled());
    EXPECT_FALSE(main.tbWorkSheet->isEnabled()); // no worksheet in this build
    EXPECT_FALSE(main.mmEditPL->isEnabled());
    main.enableTools(false);
    EXPECT_FALSE(main.tbErrors->isEnabled());
    EXPECT_FALSE(main.tbPLBlocks->isEnabled());
}

TEST(Workbench, OpensToolWindowsAsChildrenOrModally)
{
    const RegisteredWindow pipes("TfmPipes", "fmPipes");
    const RegisteredWindow script("TfmScript", "fmScript");
    TfmMain main;
    // Stands in for the shell's own settings window.
    const RegisteredWindow setup("TFmSetup", "FmSetup", true);
    ASSERT_TRUE(main.mmPipes->isEnabled());
    main.mmPipes->trigger();
    main.mmPipes->trigger();
    ASSERT_EQ(main.mdiArea->subWindowList().size(), 2);
    EXPECT_EQ(main.mdiArea->subWindowList()[0]->widget()->objectName(), "fmPipes");

    DialogRecorder dialogs;
    main.mmSetup->trigger();
    main.ToolButton4->trigger();
    ASSERT_EQ(dialogs.requests().size(), 2);
    EXPECT_EQ(dialogs.requests()[0].kind, DialogKind::ModalWindow);
    EXPECT_EQ(setup.lastFields.value("autoSave"), true);
    EXPECT_EQ(main.mdiArea->subWindowList().size(), 2);

    main.enableTools(true);
    main.mmExecScript->trigger();
    EXPECT_EQ(script.lastFields.value("p_auto"), false);
}

TEST(Workbench, NumbersItsWorksheets)
{
    const RegisteredWorkSheet workSheets;
    TfmMain main;
    main.enableTools(true);
    main.mmNormal->trigger();
    main.mmNormal->trigger();
    const auto children = main.mdiArea->subWindowList();
    ASSERT_EQ(children.size(), 2);
    auto* second = dynamic_cast<TestWorkSheet*>(children[1]->widget());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->objectName(), "WorkSheet_2");
    EXPECT_EQ(second->WorkStevec, 2);
    EXPECT_EQ(main.workSheetStevec, 2);
}

TEST(Workbench, SessionInTransactionAsksTheWorksheets)
{
    const RegisteredWorkSheet workSheets;
    TfmMain main;
    main.osOracle->SetLogonDatabase("DEMO");
    main.mmNormal->trigger();
    main.mmNormal->trigger();
    auto* first = dynamic_cast<TestWorkSheet*>(main.mdiArea->subWindowList()[0]->widget());
    auto* second = dynamic_cast<TestWorkSheet*>(main.mdiArea->subWindowList()[1]->widget());
    EXPECT_FALSE(main.SessionInTransaction());
    EXPECT_EQ(first->askedAlias, "DEMO");
    second->inTransaction = true;
    EXPECT_TRUE(main.SessionInTransaction());
    // Only windows named as worksheets count.
    second->setObjectName("Scratch");
    EXPECT_FALSE(main.SessionInTransaction());
}

TEST(WindowPicker, OffersTheOpenWindowsOfItsKindAndNew)
{
    const RegisteredWindow errors("TfmErrors", "fmErrors");
    const RegisteredWindow pipes("TfmPipes", "fmPipes");
    TfmMain main;
    main.enableTools(true);
    // None open: the button opens a new window at once.
    main.tbErrors->trigger();
    EXPECT_EQ(errors.made, 1);
    EXPECT_FALSE(main.pmOkna->isVisible());

    main.mmPipes->trigger();
    main.tbErrors->trigger();
    EXPECT_EQ(errors.made, 1);
    const QList<QAction*> offered = main.pmOkna->actions();
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0]->text(), "fmErrors 1");
    EXPECT_EQ(offered[1]->text(), "New");
    main.pmOkna->hide();

    // Picking a minimised window brings it back.
    QMdiSubWindow* child = main.mdiArea->subWindowList()[0];
    child->showMinimized();
    offered[0]->trigger();
    EXPECT_FALSE(child->isMinimized());
    EXPECT_EQ(main.mdiArea->activeSubWindow(), child);

    offered[1]->trigger();
    EXPECT_EQ(errors.made, 2);
}

TEST(WindowPicker, WindowListOffersEveryWindowButTheFrame)
{
    const RegisteredWindow errors("TfmErrors", "fmErrors");
    const RegisteredWindow pipes("TfmPipes", "fmPipes");
    TfmMain main;
    main.tbOkna->trigger();
    EXPECT_TRUE(main.pmOkna->isEmpty());
    main.enableTools(true);
    main.mmStatus->trigger();
    main.mmPipes->trigger();
    main.tbOkna->trigger();
    QStringList offered;
    for (QAction* item : main.pmOkna->actions())
        offered << item->text();
    EXPECT_EQ(offered, QStringList({"fmErrors 1", "fmPipes 1"}));
    main.pmOkna->hide();
}

TEST(Workbench, ReducesToItsToolBarAndRestores)
{
    setting("PL/SQL", "CURR_MIN_TOP", "60");
    setting("PL/SQL", "CURR_MIN_LEFT", "5");
    TfmMain main;
    main.show();
    const int fullHeight = main.height();
    const int pictureHeight = main.paMain->height();
    ASSERT_GT(pictureHeight, 100);

    main.tbMin->trigger();
    EXPECT_TRUE(main.paMain->isHidden());
    EXPECT_EQ(main.height(), fullHeight - pictureHeight + 1);
    EXPECT_EQ(main.pos(), QPoint(5, 60));

    main.tbMin->trigger();
    EXPECT_FALSE(main.paMain->isHidden());
    EXPECT_EQ(main.height(), fullHeight);
    EXPECT_LE(main.frameGeometry().bottom(), screenRect().height());

    // Forced, it reduces also when already reduced.
    main.minimizeMain(true);
    main.minimizeMain(true);
    EXPECT_TRUE(main.paMain->isHidden());
}

TEST(Workbench, StartsReducedWhenSetSo)
{
    setting("PL/SQL", "CURR_MINIMIZED", "D");
    TfmMain main;
    EXPECT_TRUE(main.paMain->isHidden());
}

TEST(Workbench, LockConsoleFollowsTheServerVersion)
{
    const RegisteredWindow newer("TfmLockOra19", "fmLockOra19");
    const RegisteredWindow older("TfmLock", "fmLock");
    TfmMain main;
    ASSERT_TRUE(main.mmLock->isEnabled());

    DialogRecorder dialogs;
    main.mmLock->trigger(); // no logon yet: no version
    EXPECT_EQ(dialogs.texts(), QStringList({"'' is not a valid integer value"}));

    main.ORACLEVersion = "19";
    main.mmLock->trigger();
    main.mmLock->trigger();
    EXPECT_EQ(newer.made, 1);
    EXPECT_EQ(main.FfmLockOra19->objectName(), "fmLockOra19");
    main.ORACLEVersion = "11";
    main.mmLock->trigger();
    EXPECT_EQ(older.made, 1);
    EXPECT_EQ(main.mdiArea->subWindowList().size(), 2);
}

TEST(Workbench, TheCloseTimerEndsTheProgram)
{
    TfmMain main;
    EXPECT_FALSE(main.tiCloseForm->isActive());
    EXPECT_EQ(main.tiCloseForm->interval(), 1000);
    main.tiCloseForm->start();
    main.tiCloseFormTimer();
    EXPECT_FALSE(main.tiCloseForm->isActive());
    EXPECT_TRUE(main.isClosed());
}

TEST(Workbench, ClosingClearsTheSavedLogonWhenTheListAskedForIt)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qEnvironmentVariable("ZORV_HOME"));
    const auto savedUser = [] {
        return QSettings("XRBZorvant", "Zorv_Sql").value("LoginData/Username").toString();
    };
    {
        TfmMain main;
        main.SaveLoginData("ADMIN", "SECRET", "DEMO");
        main.close();
        EXPECT_FALSE(savedUser().isEmpty());
        EXPECT_TRUE(testing_support::isOwnerOnly(QSettings("XRBZorvant", "Zorv_Sql").fileName()));
    }
    TfmMain main;
    main.bClearLoginData = true;
    main.close();
    EXPECT_TRUE(savedUser().isEmpty());
    EXPECT_EQ(QSettings("XRBZorvant", "Zorv_Sql").value("LoginData/Alias").toString(), "");
}

TEST(Workbench, AboutOpensTheAboutBox)
{
    TfmMain main;
    main.mmAbout->trigger();
    auto* about = main.findChild<TfmAbout*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "About PL-SQL Editor");
    about->close();
}

TEST(Workbench, NamedMacrosGoIntoEveryEditorMenu)
{
    TfmMain main;
    main.currMacros =
        "#S\nselect * from \n/Insert\ninsert into :? values ();\n/Count\nselect count(*) from :?\n";
    QWidget firstEditor, secondEditor;
    QMenu first, second;
    QStringList clicked;
    const auto handler = [&clicked](QAction* item) { clicked << item->objectName(); };
    main.preberiMacroTipke(&firstEditor, &first, handler);
    main.currMacros.clear(); // the store is filled once
    main.preberiMacroTipke(&secondEditor, &second, handler);
    for (QMenu* menu : {&first, &second}) {
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_EQ(menu->actions()[0]->text(), "Insert");
        EXPECT_EQ(menu->actions()[1]->objectName(), "Macro2");
    }
    second.actions()[1]->trigger();
    EXPECT_EQ(clicked, QStringList({"Macro2"}));
    EXPECT_EQ(main.mcKeys, "S");
    EXPECT_EQ(main.mcMacro, QStringList({"select * from "}));
    EXPECT_EQ(main.stMacro[1], "select count(*) from :?");
    EXPECT_EQ(main.nrMacros, 2);
    EXPECT_EQ(main.mcUkaz, 1);
}

TEST(Workbench, InsertTemplatesTakeShortClipboardTexts)
{
    TfmMain main;
    QGuiApplication::clipboard()->setText("emp");
    EXPECT_EQ(main.getClipboard(), "emp");
    EXPECT_EQ(main.prepareInsertTemplate(true, "x :?:?"), "\rx empEmp\r");
    QGuiApplication::clipboard()->setText("more than ten");
    EXPECT_EQ(main.getClipboard(), "");
    EXPECT_EQ(main.prepareInsertTemplate(false, "x :?:?"), "x ??");
}

TEST(Workbench, TextHelpersUseTheWindowsState)
{
    TfmMain main;
    main.currUserAsZarn = "VUDO2";
    main.currUserAsVuzodi = "FKVB2";
    EXPECT_EQ(main.zamenjave("grant select on zarn.ka000hed to wmx", "SKRIPTA"),
              "grant select on VUDO2.ka000hed TO GKVB2");
    EXPECT_EQ(main.zamenjave("OWNER VUZODI ", "UKAZ"), "OWNER FKVB2 ");

    DialogRecorder dialogs;
    EXPECT_EQ(main.postaviLiveQuery("select a from t"), "select xxx.a,rowid from t xxx");
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(main.postaviLiveQuery("select a from t group by a"), "select a from t group by a");
    EXPECT_EQ(dialogs.texts(), QStringList({"SQL stavek z GROUP BY ukazom ne morem pretvoriti v LIVE"}));
}

TEST(Workbench, DescriptorSettingGivesTheSeparator)
{
    setting("PL/SQL", "CURR_DESCRIPTOR", "#9");
    TfmMain main;
    EXPECT_EQ(main.pretvoriDescriptor(), "\t");
}

TEST(Workbench, SporociloAsksYesOrNo)
{
    TfmMain main;
    DialogRecorder dialogs;
    dialogs.queue(mrYes);
    dialogs.queue(mrNo);
    EXPECT_TRUE(main.sporocilo("Naprej?"));
    EXPECT_FALSE(main.sporocilo("Naprej?"));
    EXPECT_EQ(dialogs.requests()[0].kind, DialogKind::MessageBox);
    EXPECT_TRUE(dialogs.requests()[0].buttons == TDialogButtons({mbYes, mbNo}));
}

TEST(Workbench, MessageDialogSpeaksTheWorkbenchLanguage)
{
    for (const auto& [language, caption] : {std::pair{"ANG", "&Repeat"}, std::pair{"SLO", "Po&novi"}}) {
        setting("PL/SQL", "CURR_LANGUAGE", language);
        TfmMain main;
        std::unique_ptr<TMessageForm> dialog(CreateMsgDlgForm("Again?", mtConfirmation, {mbRetry, mbCancel}));
        auto* retry = dialog->findChild<QPushButton*>("Retry");
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->text(), QString::fromUtf8(caption));
    }
}

TEST(Workbench, HostsSeveralInstallationsByTheFileInTheCurrentFolder)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(qEnvironmentVariable("ZORV_HOME"));
    TfmMain main;
    EXPECT_FALSE(main.aliJeVecInstacijNaTrenutniInstanci("DEMO"));
    QFile file("vecInstalacij");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PROD2 TRUE\nDEMO false\nDEMO TRUE\nTEST True\n");
    file.close();
    EXPECT_FALSE(main.aliJeVecInstacijNaTrenutniInstanci("prod")); // "PROD2" is another database
    EXPECT_FALSE(main.aliJeVecInstacijNaTrenutniInstanci("DEMO")); // the first matching line counts
    EXPECT_TRUE(main.aliJeVecInstacijNaTrenutniInstanci("TEST"));
    EXPECT_FALSE(main.aliJeVecInstacijNaTrenutniInstanci("OTHER"));

    // A command file "@MU_..." turns on multi-installation mode when the file can be read.
    TfmMain multi({"@MU_deploy.txt"});
    EXPECT_TRUE(multi.currMoreInstall);
    EXPECT_EQ(multi.runParamType, "@MU_deploy.txt");
    EXPECT_TRUE(multi.declRunParam);
    QDir::setCurrent(previous);
}

} // namespace
