#pragma once

#include "Driver.h"
#include "OraTypes.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TOracleDataSet;

// One database session. Every component bound to it runs its calls through it;
// calls from several threads are serialised by the session's own lock, while
// BreakExecution reaches the running call without waiting behind it.
class TOracleSession : public QObject
{
    Q_OBJECT

public:
    explicit TOracleSession(QObject* parent = nullptr, const QString& name = {});
    ~TOracleSession() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    QString LogonUsername() const { return user_; }
    void SetLogonUsername(const QString& user) { user_ = user; }
    QString LogonPassword() const { return password_; }
    void SetLogonPassword(const QString& password) { password_ = password; }
    QString LogonDatabase() const { return database_; }
    void SetLogonDatabase(const QString& database) { database_ = database; }
    TConnectMode ConnectAs() const { return mode_; }
    void SetConnectAs(TConnectMode mode) { mode_ = mode; }
    // Calls are always serialised; the switch is kept for the windows that set it.
    bool ThreadSafe() const { return threadSafe_; }
    void SetThreadSafe(bool on) { threadSafe_ = on; }

    // Logs on with the properties above (logging off first when connected).
    void LogOn();
    // Ends the session; an open transaction is rolled back, as the server does.
    void LogOff();
    bool Connected() const;

    void Commit();
    void Rollback();
    void Savepoint(const QString& name);
    void RollbackToSavepoint(const QString& name);
    // Answers at once, also while another thread's call runs on the session.
    bool InTransaction() const;

    // Interrupts the call running on this session (it fails with ORA-01013). Any thread.
    void BreakExecution();

    // The user the session works as: SYS for a SYSDBA logon, else the logon user.
    QString SessionUser() const;
    // The name as typed at logon, upper case.
    QString LogonUser() const;
    int SessionId() const;

    // NLS_DATE_FORMAT of the session, the mask DATE values are shown with.
    QString DateFormat();
    // ALTER SESSION SET NLS_DATE_FORMAT to the mask.
    void SetDateFormat(const QString& mask);

    // Writes the cached changes of the datasets; with commit, commits and then
    // clears their caches. On failure the session is back where it was before and
    // every cache keeps its changes.
    void ApplyUpdates(const std::vector<TOracleDataSet*>& dataSets, bool commit);

    // The databases the logon dialogs offer, sorted, without duplicates.
    static QStringList DatabaseAliases();

    // For the components: the session's call lock and its connection.
    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(callMutex_); }
    // The call lock when no other thread's call holds it; not owned otherwise.
    std::unique_lock<std::recursive_mutex> TryLock() const { return std::unique_lock(callMutex_, std::try_to_lock); }
    // The live connection; throws when the session is not connected. Hold Lock().
    ora::Connection& Connection() const;
    // Components report the kind of each statement they ran; an ALTER SESSION may
    // have changed the date format.
    void StatementExecuted(ora::StatementKind kind);

signals:
    // Before the connection goes: components release their open cursors.
    void AboutToLogOff();
    void LoggedOn();

private:
    std::shared_ptr<ora::Connection> connectionSnapshot() const;

    QString user_;
    QString password_;
    QString database_;
    TConnectMode mode_ = cmNormal;
    bool threadSafe_ = false;
    QString dateFormat_;
    mutable std::atomic<bool> inTransaction_{false};

    mutable std::recursive_mutex callMutex_;
    mutable std::mutex connectionMutex_; // guards the two below; never held during a call
    std::shared_ptr<ora::Connection> connection_;
    ora::SessionInfo info_;
};
