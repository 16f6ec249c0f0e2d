// The hosted installations of the demo database: installations 1 and 2 on DEMO, 3 on
// DEMO2, their users, scripts, invalid objects and the repairs after an import.
#include "CThemedDBGrid.h"
#include "ConfiguredPasswords.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "DemoDatabases.h"
#include "DemoWindowFixture.h"
#include "ShownTexts.h"
#include "MoreUsers.h"
#include "QtPrint.h"
#include "Script.h"
#include "TOracleDataSet.h"
#include "TestHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

class TfmMoreUsersTest : public DemoWindowTest
{
protected:
    std::unique_ptr<TfmMoreUsers> open()
    {
        auto window = std::make_unique<TfmMoreUsers>();
        window->show();
        return window;
    }

    static QStringList values(TOracleDataSet& dataSet, const char* field)
    {
        QStringList result;
        // A closed data set gives the same empty list as one without rows.
        if (!dataSet.Active()) return result;
        // Reading moves the cursor, and other lists of the window follow it, so the record number
        // is kept and restored. It is not above 0 when there is no row to go back to.
        const int at = dataSet.RecNo();
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            result << dataSet.FieldByName(QString::fromLatin1(field)).AsString();
        if (at > 0) dataSet.SetRecNo(at);
        return result;
    }

    // Moves an installation list to the installation.
    static void pick(TOracleDataSet& installations, int index)
    {
        // Returns from inside the loop with the cursor on the match, which is the row the window's
        // detail lists and buttons then work with. FAIL() ends only this helper, not the calling
        // test.
        for (installations.First(); !installations.Eof(); installations.Next())
            if (installations.FieldByName("USERINDEX").AsInteger() == index) return;
        FAIL() << "no installation " << index;
    }

    // The first value of the first row, or an empty string when the query gives no rows.
    QString one(const QString& query) { return column("SYS", query).value(0); }
};

} // namespace

TEST_F(TfmMoreUsersTest, OpensOnTheExecutedScriptsAndTakesTheFirstInstallationsCredentials)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Več uporabnikov-hosting");
    EXPECT_EQ(w->pcMU->currentWidget(), w->tsIzvedene);
    EXPECT_EQ(values(*w->quInstal, "USERNAME"), QStringList({"VUDO1", "VUDO2", "VUDO3"}));
    // Opening the window already changes main: the first installation's users and passwords become
    // the current ones.
    EXPECT_EQ(main->currUserAsZarn, "VUDO1");
    EXPECT_EQ(main->currPassAsVuzodi, "fkvb1");
    EXPECT_EQ(w->laLastnik->text(), "VUDO1");
    // The passwords stay out of the grids.
    for (TOracleDataSet* installations : {w->quInstal, w->quInst})
        EXPECT_FALSE(installations->FieldByName("PASS_ZARN").Visible());
    // The edit field does show the password column, but masked.
    EXPECT_EQ(w->dbePassZarn->echoMode(), QLineEdit::Password);
    // The period begins with the last day scripts were run by an owner: ZARN's V7_02.
    EXPECT_EQ(w->eddatumOD->text(), one("select to_char(trunc(sysdate) - 12) from dual"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();

    // The menu entry opens a window of its own on every use.
    main->mmInstalationsformoreusers->trigger();
    main->mmInstalationsformoreusers->trigger();
    // Two entries for two triggers. The window from open() is not among them, as it was not placed
    // in the MDI area.
    EXPECT_EQ(main->mdiArea->findChildren<TfmMoreUsers*>().size(), 2);
}

// Follows one installation from insert to deletion. Each step builds on the rows and database
// users of the step before, so the order cannot be changed.
TEST_F(TfmMoreUsersTest, AnInstallationIsAddedWithItsUsersAndRightsAndDeleted)
{
    // New database users get this password, so it must be stored before any of them is made.
    ConfiguredPasswords::storeFirstUserPassword(QStringLiteral("prvo1"));
    auto w = open();
    w->pcMU->setCurrentWidget(w->tsInstalacije);
    w->DBNavigator1->BtnClick(nbInsert);
    EXPECT_EQ(w->trenStateUser, "INSERT");
    TOracleDataSet& row = *w->quInstal;
    // The demo has installations 1 to 3, so the next index is 4, and the proposed names are built
    // from it: VUDO4 and FKVB4.
    EXPECT_EQ(row.FieldByName("USERINDEX").AsString(), "4");
    EXPECT_EQ(row.FieldByName("USERNAME").AsString(), "VUDO4");
    EXPECT_EQ(row.FieldByName("USER_ZARN").AsString(), "VUDO4");
    EXPECT_EQ(row.FieldByName("USER_VUZODI").AsString(), "FKVB4");
    EXPECT_EQ(row.FieldByName("INSTANCE").AsString(), "DEMO2") << "the greatest instance";
    // Replaces the proposed DEMO2, because the logons tried further down go to DEMO.
    row.FieldByName("INSTANCE").SetAsString("DEMO");
    row.FieldByName("FULLNAME").SetAsString("Demo hosting 4");
    row.FieldByName("PASS_ZARN").SetAsString("vudo4");
    // Without a password the VUZODI substitute is not made; the group step still runs and
    // cannot log on as it.
    w->DBNavigator1->BtnClick(nbPost);
    EXPECT_EQ(w->trenStateUser, "NONE");
    EXPECT_EQ(messages(), QStringList{"Neuspešna prijava na instanco:DEMO  uporabnik:FKVB4"});
    // Of the two substitutes only the one with a password exists.
    EXPECT_EQ(column("SYS", "select username from all_users where username in ('VUDO4', 'FKVB4')"),
              QStringList{"VUDO4"});
    EXPECT_EQ(column("SYS", "select granted_role from dba_role_privs where grantee = 'VUDO4' order by 1"),
              QStringList({"CONNECT", "DBA", "GKVB4", "WMX"}));
    // Privileges granted directly to the user, apart from those that come with the four roles.
    EXPECT_EQ(one("select count(*) from dba_sys_privs where grantee = 'VUDO4'"), "9");
    // Remembered so that the edits below can be shown to add no message.
    const int shown = messages().size();

    // A password change alters only that substitute.
    row.Edit();
    EXPECT_EQ(w->trenStateUser, "EDIT");
    // First an edit that leaves the password alone, then one that changes nothing else.
    row.FieldByName("FULLNAME").SetAsString("Hosting 4");
    w->DBNavigator1->BtnClick(nbPost);
    row.Edit();
    row.FieldByName("PASS_ZARN").SetAsString("novo4");
    w->DBNavigator1->BtnClick(nbPost);
    // sql() returns the error text, or an empty string on success; here the logon with the earlier
    // password has to fail.
    EXPECT_NE(sql("VUDO4", "select 1 from dual"), "") << "the old password is gone";
    EXPECT_EQ(DemoDatabases::tryStatement("DEMO", "VUDO4", "novo4", "select 1 from dual"), "");
    // The insert brought a failed logon for FKVB4. An unchanged count shows that the two edits did
    // not bring it again.
    EXPECT_EQ(messages().size(), shown) << messages().join(" | ").toStdString();

    // Users of the new installation.
    w->pcMU->setCurrentWidget(w->tsUporabniki);
    // The users shown and inserted below belong to the installation that quInst stands on.
    pick(*w->quInst, 4);
    w->DBNavigator2->BtnClick(nbInsert);
    // Typed in lower case; both the row and the database user come out as I4U9.
    w->quInstUpor->FieldByName("USERNAME").SetAsString("i4u9");
    w->DBNavigator2->BtnClick(nbPost);
    EXPECT_EQ(values(*w->quInstUpor, "USERNAME"), QStringList{"I4U9"});
    EXPECT_EQ(one("select username from all_users where username = 'I4U9'"), "I4U9");
    // Logging on shows that the account was made with the stored first password.
    EXPECT_EQ(DemoDatabases::tryStatement("DEMO", "I4U9", "prvo1", "select 1 from dual"), "");

    // Without the first password the row is kept but no database user is made.
    ConfiguredPasswords::storeFirstUserPassword({});
    w->DBNavigator2->BtnClick(nbInsert);
    w->quInstUpor->FieldByName("USERNAME").SetAsString("I4U8");
    w->DBNavigator2->BtnClick(nbPost);
    // The post itself succeeds and the message only reports the user that was not made, so the
    // next two checks find the row without its account.
    EXPECT_TRUE(messages().last().startsWith("Začetno geslo novih uporabnikov ni nastavljeno"));
    EXPECT_EQ(values(*w->quInstUpor, "USERNAME"), QStringList({"I4U8", "I4U9"}));
    EXPECT_EQ(one("select count(*) from all_users where username = 'I4U8'"), "0");

    w->DBNavigator2->BtnClick(nbInsert);
    // I1U1 belongs to installation 1. A user name may appear only once across the installations,
    // not just within one.
    w->quInstUpor->FieldByName("USERNAME").SetAsString("I1U1");
    w->DBNavigator2->BtnClick(nbPost);
    EXPECT_EQ(messages().last(), "Izbrani uporabnik že obstaja ! Index: 4  I1U1");
    EXPECT_EQ(w->quInstUpor->FieldByName("USERNAME").AsString(), "");
    // The refused post empties the name and leaves the row in insert mode, so it has to be
    // cancelled before moving on.
    w->quInstUpor->Cancel();
    // The refused insert neither moved the user to installation 4 nor added a second row.
    EXPECT_EQ(column("SYS", "select userindex from zorv_util.zorv_inst_users where username = 'I1U1'"),
              QStringList{"1"});

    // Deleting the installation drops its users and removes its rows.
    sql("ZORV_UTIL", "insert into zorv_util.zorv_exs (script_name, script_counter, script_stat, script_owner, "
                     "script_date) values ('V9_99', 1, 'X', 'VUDO4', sysdate)");
    w->pcMU->setCurrentWidget(w->tsInstalacije);
    pick(row, 4);
    // The answer must be queued before the click, because the question is asked during it.
    dialogs->queue(mrYes);
    w->brBrisanje->click();
    EXPECT_EQ(values(*w->quInstal, "USERNAME"), QStringList({"VUDO1", "VUDO2", "VUDO3"}));
    // Gone in three places: the database user, the installation's user rows and the script rows of
    // its owner.
    EXPECT_EQ(one("select count(*) from all_users where username = 'I4U9'"), "0");
    EXPECT_EQ(one("select count(*) from zorv_util.zorv_inst_users where userindex = 4"), "0");
    EXPECT_EQ(one("select count(*) from zorv_util.zorv_exs where script_owner = 'VUDO4'"), "0");
    EXPECT_EQ(one("select count(*) from all_users where username = 'VUDO4'"), "1") << "the substitutes stay";
}

TEST_F(TfmMoreUsersTest, ARefusedSubstituteIsShownWithoutItsPassword)
{
    auto w = open();
    w->pcMU->setCurrentWidget(w->tsInstalacije);
    w->DBNavigator1->BtnClick(nbInsert);
    TOracleDataSet& row = *w->quInstal;
    row.FieldByName("INSTANCE").SetAsString("DEMO");
    // VUDO1 exists already, so the database refuses CREATE USER and the window reports the failed
    // statement.
    row.FieldByName("USER_ZARN").SetAsString("VUDO1");
    row.FieldByName("PASS_ZARN").SetAsString("Skrito5");
    w->DBNavigator1->BtnClick(nbPost);
    const QString shown = messages().join('\n');
    // The statement is shown with * in place of the password.
    EXPECT_TRUE(shown.contains("NAPAKA: CREATE USER VUDO1 IDENTIFIED BY * default tablespace")) << shown.toStdString();
    // Looks through the joined text of the messages, so the password may not appear in any of
    // them.
    EXPECT_FALSE(shown.contains("Skrito5")) << shown.toStdString();
}

TEST_F(TfmMoreUsersTest, UsersAreCopiedFromTheRightsTableOnceAndGetTheGroupsRights)
{
    ConfiguredPasswords::storeFirstUserPassword(QStringLiteral("prvo1"));
    // Takes the role from a user who is already listed, so that the rights button has something to
    // restore besides the new user's rights.
    sql("SYS", "revoke GKVB1 from I1U1");
    auto w = open();
    w->pcMU->setCurrentWidget(w->tsUporabniki);
    pick(*w->quInst, 1);
    EXPECT_EQ(values(*w->quInstUpor, "USERNAME"), QStringList({"I1ADMIN", "I1U1"}));
    w->btPrepisi->click();
    // I1U2 stood in the rights table but not in the list. ZARN stands in that table as well, as
    // the next check shows, and is not copied.
    EXPECT_EQ(values(*w->quInstUpor, "USERNAME"), QStringList({"I1ADMIN", "I1U1", "I1U2"}));
    EXPECT_EQ(column("VUDO1", "select username from zsec_users order by 1"),
              QStringList({"I1ADMIN", "I1U1", "I1U2", "ZARN"}));
    // Copying also makes the database user, with the first password.
    EXPECT_EQ(DemoDatabases::tryStatement("DEMO", "I1U2", "prvo1", "select 1 from dual"), "");
    w->btPrepisi->click();
    EXPECT_EQ(values(*w->quInstUpor, "USERNAME"), QStringList({"I1ADMIN", "I1U1", "I1U2"})) << "nothing new";

    w->BtPravice->click();
    EXPECT_EQ(messages().last(), "PRAVICE nastavljene") << messages().join(" | ").toStdString();
    // I1U1 has the role again after the revoke above, and the copied I1U2 has it too.
    EXPECT_EQ(column("SYS", "select grantee from dba_role_privs where granted_role = 'GKVB1' and grantee like 'I1%' "
                            "order by 1"),
              QStringList({"I1ADMIN", "I1U1", "I1U2"}));
    // The group gets EXECUTE on the owner's code; for the table the next check only asks for some
    // right, not for a particular one.
    EXPECT_EQ(one("select privilege from dba_tab_privs where grantee = 'GKVB1' and owner = 'VUDO1' and "
                  "table_name = 'GETSEQUENCE'"),
              "EXECUTE");
    EXPECT_NE(one("select count(*) from dba_tab_privs where grantee = 'GKVB1' and table_name = 'KA000HED'"), "0");
}

TEST_F(TfmMoreUsersTest, RightsAreNotCalledSetWhenTheInstallationsLogonIsRefused)
{
    // The VUZODI substitute's password no longer matches the installation's row.
    sql("SYS", "alter user FKVB1 identified by changed");
    auto w = open();
    w->pcMU->setCurrentWidget(w->tsUporabniki);
    pick(*w->quInst, 1);
    // The click raises the logon error for the row's outdated password; the closing message would
    // wrongly report success.
    w->BtPravice->click();
    const QString shown = messages().join(" | ");
    EXPECT_TRUE(shown.contains("Neuspešna prijava na instanco:DEMO  uporabnik:FKVB1")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("PRAVICE nastavljene")) << shown.toStdString();
}

TEST_F(TfmMoreUsersTest, ListsExecutedAndMissingScriptsAndOpensOneInTheRunner)
{
    auto w = open();
    // Since V7_02 (twelve days ago) only ZARN ran scripts: no installation has a row.
    EXPECT_EQ(values(*w->quSkripte, "SCRIPT_NAME"), QStringList{"V7_02"});
    EXPECT_EQ(values(*w->quIzvInst, "USERNAME"), QStringList{});

    // 56 days back is far enough to bring in V7_01 with the installations' own rows.
    w->eddatumOD->setText(one("select to_char(trunc(sysdate) - 56) from dual"));
    w->btOsvezi->click();
    EXPECT_EQ(values(*w->quSkripte, "SCRIPT_NAME"), QStringList({"V7_01", "V7_02"}));
    EXPECT_EQ(values(*w->quIzvInst, "USERNAME"), QStringList{"VUDO2"}) << "the one with a failed row";
    // The row with the error is the one with counter 4, and its error text fills dbmErr.
    EXPECT_EQ(values(*w->quIzvSkripte, "SCRIPT_COUNTER"), QStringList{"4"});
    EXPECT_TRUE(w->dbmErr->toPlainText().startsWith("ORA-00904")) << w->dbmErr->toPlainText().toStdString();
    // Adds the scripts that ran without error, which brings in VUDO1 beside VUDO2.
    w->cbIzvedeno->setChecked(true);
    w->cbZap->setEditText("UPORABNIK");
    w->btOsvezi->click();
    EXPECT_EQ(values(*w->quIzvInst, "USERNAME"), QStringList({"VUDO1", "VUDO2"}));
    // With the three status boxes off there is no status left to match, so the list comes out
    // empty rather than unfiltered.
    for (QCheckBox* box : {w->cbIzvedeno, w->cbZNapakami, w->cbNeizvedeno})
        box->setChecked(false);
    w->btOsvezi->click();
    EXPECT_TRUE(values(*w->quIzvInst, "USERNAME").isEmpty()) << "no status matches an empty text";

    // Missing: installation 3 ran nothing, so it misses both scripts.
    w->rbManjkajoce->setChecked(true);
    // The list changes without btOsvezi: switching to the missing scripts reloads it.
    EXPECT_EQ(values(*w->quIzvInst, "USERNAME"), QStringList({"VUDO1", "VUDO2", "VUDO3"}));
    EXPECT_FALSE(w->dbmCont->isVisible());
    pick(*w->quIzvInst, 3);
    EXPECT_EQ(values(*w->quIzvSkripte, "SCRIPT_NAME"), QStringList({"V7_01", "V7_02"}));
    // VUDO1 ran V7_01, so only V7_02 is missing there.
    pick(*w->quIzvInst, 1);
    EXPECT_EQ(values(*w->quIzvSkripte, "SCRIPT_NAME"), QStringList{"V7_02"});

    w->dbgNapake->setFocus();
    // The signal is sent directly for the first row, which holds V7_02 after the pick above. The
    // runner must open on that same script.
    emit w->dbgNapake->doubleClicked(w->dbgNapake->model()->index(0, 0));
    auto* runner = main->mdiArea->findChild<TfmScript*>();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->cbAllScripts->currentText(), "V7_02");
    EXPECT_FALSE(runner->p_auto);

    w->cbZap->setEditText("NAPAKA");
    w->btOsvezi->click();
    EXPECT_FALSE(messages().isEmpty()) << "an unknown sort key leaves the query without its column";
}

// Deleting works on what the filters describe, so the untouched filters must not clear the whole
// table.
TEST_F(TfmMoreUsersTest, DeletesTheScriptRowsTheFilterKeeps)
{
    auto w = open();
    w->pcMU->setCurrentWidget(w->tsBrisi);
    // Before any filter is set the page lists each script name once, however many rows it has.
    EXPECT_EQ(w->lbBrisi->count(), one("select count(distinct script_name) from zorv_util.zorv_exs").toInt());
    const QString rows = one("select count(*) from zorv_util.zorv_exs");
    w->btBrisanjeSkript->click();
    EXPECT_TRUE(dialogs->requests().isEmpty()) << "all filters at % ask nothing";
    // The click changed nothing, in addition to asking nothing.
    EXPECT_EQ(one("select count(*) from zorv_util.zorv_exs"), rows);

    w->edManjse->setText("V7_01");
    // setText() does not send editingFinished, so it is emitted here; its handler fills edEnaka
    // with "V%".
    emit w->edManjse->editingFinished();
    EXPECT_EQ(w->edEnaka->text(), "V%");
    // Without a % this still matches V7_01, so the text counts as the beginning of a name. V7_02
    // begins the same way and is kept out by edManjse, whose limit V7_01 is itself included.
    w->edEnaka->setText("V7_0");
    w->btPrikazi->click();
    QStringList shown;
    for (int i = 0; i < w->lbBrisi->count(); ++i)
        shown << w->lbBrisi->item(i)->text();
    EXPECT_EQ(shown, QStringList{"V7_01"});
    const QString v701 = one("select count(*) from zorv_util.zorv_exs where script_name = 'V7_01'");
    // The same click is tried with No and then with Yes; only the second answer may remove rows.
    dialogs->queue(mrNo);
    w->btBrisanjeSkript->click();
    EXPECT_EQ(one("select count(*) from zorv_util.zorv_exs where script_name = 'V7_01'"), v701);
    dialogs->queue(mrYes);
    w->btBrisanjeSkript->click();
    EXPECT_EQ(messages().last(), "Skripte so brisane");
    EXPECT_EQ(one("select count(*) from zorv_util.zorv_exs where script_name = 'V7_01'"), "0");
    EXPECT_NE(one("select count(*) from zorv_util.zorv_exs where script_name = 'V7_02'"), "0");
    // After the deletion the filter is back at %, where the button does nothing.
    EXPECT_EQ(w->edEnaka->text(), "%");
}

namespace {

// Objects of VUDO1 left invalid by a table that was dropped and made again.
const char* const kBrokenByTable[] = {
    "create table t_tmp (a number, b varchar2(10))",
    "create view v_tmp as select a, b from t_tmp",
    "create or replace procedure p_tmp is n number; begin select count(*) into n from t_tmp; end;",
    "create or replace package pck_tmp is procedure x; end;",
    "create or replace package body pck_tmp is procedure x is n number; begin select count(*) into n from t_tmp; "
    "end; end;",
    "drop table t_tmp",
    "create table t_tmp (a number, b varchar2(10))"};

} // namespace

// PRC_BROKEN is invalid in the demo from the start and stays so after recompiling, so it shows
// that a hopeless object does not keep the others from being repaired.
TEST_F(TfmMoreUsersTest, RecompilesTheInvalidObjectsOfAnOwner)
{
    // Oracle marks the view, the procedure and the package body invalid when the table is dropped;
    // making it again does not in itself compile them.
    for (const char* statement : kBrokenByTable)
        ASSERT_EQ(sql("VUDO1", statement), "") << statement;
    const QString invalid = "select object_name from all_objects where owner = 'VUDO1' and status = 'INVALID' "
                            "order by 1";
    // PRC_BROKEN comes before P_TMP because "R" sorts before the underscore.
    ASSERT_EQ(column("SYS", invalid), QStringList({"PCK_TMP", "PRC_BROKEN", "P_TMP", "V_TMP"}));
    auto w = open();
    w->pcMU->setCurrentWidget(w->tsNapake);
    EXPECT_TRUE(values(*w->quLastniki, "OWNER").contains("VUDO1"));
    // Leaves the cursor on VUDO1, since quNapake lists the objects of the current owner.
    for (w->quLastniki->First(); w->quLastniki->FieldByName("OWNER").AsString() != "VUDO1";)
        w->quLastniki->Next();
    EXPECT_EQ(values(*w->quNapake, "OBJECT_NAME"), QStringList({"PCK_TMP", "PRC_BROKEN", "P_TMP", "V_TMP"}))
        << "the body first, then the others by type";
    w->btPrevediNapake->click();
    EXPECT_EQ(column("SYS", invalid), QStringList{"PRC_BROKEN"});
    EXPECT_EQ(values(*w->quNapake, "OBJECT_NAME"), QStringList{"PRC_BROKEN"});
    EXPECT_FALSE(values(*w->quNapakeVrstice, "TEXT").isEmpty()) << "its compile errors";
}

TEST_F(TfmMoreUsersTest, TheErrorsPageShowsItsCountsAndMessagesWhole)
{
    auto w = open();
    w->pcMU->setCurrentWidget(w->tsNapake);
    // Lets pending layout work finish before the texts are measured against their columns.
    QCoreApplication::processEvents();
    for (TThemedDBGrid* grid : {w->dbgLastniki, w->dbgNapakeObj, w->dbgNapakeVrstice}) {
        // An empty grid has no cut texts and would pass the next check without showing anything.
        ASSERT_GT(grid->model()->rowCount(), 0) << grid->objectName().toStdString();
        EXPECT_EQ(testing_support::cutTexts(*grid), QStringList()) << grid->objectName().toStdString();
    }
}

TEST_F(TfmMoreUsersTest, RebuildsTheInvalidObjectsOfAnInstallationAsTheirOwner)
{
    // This procedure cannot be compiled, and the run ends at its first failing statement, so it
    // has to go for the run to reach the end.
    ASSERT_EQ(sql("VUDO1", "drop procedure prc_broken"), "");
    for (const char* statement : kBrokenByTable)
        ASSERT_EQ(sql("VUDO1", statement), "") << statement;
    auto w = open();
    w->pcMU->setCurrentWidget(w->tsInvalidni);
    pick(*w->quInst, 1);
    EXPECT_EQ(values(*w->quInvalidni, "OBJECT_NAME"), QStringList({"PCK_TMP", "P_TMP", "V_TMP"}));
    // The last object is the view, whose text is shown in meProcedura.
    w->quInvalidni->Last();
    // The first 35 characters end just after "(A, B)". The rebuilt statement names the columns
    // itself, and the query after the run shows that they were kept.
    EXPECT_EQ(w->meProcedura->toPlainText().left(35), "CREATE OR REPLACE VIEW V_TMP (A, B)");
    main->currUserAsZarn = "VUDO1";
    // Set here so that the check after the run can show it was cleared.
    main->pAutoG = true;
    w->btPrevediVse->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
    EXPECT_EQ(one("select count(*) from all_objects where owner = 'VUDO1' and status = 'INVALID'"), "0");
    EXPECT_EQ(column("SYS", "select column_name from all_tab_columns where owner = 'VUDO1' and "
                            "table_name = 'V_TMP' order by column_id"),
              QStringList({"A", "B"}));
    EXPECT_FALSE(main->pAutoG);
    // The run works as the owner; afterwards the data set must be back on the main session.
    EXPECT_EQ(w->quInvalidni->Session(), main->osOracle);

    // The first statement that fails ends the run with its error; the fields come back.
    ASSERT_EQ(sql("VUDO1", "drop table t_tmp"), "");
    main->currUserAsVuzodi = "FKVB1";
    // Dropping the table made its dependants invalid again, and the list has to be reloaded to
    // hold them.
    w->btInvalidOsvezi->click();
    w->btPrevediVse->click();
    EXPECT_FALSE(messages().isEmpty());
    // Both user names and the session are restored after a failure, just as after a run that
    // succeeds.
    EXPECT_EQ(main->currUserAsZarn, "VUDO1");
    EXPECT_EQ(main->currUserAsVuzodi, "FKVB1");
    EXPECT_EQ(w->quInvalidni->Session(), main->osOracle);
}

// Three repairs on one page: triggers named in the import logs, the audit objects, and the script
// table that came with the import.
TEST_F(TfmMoreUsersTest, RepairsAnInstallationAfterItsImport)
{
    // Without the trigger, the repair has to create it from the log; finding it VALID later then
    // proves something.
    ASSERT_EQ(sql("VUDO1", "drop trigger btpr107par"), "");
    auto w = open();
    w->pcMU->setCurrentWidget(w->tsLog);
    pick(*w->quInst, 1);
    // Moving the data set is not a click, so the signal is sent by hand; it makes VUDO1 the
    // installation to repair.
    emit w->dbgLog->clicked(w->dbgLog->model()->index(0, 0));
    EXPECT_EQ(w->laUpor->text(), "VUDO1");
    w->edLogDir->setText(QStringLiteral(ZORV_DEMO_DIR) + "/files/importlog");
    w->btPreberi->click();
    // The first log is shown by reading alone; the second is loaded by the repair itself, as the
    // check on FKVB1 shows.
    EXPECT_TRUE(w->meLog->toPlainText().contains("BTPR107PAR"));
    w->btPopraviLog->click();
    EXPECT_EQ(messages().last(), "KONEC PREVAJANJA NAPAK IZ LOG DATOTEKE!");
    EXPECT_EQ(one("select status from all_objects where owner = 'VUDO1' and object_name = 'BTPR107PAR'"), "VALID");
    EXPECT_TRUE(w->meLog->toPlainText().contains("FKVB1")) << "the second pass read fKVB1.log";
    EXPECT_EQ(w->meRezultat->toPlainText(), "") << "both triggers were made";

    // The audit objects: all files are read before anything is dropped.
    const QString audit = QDir(testing_support::testHome()).filePath("MU_proc");
    ASSERT_TRUE(QDir().mkpath(audit));
    const QDir source(QStringLiteral(ZORV_DEMO_DIR) + "/files/MU_proc");
    // One file is left out so that the first attempt stops at reading.
    for (const QString& file : source.entryList(QDir::Files))
        if (file != "au513pb0.sql") ASSERT_TRUE(QFile::copy(source.filePath(file), QDir(audit).filePath(file)));
    w->btPosebnosti->click();
    EXPECT_TRUE(messages().last().contains("au513pb0.sql")) << messages().last().toStdString();
    // The package and its body count as two objects. Both still exist, so the missing file was
    // noticed before the first drop.
    EXPECT_EQ(one("select count(*) from all_objects where owner = 'VUDO1' and object_name = 'PCKAUDITSERVER'"), "2");
    ASSERT_TRUE(QFile::copy(source.filePath("au513pb0.sql"), QDir(audit).filePath("au513pb0.sql")));
    w->btPosebnosti->click();
    // Two of the statements end in errors. They are counted in the closing message and do not stop
    // the rest, as the next two checks confirm.
    EXPECT_EQ(messages().last(), "Prevedene procedure in triggerji za Audit   z 2 napak");
    EXPECT_EQ(one("select status from all_objects where owner = 'VUDO1' and object_name = 'BTPR107PAR'"), "VALID");
    EXPECT_NE(one("select count(*) from all_objects where owner = 'VUDO1' and object_name = 'PCKAUDITKLIENT'"), "0");

    // The imported script table of installation 2 moves into the common one.
    pick(*w->quInst, 2);
    // Counted beforehand, because the copy drops the table it reads from.
    const QString imported = one("select count(*) from vudo2.zorv_exs");
    w->btPrepisiExs->click();
    // Rows of the same owner in the common table block the copy, so they cannot be doubled; the
    // delete below clears the way.
    EXPECT_EQ(messages().last(), "Podatki že obstajajo v ZORV_UTIL.ZORV_EXS !!!");
    ASSERT_EQ(sql("ZORV_UTIL", "delete from zorv_util.zorv_exs where script_owner = 'VUDO2'"), "");
    w->btPrepisiExs->click();
    EXPECT_EQ(messages().last(), "Tabela ZORV_EXS prepisana");
    // The copied rows carry today's date, and their number equals that of the imported ones.
    EXPECT_EQ(one("select count(*) from zorv_util.zorv_exs where script_owner = 'VUDO2' and "
                  "trunc(script_date) = trunc(sysdate)"),
              imported);
    EXPECT_EQ(one("select count(*) from all_tables where owner = 'VUDO2' and table_name = 'ZORV_EXS'"), "0");
}
