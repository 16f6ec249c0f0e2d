// The workbench's start-up, logon and services against fresh copies of the demo databases.
#include "DemoDatabases.h"
#include "DialogRecorder.h"
#include "IniFile.h"
#include "LogonScript.h"
#include "Main.h"
#include "QtPrint.h"
#include "ShellTestSupport.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "connect.h"
#include "engine/InstanceAdmin.h"
#include "iKript.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// What the tests need of the instance, and a statement that shows whether it can do it.
struct Feature
{
    const char* name;
    const char* user;
    const char* sql;
};

const Feature kRightsCheck = {"the rights function ZARN.PCKZORVLOG.USERISVALID (PL/SQL)", "ADMIN",
                              "select ZARN.PCKZORVLOG.USERISVALID(USERDEF1) from ZARN.ZSEC_USERS"};
const Feature kDictionaryProbe = {"the dictionary view ALL_TABLES", "ADMIN", "select * from all_tables"};
const Feature kVersionBanner = {"the view V$VERSION", "ADMIN",
                                "select * from V$VERSION where upper(banner) like 'ORACLE%'"};
const Feature kLargeRollback = {"the large rollback segment routines (PL/SQL)", "ADMIN",
                                "select ZARN.PCKLogParam.CanUseLargeRB largeRB from dual"};
const Feature kBusinessParameters = {"the business parameters of ZARN.PR107PAR (their triggers need PL/SQL)",
                                     "ZARN",
                                     "select val1_107 from zarn.pr107par where attr_007='aiOrganization'"};
const Feature kSessions = {"the views V$SESSION, DBA_ROLE_PRIVS and DBA_SYS_PRIVS", "ADMIN",
                           "select s.userName from v$session s, dba_role_privs r, dba_sys_privs p "
                           "where r.grantee = p.grantee and rownum = 1"};

class DemoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString problem = DemoDatabases::prepare();
        if (!problem.isEmpty()) GTEST_SKIP() << "demo databases: " << problem.toStdString();
        main = std::make_unique<TfmMain>();
        dialogs = std::make_unique<DialogRecorder>();
    }

    // Skips the test while the instance cannot do what it needs.
    bool lacks(std::initializer_list<Feature> features)
    {
        for (const Feature& feature : features) {
            const QString error =
                DemoDatabases::tryStatement("DEMO", feature.user, QString::fromLatin1(feature.user).toLower(),
                                            QString::fromLatin1(feature.sql));
            if (!error.isEmpty()) {
                missing_ =
                    QStringLiteral("the instance lacks %1: %2").arg(QString::fromLatin1(feature.name), error);
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<TfmConnect> mainDialog()
    {
        auto dialog = std::make_unique<TfmConnect>(main.get());
        dialog->doaOracle = main->osOracle;
        dialog->connForm = main.get();
        dialog->FormActivate();
        return dialog;
    }

    // The refusal messages of logons through the main session's dialog.
    QStringList refusalOf(const Logon& logon)
    {
        DialogRecorder recorder;
        const auto dialog = mainDialog();
        fill(*dialog, logon);
        dialog->btConnect->click();
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(main->osOracle->Connected());
        return recorder.texts();
    }

    QString scalar(const QString& sql)
    {
        TOracleQuery query;
        query.SetSession(main->osOracle);
        query.SetSQLText(sql);
        query.Execute();
        return query.Eof() ? QString() : query.FieldAsString(0);
    }

    std::unique_ptr<TfmMain> main;
    std::unique_ptr<DialogRecorder> dialogs;
    QString missing_;
};

#define SKIP_WITHOUT(...)                                                                                    \
    if (lacks({__VA_ARGS__})) GTEST_SKIP() << missing_.toStdString()

TEST_F(DemoTest, OffersTheDemoDatabases)
{
    const auto dialog = mainDialog();
    QStringList offered;
    for (int i = 0; i < dialog->cbDatabases->count(); ++i)
        offered << dialog->cbDatabases->itemText(i);
    EXPECT_EQ(offered, QStringList({"DEMO", "DEMO2", "ZORVAUDT"}));
}

TEST_F(DemoTest, AGoodLogonShowsTheServerAndSetsTheDateFormat)
{
    SKIP_WITHOUT(kRightsCheck, kDictionaryProbe, kVersionBanner);
    queueLogon(*dialogs, {"ADMIN", "admin"});
    main->FormActivate();
    ASSERT_TRUE(main->osOracle->Connected());
    EXPECT_EQ(dialogs->texts(), QStringList({"Connect"}));
    EXPECT_EQ(main->connUser, "ADMIN");
    EXPECT_EQ(main->connServer, "DEMO");
    EXPECT_EQ(main->ORACLEVersion, "19");
    EXPECT_TRUE(main->windowTitle().startsWith("PL/SQL Editor  ADMIN@DEMO  Oracle:19"));
    EXPECT_EQ(main->miUser->text(), "User    : ADMIN");
    EXPECT_EQ(scalar("select to_char(to_date('01.02.2024'),'YYYY-MM-DD') from dual"), "2024-02-01");
    EXPECT_FALSE(main->osOracle->InTransaction());
}

TEST_F(DemoTest, WrongOrEmptyLogonsAreRefused)
{
    EXPECT_EQ(
        refusalOf({"ADMIN", "wrong"}),
        QStringList({"ACCESS DENIED " + kCrLf2 + "ORA-01017: invalid username/password; logon denied"}));
    EXPECT_EQ(refusalOf({"ADMIN", ""}), QStringList({"Prazno geslo ali baza!"}));
    EXPECT_EQ(refusalOf({"ADMIN", "admin", "NOSUCHDB"}), QStringList({"Prazno geslo ali baza!"}));
}

TEST_F(DemoTest, UsersWithoutTheRightAreRefused)
{
    SKIP_WITHOUT(kRightsCheck);
    EXPECT_EQ(refusalOf({"USER1", "user1"}),
              QStringList({"ACCESS DENIED " + kCrLf2 + "Uporabnik USER1 nima pravice za dostop."}));
    EXPECT_EQ(refusalOf({"norow", "norow"}),
              QStringList({"ACCESS DENIED " + kCrLf2 + "Uporabnik norow nima pravice za dostop."}));
    main->currLanguage = "SLO";
    EXPECT_EQ(refusalOf({"USER1", "user1"}),
              QStringList({"NEDOVOLJEN DOSTOP " + kCrLf2 + "Uporabnik USER1 nima pravice za dostop."}));
}

TEST_F(DemoTest, AnApplicationUserReadsItsRightsRowButCannotRaiseItsRights)
{
    SKIP_WITHOUT(kRightsCheck);
    // USER1 (role WMX) on ZARN's table, I1U1 (group role GKVB1) on its installation's.
    const struct
    {
        const char* user;
        const char* table;
        const char* row;
    } cases[] = {{"USER1", "ZARN.ZSEC_USERS", "USER1"}, {"I1U1", "VUDO1.ZSEC_USERS", "I1U1"}};
    for (const auto& c : cases) {
        const QString user = QString::fromLatin1(c.user);
        const QString table = QString::fromLatin1(c.table);
        const QString where = QStringLiteral(" where username='%1'").arg(QString::fromLatin1(c.row));
        EXPECT_EQ(DemoDatabases::tryStatement("DEMO", user, user.toLower(), "select useradmi from " + table + where),
                  "")
            << c.user;
        for (const QString& write : {"update " + table + " set useradmi=1" + where,
                                     "insert into " + table + " (user__id, username, useradmi) values (999, 'X', 1)",
                                     "delete from " + table + where}) {
            EXPECT_TRUE(DemoDatabases::tryStatement("DEMO", user, user.toLower(), write).startsWith("ORA-01031"))
                << c.user << ' ' << write.toStdString();
        }
    }
    EXPECT_EQ(refusalOf({"USER1", "user1"}),
              QStringList({"ACCESS DENIED " + kCrLf2 + "Uporabnik USER1 nima pravice za dostop."}));
}

TEST_F(DemoTest, TechnicalUsersNeedNoRightsTable)
{
    inst::CreateOptions options;
    options.sysPassword = "sys";
    options.systemPassword = "manager";
    inst::createInstance("BARE", options);
    const auto dialog = mainDialog();
    fill(*dialog, {"SYSTEM", "manager", "BARE"});
    dialog->btConnect->click();
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
    EXPECT_TRUE(main->osOracle->Connected());
    EXPECT_EQ(main->connUser, "SYSTEM");
}

TEST_F(DemoTest, OtherUsersAreCheckedOnTheirOwnDatabase)
{
    inst::CreateOptions options;
    options.sysPassword = "sys";
    inst::createInstance("BARE", options);
    ora::LogonParams sys{"SYS", "sys", "BARE", ora::ConnectMode::SysDba, {}};
    const auto admin = ora::currentDriver()->logon(sys);
    for (const char* sql : {"create user ADMIN identified by admin", "grant create session to ADMIN"}) {
        ora::BindSet binds;
        admin->prepare(QString::fromLatin1(sql))->execute(binds);
    }
    // ADMIN has the right on DEMO, but not on BARE, which has no rights table.
    EXPECT_EQ(refusalOf({"ADMIN", "admin", "BARE"}),
              QStringList({"ACCESS DENIED " + kCrLf2 + "ORA-00942: table or view does not exist"}));
}

TEST_F(DemoTest, SysdbaLogsOnAsSys)
{
    SKIP_WITHOUT(kDictionaryProbe);
    queueLogon(*dialogs, {"SYS", "sys", "DEMO", true});
    main->tbConnectClick();
    ASSERT_TRUE(main->osOracle->Connected());
    EXPECT_EQ(main->osOracle->SessionUser(), "SYS");
    EXPECT_EQ(scalar("select user from dual"), "SYS");
}

TEST_F(DemoTest, SaveStoresTheScrambledPassword)
{
    SKIP_WITHOUT(kRightsCheck);
    const auto dialog = mainDialog();
    fill(*dialog, {"Admin", "admin", "DEMO", false, true});
    dialog->btConnect->click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    const win::IniFile ini(monitorIniPath());
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_USER"), "Admin");
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_SERVER"), "DEMO");
    EXPECT_FALSE(ini.readString("BAZA_DEMO", "ADMIN").contains("ADMIN"));
    EXPECT_EQ(TKript::vzemiGeslo("DEMO", "ADMIN"), "ADMIN");
}

TEST_F(DemoTest, AnAbandonedLogonEndsTheProgram)
{
    dialogs->queue(mrCancel);
    main->FormActivate();
    EXPECT_EQ(dialogs->texts(), QStringList({"Connect", main->nizMissingRights}));
    EXPECT_TRUE(main->isClosed());
}

TEST_F(DemoTest, ATechnicalUserRunsTheWholeLogonSequence)
{
    SKIP_WITHOUT(kDictionaryProbe);
    queueLogon(*dialogs, {"zarn", "zarn"});
    main->FormActivate();
    ASSERT_TRUE(main->osOracle->Connected());
    EXPECT_EQ(dialogs->texts(), QStringList({"Connect"}));
    EXPECT_EQ(main->connUser, "ZARN");
    EXPECT_EQ(main->currOwner, "zarn");
    EXPECT_TRUE(main->mmWorkSheet->menuAction()->isEnabled());
    EXPECT_TRUE(main->mmSistemskiParametri->isVisible());
    EXPECT_TRUE(main->windowTitle().startsWith("PL/SQL Editor  ZARN@DEMO  Oracle:"));
    EXPECT_TRUE(main->tableExists("ZORV_UTIL", "ZORV_EXS"));
    EXPECT_FALSE(main->tableExists("ZORV_UTIL", "NO_SUCH_TABLE"));
    EXPECT_FALSE(main->lastVersionApplied("NO_SUCH_SCRIPT,"));

    DialogRecorder errors;
    EXPECT_TRUE(main->execDyn("alter session set nls_date_format = 'DD.MM.RR'"));
    EXPECT_FALSE(main->execDyn("select * from no_such_table"));
    EXPECT_EQ(errors.texts(), QStringList({"ORA-00942: table or view does not exist"}));
    EXPECT_FALSE(main->osOracle->InTransaction());
}

TEST_F(DemoTest, TheReportHeaderHoldsTheBusinessParameters)
{
    SKIP_WITHOUT(kDictionaryProbe, kBusinessParameters);
    queueLogon(*dialogs, {"ZARN", "zarn"});
    main->tbConnectClick();
    main->userVhodniParametri();
    ASSERT_EQ(main->meVhod.size(), 8);
    EXPECT_EQ(main->meVhod[0], QString(48, u'*'));
    EXPECT_FALSE(main->meVhod[1].isEmpty());
    EXPECT_EQ(main->meVhod[1], main->meVhod[1].toUpper());
    EXPECT_FALSE(main->GetParam107("aiOrganizationBPI").isEmpty());
}

TEST_F(DemoTest, LargeRollbackSegmentGoesOnlineAndOffline)
{
    SKIP_WITHOUT(kRightsCheck, kDictionaryProbe, kLargeRollback);
    queueLogon(*dialogs, {"ADMIN", "admin"});
    main->tbConnectClick();
    main->mmActivateLargeRB->trigger();
    EXPECT_TRUE(main->mmActivateLargeRB->isChecked());
    EXPECT_EQ(scalar("select status from dba_rollback_segs where segment_name='LARGERB'"), "ONLINE");
    main->mmActivateLargeRB->trigger();
    EXPECT_EQ(scalar("select status from dba_rollback_segs where segment_name='LARGERB'"), "OFFLINE");
    EXPECT_EQ(dialogs->texts().mid(1), QStringList({"LARGERB :ONLINE", "LARGERB :OFFLINE"}));
}

TEST_F(DemoTest, RestrictedSessionKeepsOutUsersWithoutTheRight)
{
    SKIP_WITHOUT(kRightsCheck, kDictionaryProbe, kSessions);
    queueLogon(*dialogs, {"ADMIN", "admin"});
    main->tbConnectClick();
    TOracleSession user1(nullptr, "USER1");
    user1.SetLogonUsername("USER1");
    user1.SetLogonPassword("user1");
    user1.SetLogonDatabase("DEMO");
    user1.LogOn();
    const QString sessions = main->listUnrestrictedSessions("K");
    EXPECT_TRUE(sessions.contains("USER1 ")) << sessions.toStdString();

    dialogs->queue(mrYes);
    main->mmRestrictedOn->trigger();
    EXPECT_EQ(DemoDatabases::tryStatement("DEMO", "USER2", "user2", "select 1 from dual"), "");
    EXPECT_TRUE(
        DemoDatabases::tryStatement("DEMO", "USER1", "user1", "select 1 from dual").startsWith("ORA-01035"));
    dialogs->queue(mrYes);
    main->mmRestrictedOff->trigger();
    EXPECT_EQ(DemoDatabases::tryStatement("DEMO", "USER1", "user1", "select 1 from dual"), "");
}

} // namespace
