#include "LockWaitWatch.h"

#include "RunLog.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// A statement that ends sooner is not looked at; one that waits is looked at this often
// until its blocker is found.
constexpr auto kLookAfter = std::chrono::milliseconds(1000);
// How often the watch looks at what runs: statements are not announced to it one by one.
constexpr auto kGlance = std::chrono::milliseconds(200);

const QString kBlockerQuery =
    QStringLiteral("select b.sid, b.serial#, b.username, b.program, b.machine from v$session w, v$session b "
                   "where w.sid = :sid and b.sid = w.blocking_session");

} // namespace

LockWaitWatch::LockWaitWatch() : thread_([this] { run(); }) {}

LockWaitWatch::~LockWaitWatch()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

LockWaitWatch::Running::Running(LockWaitWatch& watch, const TOracleSession& session, const QString& statement)
    : watch_(watch)
{
    const std::lock_guard lock(watch_.mutex_);
    watch_.running_ = Statement{{session.LogonUsername(), session.LogonPassword(), session.LogonDatabase(),
                                 int(session.ConnectAs()), session.SessionId()},
                                statement,
                                ++watch_.started_,
                                Clock::now()};
}

LockWaitWatch::Running::~Running()
{
    const std::lock_guard lock(watch_.mutex_);
    watch_.running_.reset();
}

void LockWaitWatch::run()
{
    std::unique_lock lock(mutex_);
    std::uint64_t lookedAt = 0;
    while (!changed_.wait_for(lock, kGlance, [this] { return stopping_; })) {
        // Each statement is looked at once, when it has run a while.
        if (!running_ || running_->number == lookedAt || Clock::now() - running_->since < kLookAfter)
            continue;
        const Statement statement = *running_;
        lookedAt = statement.number;
        lock.unlock();
        watch(statement);
        lock.lock();
    }
}

bool LockWaitWatch::ended(std::uint64_t number)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kLookAfter,
                             [this, number] { return stopping_ || !running_ || running_->number != number; });
}

void LockWaitWatch::watch(const Statement& statement)
{
    const Logon& logon = statement.logon;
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
                        .arg(statement.name, blocker.FieldAsString(0), blocker.FieldAsString(1),
                             blocker.FieldAsString(2), blocker.FieldAsString(3), blocker.FieldAsString(4)));
                break;
            }
            blocker.Close();
        } while (!ended(statement.number));
        watcher.LogOff();
    } catch (const std::exception&) {
        // A server that cannot be asked leaves the statement to run as it does.
    }
}
