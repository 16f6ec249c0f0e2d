#pragma once

#include "Driver.h"

#include <QDateTime>
#include <atomic>
#include <functional>
#include <map>
#include <optional>

// A small in-memory server for the client layer's tests. It knows tables with
// rows addressed by ROWID and the statement shapes the client layer itself sends
// (select of columns with an optional "col = :bind" filter, update, insert and
// delete by ROWID); anything else goes to a handler the test installs.
namespace fake {

struct Table
{
    QString owner;
    QString name;
    std::vector<ora::ColumnInfo> columns;
    std::vector<std::pair<QString, ora::Row>> rows; // ROWID and values
    // Rows made on demand instead of stored: row i is (i + 1, "NAME <i + 1>").
    std::int64_t generatedRows = 0;
};

struct Result
{
    ora::StatementKind kind = ora::StatementKind::PlSql;
    std::vector<ora::ColumnInfo> columns;
    std::vector<ora::Row> rows;
    std::int64_t rowsProcessed = 0;
};

class Connection;
using Handler = std::function<std::optional<Result>(Connection&, const QString& sql, ora::BindSet& binds)>;

struct Database
{
    std::map<QString, Table> tables; // by "OWNER.NAME"
    Handler handler;
    QStringList executed; // every statement text, in order
    std::int64_t nextRowId = 1;
    QString password = QStringLiteral("SECRET");

    Table& addTable(const QString& owner, const QString& name,
                    const std::vector<std::pair<QString, ora::DataType>>& columns);
    QString insertRow(Table& table, const ora::Row& values);
};

class Connection : public ora::Connection
{
public:
    Connection(std::shared_ptr<Database> db, ora::SessionInfo info)
        : db_(std::move(db)), info_(std::move(info))
    {
    }

    std::unique_ptr<ora::Statement> prepare(const QString& sql) override;
    void commit() override;
    void rollback() override;
    void savepoint(const QString& name) override;
    void rollbackToSavepoint(const QString& name) override;
    bool inTransaction() const override { return snapshot_.has_value(); }
    void breakExecution() override { breakRequested_ = true; }
    ora::SessionInfo info() const override { return info_; }
    void logoff() override;

    Database& db() { return *db_; }
    // A handler that runs long polls this and fails with ORA-01013 when set.
    bool takeBreak() { return breakRequested_.exchange(false); }
    void touch(); // a change: opens the transaction
    bool loggedOff() const { return loggedOff_; }

private:
    std::shared_ptr<Database> db_;
    ora::SessionInfo info_;
    std::atomic<bool> breakRequested_{false};
    std::optional<std::map<QString, Table>> snapshot_;
    std::map<QString, std::map<QString, Table>> savepoints_;
    bool loggedOff_ = false;
};

class Driver : public ora::Driver
{
public:
    explicit Driver(std::shared_ptr<Database> db) : db_(std::move(db)) {}
    QStringList aliases() const override { return {QStringLiteral("DEMO"), QStringLiteral("TEST")}; }
    std::unique_ptr<ora::Connection> logon(const ora::LogonParams& params) override;

private:
    std::shared_ptr<Database> db_;
};

// A LOB whose content lives in the test.
class Lob : public ora::LobLocator
{
public:
    explicit Lob(bool clob = true) : clob_(clob) {}
    bool isClob() const override { return clob_; }
    std::int64_t length() override { return clob_ ? text.size() : bytes.size(); }
    QString readText() override { return text; }
    QByteArray readBytes() override { return bytes; }
    void writeText(const QString& value) override { text = value; }
    void writeBytes(const QByteArray& value) override { bytes = value; }

    QString text;
    QByteArray bytes;

private:
    bool clob_;
};

// An executed cursor over fixed rows, as a REF CURSOR out bind hands it over.
std::shared_ptr<ora::Statement> cursorOf(Result result);

// Registers a fresh fake server as the driver and returns it.
std::shared_ptr<Database> install();

ora::Value date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

} // namespace fake
