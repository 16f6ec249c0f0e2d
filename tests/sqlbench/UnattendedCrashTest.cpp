// An unattended deployment killed while a statement waits for its status row: on the
// reopened database each statement marked as run has run and no other has, nothing of
// the dead process stays locked, and running the pending rows completes the script.
#include "ScriptExecution.h"
#include "ScriptStore.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "UnattendedRunFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <memory>

namespace {

class UnattendedCrash : public UnattendedRun
{
protected:
    std::unique_ptr<TOracleSession> logon(const QString& user)
    {
        auto session = std::make_unique<TOracleSession>();
        session->SetLogonUsername(user);
        session->SetLogonPassword(user.toLower());
        session->SetLogonDatabase(QStringLiteral("DEMO"));
        session->LogOn();
        return session;
    }

    static void exec(TOracleSession& session, const QString& sql)
    {
        TOracleQuery query;
        query.SetSession(&session);
        query.SetSQLText(sql);
        query.Execute();
    }

    // Waits until a session waits for a lock that the session `holder` holds.
    bool blockedBy(TOracleSession& holder)
    {
        QElapsedTimer clock;
        clock.start();
        const QString waiting = QStringLiteral("select count(*) from v$session where blocking_session = %1")
                                    .arg(holder.SessionId());
        while (clock.elapsed() < 60 * 1000) {
            if (column("DEMO", "SYSTEM", waiting) == QStringList{"1"}) return true;
            QThread::msleep(20);
        }
        return false;
    }
};

struct Case
{
    const char* statement; // the third statement of the script; %1 is the case's number
    const char* effect;    // counts what it made
};

TEST_F(UnattendedCrash, AKilledDeploymentKeepsEachStatementTogetherWithItsStatus)
{
    const Case cases[] = {
        {"create table zarn.crash_made%1 (a number)",
         "select count(*) from all_tables where owner='ZARN' and table_name='CRASH_MADE%1'"},
        {"create or replace procedure zarn.crash_proc%1 is begin null; end;",
         "select count(*) from all_objects where owner='ZARN' and object_name='CRASH_PROC%1'"},
        {"create index zarn.crash_index%1 on zarn.crash_log%1 (n)",
         "select count(*) from all_indexes where owner='ZARN' and index_name='CRASH_INDEX%1'"},
        {"insert into zarn.crash_log%1 values (3)", "select count(*) from zarn.crash_log%1 where n = 3"},
        {"begin insert into zarn.crash_log%1 values (3); end;",
         "select count(*) from zarn.crash_log%1 where n = 3"},
    };
    auto zarn = logon(QStringLiteral("ZARN"));
    auto store = logon(QStringLiteral("ZORV_UTIL"));
    int number = 0;
    for (const Case& c : cases) {
        const QString n = QString::number(++number);
        const QString script = QStringLiteral("CRASH") + n;
        const QString statement = QString::fromLatin1(c.statement).arg(n);
        const QString effect = QString::fromLatin1(c.effect).arg(n);
        exec(*zarn, QStringLiteral("create table zarn.crash_gate%1 (n number)").arg(n));
        exec(*zarn, QStringLiteral("insert into zarn.crash_gate%1 values (1)").arg(n));
        exec(*zarn, QStringLiteral("create table zarn.crash_log%1 (n number)").arg(n));
        zarn->Commit();
        writeFile(script + ".sql",
                  (QStringLiteral("insert into zarn.crash_log%1 values (1)\n/\n"
                                  "update zarn.crash_gate%1 set n = n + 1\n/\n")
                       .arg(n) +
                   statement + QStringLiteral("\n/\ninsert into zarn.crash_log%1 values (4)\n/\n").arg(n))
                      .toUtf8());
        writeFile("run.txt", ("CONNECT ZARN zarn DEMO\r\nSCRIPT " + script + " .\r\n").toUtf8());

        // The second statement waits for the gate; meanwhile the third one's status row is
        // taken, so that the runner stops there with its statement about to be marked.
        exec(*zarn, QStringLiteral("update zarn.crash_gate%1 set n = 0").arg(n));
        QProcess runner;
        start(runner, {"@run.txt"});
        ASSERT_TRUE(blockedBy(*zarn)) << statement.toStdString();
        exec(*store, QStringLiteral("update zorv_util.zorv_exs set script_err = script_err "
                                    "where script_name = '%1' and script_counter = 3")
                         .arg(script));
        zarn->Rollback();
        ASSERT_TRUE(blockedBy(*store)) << statement.toStdString();
        runner.kill();
        runner.waitForFinished();
        store->Rollback();

        EXPECT_EQ(statuses(script), "XXNN") << statement.toStdString();
        EXPECT_EQ(column("DEMO", "ZARN", effect), QStringList{"0"}) << statement.toStdString();
        EXPECT_EQ(column("DEMO", "ZARN", QStringLiteral("select n from zarn.crash_log%1 order by n").arg(n)),
                  QStringList{"1"})
            << statement.toStdString();
        EXPECT_EQ(column("DEMO", "ZARN", QStringLiteral("select n from zarn.crash_gate%1").arg(n)),
                  QStringList{"2"})
            << statement.toStdString();
        // Nothing of the dead process holds a row.
        EXPECT_EQ(
            column("DEMO", "ZORV_UTIL",
                   QStringLiteral("select script_counter from zorv_util.zorv_exs where script_name = '%1' "
                                  "order by script_counter for update nowait")
                       .arg(script)),
            QStringList({"1", "2", "3", "4"}))
            << statement.toStdString();

        // The pending rows run as the runner's "Execute All" runs them.
        ScriptExecution::Settings settings;
        settings.session = zarn.get();
        settings.logonUser = QStringLiteral("ZARN");
        ScriptStore::Filter pending;
        pending.script = script;
        pending.status = QStringLiteral("N");
        TOracleQuery query;
        query.SetSession(zarn.get());
        for (const ScriptStore::Row& row : ScriptStore::rows(*zarn, pending))
            EXPECT_TRUE(ScriptExecution::runRow(query, row, settings).succeeded) << row.text.toStdString();
        EXPECT_EQ(statuses(script), "XXXX") << statement.toStdString();
        EXPECT_EQ(column("DEMO", "ZARN", effect), QStringList{"1"}) << statement.toStdString();
    }
}

} // namespace
