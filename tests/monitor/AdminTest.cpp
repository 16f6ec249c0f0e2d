// "Users,roles,rights" against the demo database: users created, changed and dropped through
// the tabs, system privileges and roles, and the import/export panel.
#include "Admin.h"

#include "CThemedDBGrid.h"
#include "DialogRecorder.h"
#include "MonitorFixture.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TestHome.h"
#include "TextFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

class TfmAdminTest : public MonitorFixture
{
protected:
    void SetUp() override
    {
        MonitorFixture::SetUp();
        if (IsSkipped()) return;
        admin = qobject_cast<TfmAdmin*>(openAsAdmin(MonitorWindow::Users));
        ASSERT_NE(admin, nullptr);
        admin->edSQLGrupa->clear();
        admin->btRefresh->click();
    }

    static void check(QListWidget* list, const QString& name, bool on)
    {
        const auto items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        items.first()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    static QStringList listed(TOracleDataSet* dataSet)
    {
        QStringList names;
        for (int record = 0; record < dataSet->RecordCount(); ++record)
            names << dataSet->DisplayTextAt(record, 0);
        return names;
    }

    QString joined(const QString& sql) { return values("ADMIN", sql).join(','); }

    QString roles(const QString& user)
    {
        return joined("select granted_role from dba_role_privs where grantee = '" + user + "' order by 1");
    }

    static QString logOnAs(const QString& user, const QString& password)
    {
        TOracleSession session;
        session.SetLogonUsername(user);
        session.SetLogonPassword(password);
        session.SetLogonDatabase("DEMO");
        try {
            session.LogOn();
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }

    void createUser(const QString& name, const QString& password, const QStringList& userRoles)
    {
        admin->pcAdmin->setCurrentWidget(admin->tsNovi);
        admin->edIme->setText(name);
        admin->edGeslo1->setText(password);
        admin->edGeslo2->setText(password);
        for (const QString& role : userRoles)
            check(admin->clbNoveRole, role, true);
        admin->btNoviShrani->setEnabled(true);
        admin->btNoviShrani->click();
    }

    TfmAdmin* admin = nullptr;
};

TEST_F(TfmAdminTest, UserIsCreatedChangedAndDropped)
{
    DialogRecorder recorder;
    EXPECT_EQ(admin->windowTitle(), "Users,roles,rights");
    createUser("novi", "Prvo1", {"CONNECT", "WMX"});
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('\n').toStdString();
    EXPECT_EQ(admin->currentUser(), "NOVI");
    EXPECT_TRUE(admin->edIme->text().isEmpty());
    EXPECT_FALSE(admin->btNoviShrani->isEnabled());
    EXPECT_EQ(roles("NOVI"), "CONNECT,WMX");
    EXPECT_EQ(logOnAs("NOVI", "Prvo1"), "");

    // The role tab: one role checked, one unchecked.
    admin->pcAdmin->setCurrentWidget(admin->tsRole);
    EXPECT_EQ(admin->edRoleUser->text(), "NOVI");
    EXPECT_EQ(admin->laAkcija->text(), "USER ROLES");
    check(admin->clbRole, "WMX", false);
    check(admin->clbRole, "RESOURCE", true);
    EXPECT_TRUE(admin->btRoleShrani->isEnabled());
    admin->btRoleShrani->click();
    EXPECT_EQ(roles("NOVI"), "CONNECT,RESOURCE");
    EXPECT_FALSE(admin->btRoleShrani->isEnabled());

    // The password: a mismatch changes nothing, then the new one logs on.
    admin->pcAdmin->setCurrentWidget(admin->tsGeslo);
    EXPECT_EQ(admin->edGesloUser->text(), "NOVI");
    admin->edNovoGeslo->setText("Drugo2");
    admin->edPotrditev->setText("Drugo3");
    admin->btGesloShrani->setEnabled(true);
    admin->btGesloShrani->click();
    EXPECT_EQ(recorder.texts().value(0), "WRONG PASSWORD");
    admin->edNovoGeslo->setText("Drugo2");
    admin->edPotrditev->setText("Drugo2");
    admin->btGesloShrani->setEnabled(true);
    admin->btGesloShrani->click();
    EXPECT_EQ(recorder.texts().size(), 1) << recorder.texts().join('\n').toStdString();
    EXPECT_EQ(logOnAs("NOVI", "Drugo2"), "");
    EXPECT_NE(logOnAs("NOVI", "Prvo1"), "");

    // Drop with its objects.
    {
        TOracleSession owner;
        owner.SetLogonUsername("ADMIN");
        owner.SetLogonPassword("admin");
        owner.SetLogonDatabase("DEMO");
        owner.LogOn();
        TOracleQuery ddl;
        ddl.SetSession(&owner);
        ddl.SetSQLText("create table novi.t1 (n number)");
        ddl.Execute();
    }
    admin->pcAdmin->setCurrentWidget(admin->tsBrisanje);
    EXPECT_EQ(admin->edBrisUser->text(), "NOVI");
    admin->cbKaskadno->setChecked(true);
    recorder.queue(mrYes);
    admin->btBrisi->click();
    EXPECT_EQ(recorder.texts().value(1), "DROP USER NOVI CASCADE");
    EXPECT_EQ(scalar("ADMIN", "select count(*) from dba_users where username = 'NOVI'"), "0");
    EXPECT_FALSE(listed(admin->quUpor).contains("NOVI"));
    EXPECT_FALSE(admin->dbgObjekti->isVisible());
}

TEST_F(TfmAdminTest, RefusalsAndErrorsNameTheStatementWithoutPassword)
{
    DialogRecorder recorder;
    createUser("ADMIN", "Skrito9", {});
    ASSERT_EQ(recorder.texts().size(), 1);
    const QString error = recorder.texts().first();
    EXPECT_TRUE(error.startsWith("SQL ERROR:CREATE USER ADMIN IDENTIFIED BY *\r\n\r\nORA-01920"))
        << error.toStdString();
    EXPECT_TRUE(error.endsWith("HINT: USER EXISTS or CHECK RIGHTS"));
    EXPECT_FALSE(error.contains("Skrito9"));

    createUser("x y", "a", {});
    EXPECT_TRUE(recorder.texts().last().contains("NEVELJAVNO IME"));
    createUser("OK1", "a\"b", {});
    EXPECT_EQ(scalar("ADMIN", "select count(*) from dba_users where username = 'OK1'"), "0");

    // SYSTEM: the objects are shown before the refusal, and nothing is asked.
    admin->edSQLUpor->setText("SYSTEM");
    admin->btRefresh->click();
    ASSERT_EQ(admin->currentUser(), "SYSTEM");
    admin->pcAdmin->setCurrentWidget(admin->tsBrisanje);
    const int before = recorder.requests().size();
    admin->btBrisi->click();
    EXPECT_EQ(recorder.texts().mid(before), QStringList({"AKCIJA NA UPORABNIKUSYSTEM NI DOVOLJENA!"}));
    EXPECT_TRUE(admin->dbgObjekti->isVisibleTo(admin));
    admin->pcAdmin->setCurrentWidget(admin->tsRole);
    admin->btRoleShrani->setEnabled(true);
    admin->btRoleShrani->click();
    EXPECT_EQ(recorder.texts().last(), "AKCIJA NA SYSTEM NI DOVOLJENA!");
}

TEST_F(TfmAdminTest, TheSqlDisplayShowsUserStatementsWithoutPasswords)
{
    monitor->mmDebug->trigger();
    ASSERT_TRUE(monitor->debugFlag);
    admin->FormActivate();
    DialogRecorder recorder;
    createUser("TAJNI", "Tajno123", {"CONNECT"});
    admin->pcAdmin->setCurrentWidget(admin->tsGeslo);
    admin->edNovoGeslo->setText("Drugo456");
    admin->edPotrditev->setText("Drugo456");
    admin->btGesloShrani->setEnabled(true);
    admin->btGesloShrani->click();
    const QString file = QDir(testing_support::testHome()).filePath("uvoz.txt");
    ASSERT_EQ(win::writeAnsiLines(file, {"UPORABNIKI", "UVOZ7/Uvozeno789", "ADMIN/Skrito9"}), "");
    admin->edImpExp->setText(file);
    admin->spStart->click();

    const QString shown = recorder.texts().join('\n');
    for (const char* password : {"Tajno123", "Drugo456", "Uvozeno789", "Skrito9"})
        EXPECT_FALSE(shown.contains(password, Qt::CaseInsensitive)) << password << "\n" << shown.toStdString();
    for (const char* statement : {"CREATE USER TAJNI IDENTIFIED BY *", "ALTER USER TAJNI IDENTIFIED BY *",
                                  "CREATE USER UVOZ7 IDENTIFIED BY *", "SQL ERROR:CREATE USER ADMIN IDENTIFIED BY *"})
        EXPECT_TRUE(shown.contains(statement)) << statement << "\n" << shown.toStdString();
    EXPECT_EQ(logOnAs("TAJNI", "Drugo456"), "");
    EXPECT_EQ(logOnAs("UVOZ7", "Uvozeno789"), "");
}

TEST_F(TfmAdminTest, SchemaOwnersGetEveryRoleAndTheirTablespaces)
{
    admin->pcAdmin->setCurrentWidget(admin->tsNovi);
    admin->edIme->setText("zorv_util");
    emit admin->edIme->editingFinished();
    for (int i = 0; i < admin->clbNoveRole->count(); ++i)
        EXPECT_EQ(admin->clbNoveRole->item(i)->checkState(), Qt::Checked) << i;
    EXPECT_EQ(admin->cbNoviDefTS->currentText(), "ZARN_PR");
    EXPECT_EQ(admin->cbNoviTempTS->currentText(), "ZARN_TEMP");
}

TEST_F(TfmAdminTest, FiltersByUserAndRole)
{
    admin->edSQLGrupa->setText("WMX");
    admin->btRefresh->click();
    const QStringList wmx = listed(admin->quUpor);
    EXPECT_TRUE(wmx.contains("USER1"));
    EXPECT_FALSE(wmx.contains("ADMIN"));
    admin->edSQLGrupa->setText("%");
    admin->edSQLUpor->setText("USER");
    admin->btRefresh->click();
    EXPECT_EQ(listed(admin->quUpor), QStringList({"USER1", "USER2"}));
}

TEST_F(TfmAdminTest, SystemPrivilegesAreGrantedAndRevoked)
{
    DialogRecorder recorder;
    createUser("PRIV1", "Geslo1", {"CONNECT"});
    admin->pcAdmin->setCurrentWidget(admin->tsSisPriv);
    EXPECT_EQ(admin->laAkcija->text(), "SISTEMSKI PRIVILEGI");
    check(admin->clbPriv, "CREATE TABLE", true);
    check(admin->clbPriv, "CREATE SESSION", true);
    check(admin->clbPriv, "CREATE VIEW", true);
    check(admin->clbPriv, "CREATE VIEW", false); // twice: back to where it was
    admin->btPrivShrani->click();
    const QString privs = "select privilege from dba_sys_privs where grantee = 'PRIV1' order by 1";
    EXPECT_EQ(joined(privs), "CREATE SESSION,CREATE TABLE");

    // "Vse" grants what is not held, keeps what is held, and leaves the excluded five.
    admin->btVse->click();
    check(admin->clbPriv, "CREATE TABLE", false);
    admin->btPrivShrani->click();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('\n').toStdString();
    const QString after = joined(privs);
    EXPECT_FALSE(after.contains("CREATE TABLE,"));
    EXPECT_TRUE(after.contains("CREATE SESSION"));
    EXPECT_FALSE(after.contains("UPDATE ANY TABLE"));
    const auto held = admin->clbPriv->findItems("CREATE SESSION", Qt::MatchExactly);
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held.first()->checkState(), Qt::Checked);
}

TEST_F(TfmAdminTest, RolesAreCreatedAndDropped)
{
    DialogRecorder recorder;
    admin->pcAdmin->setCurrentWidget(admin->tsSisRole);
    admin->edNovaRola->setText("knjigovodje");
    admin->btRolaShrani->setEnabled(true);
    admin->btRolaShrani->click();
    EXPECT_TRUE(listed(admin->quRole).contains("KNJIGOVODJE"));
    EXPECT_EQ(admin->clbNoveRole->findItems("KNJIGOVODJE", Qt::MatchExactly).size(), 1);

    admin->quRole->SetRecNo(listed(admin->quRole).indexOf("CONNECT") + 1);
    admin->btRolaBrisi->click();
    EXPECT_EQ(recorder.texts().value(0), "CANNOT DROP SYSTEM ROLE!");

    admin->quRole->SetRecNo(listed(admin->quRole).indexOf("KNJIGOVODJE") + 1);
    recorder.queue(mrYes);
    admin->btRolaBrisi->click();
    EXPECT_EQ(recorder.texts().value(1), "DROP ROLE :KNJIGOVODJE");
    EXPECT_EQ(scalar("ADMIN", "select count(*) from dba_roles where role = 'KNJIGOVODJE'"), "0");
}

TEST_F(TfmAdminTest, ImportCreatesUsersAndExportListsThem)
{
    const QDir home(testing_support::testHome());
    const QString file = home.filePath("uvoz.txt");
    ASSERT_EQ(win::writeAnsiLines(file, {"RULE: CONNECT", "DEFAULT TS:USERS", "UPORABNIKI", "UVOZ1/Prvo1", "",
                                         "UVOZ2", "UVOZ3/Tretje3/komentar", "ADMIN/x"}),
              "");
    auto* panel = admin->pnImpExp;
    EXPECT_FALSE(panel->isVisibleTo(admin));
    admin->edImpExp->setText(file);
    DialogRecorder recorder;
    recorder.queue(mrYes);
    admin->spStart->click();
    const QStringList texts = recorder.texts();
    ASSERT_GE(texts.size(), 3) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts[0].contains("UVOZ1, UVOZ2, UVOZ3, ADMIN")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains("USER EXISTS or CHECK RIGHTS")) << texts[1].toStdString();
    EXPECT_TRUE(texts.last().startsWith("Users are imported"));
    for (const char* user : {"UVOZ1", "UVOZ2", "UVOZ3"}) {
        EXPECT_EQ(roles(user), "CONNECT") << user;
        EXPECT_EQ(scalar("ADMIN", QString("select default_tablespace || '/' || temporary_tablespace from "
                                          "dba_users where username = '%1'")
                                      .arg(user)),
                  "USERS/ZARN_TEMP");
    }
    EXPECT_EQ(logOnAs("UVOZ3", "Tretje3"), "");
    EXPECT_EQ(scalar("ADMIN", "select account_status from dba_users where username = 'UVOZ2'"), "EXPIRED");
    EXPECT_EQ(scalar("ADMIN", "select account_status from dba_users where username = 'UVOZ1'"), "OPEN");
    const QString passwords = home.filePath("uvoz_gesla.txt");
    EXPECT_TRUE(testing_support::isOwnerOnly(passwords));
    const QString written = win::readTextFile(passwords).value_or(QString());
    EXPECT_TRUE(written.startsWith("UVOZ2/")) << written.toStdString();
    EXPECT_EQ(written.count('\n'), 1);

    // Export: the listed names; importing them back would create nobody.
    admin->edSQLUpor->setText("UVOZ");
    admin->btRefresh->click();
    const QString exported = home.filePath("izvoz.txt");
    admin->edImpExp->setText(exported);
    admin->rbIzvoz->setChecked(true);
    admin->spStart->click();
    EXPECT_EQ(recorder.texts().last(), "Users are exported into file : " + exported + " !");
    EXPECT_EQ(win::readTextFile(exported).value_or(QString()), "UVOZ1\r\nUVOZ2\r\nUVOZ3\r\n");
}

TEST_F(TfmAdminTest, ImportRefusesUnknownRolesBeforeAnything)
{
    const QString file = QDir(testing_support::testHome()).filePath("uvoz.txt");
    ASSERT_EQ(win::writeAnsiLines(file, {"RULE: CONNECT,NI_TAKE", "UPORABNIKI", "UVOZ9/Geslo9"}), "");
    admin->edImpExp->setText(file);
    DialogRecorder recorder;
    admin->spStart->click();
    EXPECT_EQ(recorder.texts(), QStringList({"ROLA NI_TAKE NE OBSTAJA"}));
    EXPECT_EQ(scalar("ADMIN", "select count(*) from dba_users where username = 'UVOZ9'"), "0");
    admin->edImpExp->clear();
    admin->spStart->click();
    EXPECT_EQ(recorder.texts().last(), "File name is empty !");
}

} // namespace
