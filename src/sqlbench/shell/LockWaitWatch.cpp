#include "LockWaitWatch.h"

#include "RunLog.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <chrono>

namespace {

// A statement that ends sooner is not looked at; one that waits is looked at this often
// until its blocker is found.
constexpr int kLookAfterMs = 1000;

const QString kBlockerQuery =
    QStringLiteral("select b.sid, b.serial#, b.username, b.program, b.machine from v$session w, v$session b "
                   "where w.sid = :sid and b.sid = w.blocking_session");

} // namespace

LockWaitWatch::LockWaitWatch(const TOracleSession& session, const QString& statement)
{
    const Logon logon{session.LogonUsername(), session.LogonPassword(), session.LogonDatabase(),
                      int(session.ConnectAs()), session.SessionId()};
    thread_ = std::thread([this, logon, statement] { watch(logon, statement); });
}

LockWaitWatch::~LockWaitWatch()
{
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool LockWaitWatch::ended(int milliseconds)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return ended_; });
}

void LockWaitWatch::watch(const Logon& logon, const QString& statement)
{
    if (ended(kLookAfterMs)) return;
    try {
        TOracleSession watcher;
        watcher.SetLogonUsername(logon.user);
        watcher.SetLogonPassword(logon.password);
        watcher.SetLogonDatabase(logon.database);
        watcher.SetConnectAs(TConnectMode(logon.connectAs));
        watcher.LogOn();
        TOracleQuery blocker;
        blocker.SetSession(&watcher);
        blocker.SetSQLText(kBlockerQuery);
        blocker.DeclareVariable(QStringLiteral("sid"), otInteger);
        blocker.SetVariable(QStringLiteral("sid"), logon.sessionId);
        do {
            blocker.Execute();
            if (!blocker.Eof()) {
                RunLog::write(
                    QStringLiteral("%1 waits for a row lock held by session %2,%3 of %4 (%5 on %6).")
                        .arg(statement, blocker.FieldAsString(0), blocker.FieldAsString(1),
                             blocker.FieldAsString(2), blocker.FieldAsString(3), blocker.FieldAsString(4)));
                break;
            }
            blocker.Close();
        } while (!ended(kLookAfterMs));
        watcher.LogOff();
    } catch (const std::exception&) {
        // A server that cannot be asked leaves the statement to run as it does.
    }
}
