// Users, roles and privileges: logon checks and access as the server answers.
#include "InstanceFixture.h"
#include "TestHome.h"
#include "storage/InstanceRoot.h"

#include <QDir>
#include <QFile>

using namespace testing_support;

namespace {

// Checks who may log on and what each user may then do, by comparing Oracle error numbers and
// query results with fixed values. Each test begins with two accounts made in SetUp: app, which
// owns the table data with one row, and other, which holds nothing but CREATE SESSION. Logons are
// tried through logonError, which turns a refusal into a number, while access tests keep sessions
// of both users open and watch how a grant, a revoke or a role changes the answer to the same
// statement.
class Security : public InstanceFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the script below runs on the fixture's sys()
        // session.
        InstanceFixture::SetUp();
        // Other gets CREATE SESSION directly and nothing else, which the count of 1 in
        // DBA_SYS_PRIVS relies on later. The closing commit makes the row visible to the sessions
        // that the tests open.
        script(sys(), "create user app identified by Secret1 default tablespace users temporary tablespace temp\n/\n"
                      "grant connect, resource to app\n/\n"
                      "create user other identified by other\n/\n"
                      "grant create session to other\n/\n"
                      "create table app.data (id number, v varchar2(10))\n/\n"
                      "insert into app.data values (1, 'one')\n/\n"
                      "commit");
    }

    // Gives the error number of a refused logon, or 0 when it succeeds. An exception of another
    // type is not caught and fails the test.
    int logonError(const QString& user, const QString& password, bool sysdba = false)
    {
        try {
            // The session is not kept, so a successful try leaves none open behind it.
            logon(user, password, sysdba);
        } catch (const EOracleError& e) {
            return e.ErrorCode();
        }
        return 0;
    }
};

} // namespace

// The steps build on each other: the lock, the unlock and the new password change app for the
// lines after them.
TEST_F(Security, LogonChecks)
{
    EXPECT_EQ(logonError("app", "secret1"), 0); // passwords compare without case by default
    EXPECT_EQ(logonError("app", "wrong"), 1017);
    // An unknown user gets the same 1017 as a wrong password, so the answer does not tell which of
    // the two was wrong.
    EXPECT_EQ(logonError("nobody", "x"), 1017);
    EXPECT_EQ(logonError("app", ""), 1005);
    // CONNECT exists, but as a role, and a role cannot log on.
    EXPECT_EQ(logonError("connect", "x"), 1017);
    EXPECT_EQ(logonError("app", "secret1", true), 1031);
    run("create user mute identified by m");
    // The password is right here; the user was never granted CREATE SESSION.
    EXPECT_EQ(logonError("mute", "m"), 1045);
    run("alter user app account lock");
    EXPECT_EQ(logonError("app", "secret1"), 28000);
    // One statement both unlocks the account and replaces the password, so the next logon proves
    // both.
    run("alter user app account unlock identified by newpw");
    EXPECT_EQ(logonError("app", "newpw"), 0);
    EXPECT_EQ(logonError("SYSTEM", "manager", true), 1031);
    EXPECT_EQ(logonError("SYS", "sys"), 28009);
    // With a wrong password SYS gets 1017 and not the 28009 of the line above: the password is
    // judged before the demand for SYSDBA.
    EXPECT_EQ(logonError("sys", "wrong"), 1017);
    EXPECT_EQ(logonError("SYS", "sys", true), 0);
}

// Runs statements that carry passwords, collects the text from the views, the trace files and the
// database files, then searches all three for each password.
TEST_F(Security, PasswordsStayOutOfTheSharedSqlAreaTheTraceAndTheFiles)
{
    auto s = logon("SYSTEM", "manager");
    // Tracing has to be on before the script, or its statements would not reach the trace files
    // read below.
    run(*s, "alter session set sql_trace = true");
    // Four ways for a password to arrive: a plain word, a quoted text with a space, a database
    // link, and dynamic SQL inside a PL/SQL block.
    script(*s, "create user pwuser identified by Clear1pw\n/\n"
               "alter user pwuser identified by \"Clear 2pw\" account unlock\n/\n"
               "create database link pwlink connect to app identified by Clear3pw using 'TEST'\n/\n"
               "begin execute immediate 'alter user pwuser identified by Clear4pw'; end;");
    // Written in upper case because the collected texts are converted to upper case before the
    // search.
    const QStringList secrets{"CLEAR1PW", "CLEAR 2PW", "CLEAR3PW", "CLEAR4PW"};
    QString shared;
    for (const char* view : {"v$sql", "v$sqlarea", "v$sqltext", "v$open_cursor"})
        for (const ora::Row& r : run(QString("select sql_text from %1 where upper(sql_text) like '%%IDENTIFIED%%'").arg(view)))
            shared += text(r[0]).toUpper() + "\n";
    // These two checks show that the statements did reach the views, with a star for the password.
    // Without them the searches below would also pass on an empty text.
    EXPECT_TRUE(shared.contains("CREATE USER PWUSER IDENTIFIED BY *")) << shared.toStdString();
    EXPECT_TRUE(shared.contains("CONNECT TO APP IDENTIFIED BY * USING")) << shared.toStdString();
    const QString traceFolder = scalar("select value from v$parameter where name = 'user_dump_dest'");
    QString traced;
    for (const QFileInfo& f : QDir(traceFolder).entryInfoList({"*.trc"}, QDir::Files)) {
        QFile file(f.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        traced += QString::fromUtf8(file.readAll()).toUpper();
        EXPECT_TRUE(isOwnerOnly(f.filePath()));
    }
    EXPECT_TRUE(traced.contains("IDENTIFIED BY *")) << traced.toStdString();
    QByteArray stored;
    // SQLite may still hold recent changes in the write-ahead log, so it is read along with the
    // main file.
    for (const QString& name : {"data.db", "data.db-wal"}) {
        QFile file(QDir(inst::instanceFolder(alias())).filePath(name));
        if (file.open(QIODevice::ReadOnly)) stored += file.readAll().toUpper();
    }
    for (const QString& secret : secrets) {
        EXPECT_FALSE(shared.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(traced.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(stored.contains(secret.toUtf8())) << secret.toStdString();
    }
    // The instance's files are its owner's alone.
    EXPECT_TRUE(isOwnerOnly(inst::instanceFolder(alias())));
    EXPECT_TRUE(isOwnerOnly(inst::databaseFile(alias())));
    EXPECT_TRUE(isOwnerOnly(inst::parameterFile(alias())));
}

TEST_F(Security, RestrictedSessionRefusesNewLogonsWithoutThePrivilege)
{
    run("alter system enable restricted session");
    // Other has CREATE SESSION, which is not enough while the restriction is on.
    EXPECT_EQ(logonError("other", "other"), 1035);
    EXPECT_EQ(logonError("system", "manager"), 0); // DBA holds RESTRICTED SESSION
    EXPECT_EQ(logonError("sys", "sys", true), 0);
    run("alter system disable restricted session");
    EXPECT_EQ(logonError("other", "other"), 0);
}

TEST_F(Security, ObjectPrivilegesGrantAndRevoke)
{
    auto other = logon("other", "other");
    // Without any privilege on the table the answer is 942, as if it did not exist. Once SELECT is
    // held, a forbidden update gives 1031 instead.
    EXPECT_EQ(errorOf(*other, "select * from app.data"), 942);
    auto app = logon("app", "secret1");
    run(*app, "grant select on data to other");
    EXPECT_EQ(scalar(*other, "select v from app.data"), "one");
    EXPECT_EQ(errorOf(*other, "update app.data set v = 'x'"), 1031);
    EXPECT_EQ(errorOf(*other, "grant select on app.data to system"), 1031);
    // The grant takes effect in the session of other that is already open; no new logon is needed.
    run(*app, "grant update on data to other with grant option");
    run(*other, "update app.data set v = 'two'");
    run(*app, "revoke select, update on data from other");
    EXPECT_EQ(errorOf(*other, "select * from app.data"), 942);
    // The privilege went with the statement before, so a second revoke finds nothing to take back.
    EXPECT_EQ(errorOf(*app, "revoke select on data from other"), 1927);
    EXPECT_EQ(errorOf(*app, "grant execute on data to other"), 2224);
}

TEST_F(Security, SystemPrivilegesAndRolesDecideDdlAndAnyAccess)
{
    auto other = logon("other", "other");
    EXPECT_EQ(errorOf(*other, "create table t (a number)"), 1031);
    run("create role editors");
    run("grant create table, select any table to editors");
    run("grant editors to other");
    // The role was granted after the first logon, so a new session is opened to use it.
    auto again = logon("other", "other");
    run(*again, "create table t (a number)");
    EXPECT_EQ(scalar(*again, "select count(*) from app.data"), "1");
    EXPECT_EQ(scalar(*again, "select count(*) from session_roles where role = 'EDITORS'"), "1");
    EXPECT_EQ(scalar(*again, "select count(*) from session_privs where privilege = 'SELECT ANY TABLE'"), "1");
    // Direct grants only in DBA_SYS_PRIVS.
    EXPECT_EQ(scalar("select count(*) from dba_sys_privs where grantee = 'OTHER'"), "1");
    EXPECT_EQ(scalar("select granted_role from dba_role_privs where grantee = 'OTHER'"), "EDITORS");
    // Four different refusals follow: a role not granted (1951), a system privilege not granted
    // (1952), an unknown role (1919) and an unknown grantee (1917).
    EXPECT_EQ(errorOf("revoke dba from other"), 1951);
    EXPECT_EQ(errorOf("revoke drop user from other"), 1952);
    EXPECT_EQ(errorOf("grant nosuchrole to other"), 1919);
    EXPECT_EQ(errorOf("grant connect to nobody"), 1917);
    // Users and roles share one set of names, so each is refused the name of the other.
    EXPECT_EQ(errorOf("create role other"), 1921);
    EXPECT_EQ(errorOf("create user editors identified by x"), 1920);
    // A system privilege that starts with ON, in a list of them.
    run("grant on commit refresh, query rewrite to other");
    EXPECT_EQ(scalar("select count(*) from dba_sys_privs where grantee = 'OTHER' and privilege = 'ON COMMIT REFRESH'"),
              "1");
    run("revoke on commit refresh from other");
}

TEST_F(Security, DictionaryVisibilityFollowsPrivileges)
{
    auto other = logon("other", "other");
    EXPECT_EQ(errorOf(*other, "select count(*) from dba_tables"), 942);
    // ALL_TABLES answers with no rows where DBA_TABLES gives an error; the grant below makes the
    // row appear in the same session.
    EXPECT_EQ(scalar(*other, "select count(*) from all_tables where owner = 'APP'"), "0");
    auto app = logon("app", "secret1");
    run(*app, "grant select on data to other");
    EXPECT_EQ(scalar(*other, "select table_name from all_tables where owner = 'APP'"), "DATA");
    EXPECT_EQ(scalar(*app, "select count(*) from user_tables"), "1");
    run("grant select any dictionary to other");
    auto again = logon("other", "other");
    EXPECT_EQ(scalar(*again, "select count(*) from dba_tables where owner = 'APP'"), "1");
}

TEST_F(Security, DropUserNeedsCascadeForOwnedObjectsAndNoSessions)
{
    EXPECT_EQ(errorOf("drop user app"), 1922);
    {
        // The session lives until the end of this block. While it is open the drop gives 1940;
        // after the block the same statement succeeds.
        auto app = logon("app", "secret1");
        EXPECT_EQ(errorOf("drop user app cascade"), 1940);
    }
    run("drop user app cascade");
    EXPECT_EQ(errorOf("select * from app.data"), 942);
    EXPECT_EQ(scalar("select count(*) from dba_users where username = 'APP'"), "0");
    EXPECT_EQ(errorOf("drop user app"), 1918);
}

TEST_F(Security, UserDefaultsAndTablespaceChecks)
{
    EXPECT_EQ(errorOf("create user u1 identified by x default tablespace nosuch"), 959);
    // The same name can be created now, so the refused statement above left no half-made user
    // behind.
    run("create user u1 identified by \"Quoted Pw\" default tablespace users temporary tablespace temp "
        "quota unlimited on users");
    EXPECT_EQ(scalar("select default_tablespace || '/' || temporary_tablespace || '/' || account_status "
                     "from dba_users where username = 'U1'"),
              "USERS/TEMP/OPEN");
    run("alter user u1 default tablespace system temporary tablespace temp");
    EXPECT_EQ(scalar("select default_tablespace from dba_users where username = 'U1'"), "SYSTEM");
}
// SET ROLE chooses which of the roles granted to the user the session uses; the
// privileges and SESSION_ROLES follow the choice.
TEST_F(Security, SetRoleChoosesTheRolesTheSessionUses)
{
    // Each role carries one privilege, so the two errors checked per case show which role is in
    // use.
    script(sys(), "create role r_tab\n/\ncreate role r_sel\n/\ngrant create table to r_tab\n/\n"
                  "grant select any table to r_sel\n/\ncreate user u identified by u\n/\n"
                  "grant create session, r_tab, r_sel to u\n/\nalter user u quota unlimited on users");
    auto u = logon("U", "u");
    auto roles = [&] {
        QStringList names;
        for (const ora::Row& r : run(*u, "select role from session_roles order by 1"))
            names << text(r[0]);
        return names.join(',');
    };
    struct Case
    {
        const char* statement;
        int error;
        const char* roles; // SESSION_ROLES after it
        int createTable;   // the error of a CREATE TABLE after it
        // The error of a SELECT from app.data after it, 0 when R_SEL is in use.
        int readOtherTable;
    };
    // The order matters, since all cases run in one session. A refused SET ROLE keeps the former
    // choice: after "all except r_tab" the two statements that give 1924 still leave R_SEL.
    const Case cases[] = {
        {"set role r_tab", 0, "R_TAB", 0, 942},
        {"set role none", 0, "", 1031, 942},
        {"set role all except r_tab", 0, "R_SEL", 1031, 0},
        {"set role nosuch", 1924, "R_SEL", 1031, 0},
        {"set role dba", 1924, "R_SEL", 1031, 0},
        {"set role r_sel, r_tab identified by any", 0, "R_SEL,R_TAB", 0, 0},
        {"set role all", 0, "R_SEL,R_TAB", 0, 0},
    };
    // Counts up even when the CREATE TABLE is refused, so every case tries a new name and cannot
    // fail on a table left by an earlier one.
    int table = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(errorOf(*u, c.statement), c.error);
        EXPECT_EQ(roles(), c.roles);
        EXPECT_EQ(errorOf(*u, QString("create table t%1 (x number)").arg(++table)), c.createTable);
        EXPECT_EQ(errorOf(*u, "select count(*) from app.data"), c.readOtherTable);
    }
    // A new session has every granted role again.
    EXPECT_EQ(scalar(*logon("U", "u"), "select count(*) from session_roles"), "2");
}
