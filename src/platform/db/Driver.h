#pragma once

#include "EOracleError.h"
#include "OraValue.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

// The one seam between the client layer and a database server. Window code never
// sees it; TOracleSession and friends are built on it. Every call may throw
// EOracleError. A Connection is used by one thread at a time (the client layer
// serialises), except breakExecution(), which may come from any thread.
namespace ora {

enum class ConnectMode
{
    Normal,
    SysDba,
};

struct LogonParams
{
    QString user;
    QString password;
    QString database; // alias of the driver's alias list
    ConnectMode mode = ConnectMode::Normal;
    QString program; // shown in V$SESSION.PROGRAM; the driver fills a default
};

enum class BindDirection
{
    In,
    Out,
    InOut,
};

struct BindVariable
{
    QString name; // upper case, without the colon
    DataType type = DataType::Varchar2;
    BindDirection direction = BindDirection::InOut;
    Value value;
};

// Bind variables of one execution by upper-case name. The driver reads the values
// and writes back those a PL/SQL block or a RETURNING clause assigned.
using BindSet = std::map<QString, BindVariable>;

struct ColumnInfo
{
    QString name; // as the server reports it (upper case unless quoted or aliased so)
    DataType type = DataType::Unknown;
    int size = 0;      // DATA_LENGTH for character and raw types
    int precision = 0; // 0 when unconstrained
    int scale = 0;
    bool nullable = true;
    // Where the column comes from when it is a plain column of one table (for
    // editing by ROWID); empty for expressions.
    QString baseOwner;
    QString baseTable;
    QString baseColumn;
};

enum class StatementKind
{
    Query,
    Dml,
    PlSql,
    Ddl,
    Transaction, // COMMIT, ROLLBACK, SAVEPOINT, SET TRANSACTION
    Session,     // ALTER SESSION
    Other,
};

class Statement
{
public:
    virtual ~Statement() = default;

    virtual StatementKind kind() const = 0;
    // Distinct bind names in the order of first appearance, upper case.
    virtual QStringList bindNames() const = 0;
    // Runs the statement; a query opens its cursor. Throws EOracleError.
    virtual void execute(BindSet& binds) = 0;
    // Result columns of a query (valid once executed).
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    // Appends up to maxRows rows to out; returns how many were appended, 0 at the end.
    virtual int fetch(int maxRows, std::vector<Row>& out) = 0;
    // Rows changed by DML, or fetched so far by a query.
    virtual std::int64_t rowsProcessed() const = 0;
    // A CREATE of a stored unit that succeeded with compilation errors (ORA-24344).
    virtual bool compiledWithErrors() const = 0;
    // Releases the open cursor; the statement can be executed again.
    virtual void close() = 0;
};

// A LOB value selected or returned by the server; writes belong to the
// transaction of the session that made the locator.
class LobLocator
{
public:
    virtual ~LobLocator() = default;
    virtual bool isClob() const = 0;
    virtual std::int64_t length() = 0;
    virtual QString readText() = 0;
    virtual QByteArray readBytes() = 0;
    virtual void writeText(const QString& text) = 0;   // replaces the whole content
    virtual void writeBytes(const QByteArray& bytes) = 0;
};

struct SessionInfo
{
    QString logonUser;  // the name as typed at logon, upper case
    QString sqlUser;    // what USER returns (SYS for a SYSDBA logon)
    QString database;   // the alias
    int sid = 0;
    int serial = 0;
};

class Connection
{
public:
    virtual ~Connection() = default;

    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    virtual void commit() = 0;
    // Runs `statement`, then `record` (DML that records its success, such as a
    // deployed statement's status), and commits both with one durable commit. The
    // statement's error is thrown, and nothing of the record stays; when the record
    // fails, the transaction is rolled back and the record's error thrown. A server
    // whose statements that commit by themselves (DDL) can share their commit with
    // the record does so, so that a crash leaves both or neither; this default runs
    // the three one after the other.
    virtual void executeAndCommit(Statement& statement, BindSet& binds, Statement& record,
                                  BindSet& recordBinds);
    virtual void rollback() = 0;
    virtual void savepoint(const QString& name) = 0;
    virtual void rollbackToSavepoint(const QString& name) = 0;
    virtual bool inTransaction() const = 0;
    // Interrupts the call running on this connection (it fails with ORA-01013).
    // Safe to call from any thread; a no-op when nothing runs.
    virtual void breakExecution() = 0;
    virtual SessionInfo info() const = 0;
    // Ends the session; an open transaction is rolled back, as the server does.
    virtual void logoff() = 0;
};

class Driver
{
public:
    virtual ~Driver() = default;
    // The databases a logon dialog offers, sorted, without duplicates.
    virtual QStringList aliases() const = 0;
    virtual std::unique_ptr<Connection> logon(const LogonParams& params) = 0;
};

// The driver every session of the program uses; main.cpp, the tools and tests
// register one at start-up.
void registerDriver(std::shared_ptr<Driver> driver);
std::shared_ptr<Driver> currentDriver();

} // namespace ora
