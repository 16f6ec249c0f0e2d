#include "TOracleSession.h"

#include "TOracleDataSet.h"
#include "TOracleQuery.h"

namespace {
const QString defaultDateFormat = QStringLiteral("DD.MM.RR");
}

TOracleSession::TOracleSession(QObject* parent, const QString& name) : QObject(parent)
{
    setObjectName(name);
}

TOracleSession::~TOracleSession()
{
    try {
        LogOff();
    } catch (const std::exception&) {
        // The server ends the session and rolls back when the connection goes.
    }
}

void TOracleSession::LogOn()
{
    const std::shared_ptr<ora::Driver> driver = ora::currentDriver();
    if (!driver) throw EDatabaseError(QStringLiteral("No database driver is registered"));
    LogOff();
    auto lock = Lock();
    ora::LogonParams params;
    params.user = user_;
    params.password = password_;
    params.database = database_;
    params.mode = mode_ == cmSysDBA ? ora::ConnectMode::SysDba : ora::ConnectMode::Normal;
    std::shared_ptr<ora::Connection> connection = driver->logon(params);
    dateFormat_.clear();
    {
        std::lock_guard guard(connectionMutex_);
        info_ = connection->info();
        connection_ = std::move(connection);
    }
    lock.unlock();
    emit LoggedOn();
}

void TOracleSession::LogOff()
{
    auto lock = Lock();
    if (!connectionSnapshot()) return;
    emit AboutToLogOff();
    std::shared_ptr<ora::Connection> connection;
    {
        std::lock_guard guard(connectionMutex_);
        connection = std::move(connection_);
        info_ = {};
    }
    dateFormat_.clear();
    connection->logoff();
}

bool TOracleSession::Connected() const
{
    return connectionSnapshot() != nullptr;
}

std::shared_ptr<ora::Connection> TOracleSession::connectionSnapshot() const
{
    std::lock_guard guard(connectionMutex_);
    return connection_;
}

ora::Connection& TOracleSession::Connection() const
{
    ora::Connection* connection = connectionSnapshot().get();
    if (!connection) throw EOracleError(3114, QStringLiteral("ORA-03114: not connected to ORACLE"));
    return *connection;
}

void TOracleSession::Commit()
{
    auto lock = Lock();
    Connection().commit();
}

void TOracleSession::Rollback()
{
    auto lock = Lock();
    Connection().rollback();
}

void TOracleSession::Savepoint(const QString& name)
{
    auto lock = Lock();
    Connection().savepoint(name);
}

void TOracleSession::RollbackToSavepoint(const QString& name)
{
    auto lock = Lock();
    Connection().rollbackToSavepoint(name);
}

bool TOracleSession::InTransaction() const
{
    // Never waits behind a running call: while one runs, the state known before it.
    std::unique_lock lock(callMutex_, std::try_to_lock);
    if (!lock.owns_lock()) return inTransaction_;
    const auto connection = connectionSnapshot();
    inTransaction_ = connection && connection->inTransaction();
    return inTransaction_;
}

void TOracleSession::BreakExecution()
{
    // The call to interrupt holds the call lock. Taking it means nothing runs, and
    // a break then must not reach the session's open cursors or its next call.
    std::unique_lock idle(callMutex_, std::try_to_lock);
    if (idle.owns_lock()) return;
    if (const auto connection = connectionSnapshot()) connection->breakExecution();
}

QString TOracleSession::SessionUser() const
{
    std::lock_guard guard(connectionMutex_);
    return info_.sqlUser;
}

QString TOracleSession::LogonUser() const
{
    std::lock_guard guard(connectionMutex_);
    return info_.logonUser;
}

int TOracleSession::SessionId() const
{
    std::lock_guard guard(connectionMutex_);
    return info_.sid;
}

QString TOracleSession::DateFormat()
{
    auto lock = Lock();
    if (!dateFormat_.isEmpty() || !Connected())
        return dateFormat_.isEmpty() ? defaultDateFormat : dateFormat_;
    TOracleQuery query;
    query.SetSession(this);
    // USERENV answers on every server, also where NLS_SESSION_PARAMETERS is not offered.
    query.SetSQLText(QStringLiteral("select sys_context('USERENV', 'NLS_DATE_FORMAT') from dual"));
    try {
        query.Execute();
        dateFormat_ = query.Eof() ? defaultDateFormat : query.FieldAsString(0);
    } catch (const EOracleError&) {
        dateFormat_ = defaultDateFormat;
    }
    return dateFormat_;
}

void TOracleSession::SetDateFormat(const QString& mask)
{
    QString literal = mask;
    literal.replace(u'\'', QStringLiteral("''"));
    TOracleQuery query;
    query.SetSession(this);
    query.SetSQLText(QStringLiteral("alter session set nls_date_format = '%1'").arg(literal));
    auto lock = Lock();
    query.Execute();
    dateFormat_ = mask;
}

void TOracleSession::StatementExecuted(ora::StatementKind kind)
{
    if (kind == ora::StatementKind::Session) {
        auto lock = Lock();
        dateFormat_.clear();
    }
}

void TOracleSession::ApplyUpdates(const std::vector<TOracleDataSet*>& dataSets, bool commit)
{
    static const QString savepoint = QStringLiteral("ZORV_APPLY_UPDATES");
    auto lock = Lock();
    Savepoint(savepoint);
    try {
        for (TOracleDataSet* dataSet : dataSets)
            if (dataSet) dataSet->ApplyUpdates();
    } catch (...) {
        RollbackToSavepoint(savepoint);
        for (TOracleDataSet* dataSet : dataSets)
            if (dataSet) dataSet->RevertApplied();
        throw;
    }
    if (!commit) return;
    Commit();
    for (TOracleDataSet* dataSet : dataSets)
        if (dataSet) dataSet->CommitUpdates();
}

QStringList TOracleSession::DatabaseAliases()
{
    const std::shared_ptr<ora::Driver> driver = ora::currentDriver();
    return driver ? driver->aliases() : QStringList();
}
