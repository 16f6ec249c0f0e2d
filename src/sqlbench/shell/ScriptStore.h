#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TOracleComponent;
class TOracleQuery;
class TOracleSession;

// The statement store ZORV_UTIL.ZORV_EXS: one row per statement of a deployed script,
// with its status ("N" pending, "X" done, "E" failed, "D" set aside) and the result text
// of its last execution. Values go in as bind variables; calls throw EOracleError.
namespace ScriptStore {

// Which rows a list or an action covers; an empty member does not restrict.
struct Filter
{
    QString script;
    bool scriptPrefix = false; // names that begin with `script`
    QString status;            // one status letter; "A" is all
    QString error;             // the error text contains it
    bool errorIgnoresCase = true;
    QString text;  // the statement passes zorv_util.getMemoFiltExs
    QString owner; // SCRIPT_OWNER
};

// One stored statement.
struct Row
{
    QString rowId;
    QString script;
    int counter = 0;
    QString status;
    QString text;
    QString error;
};

// The store has both optional columns, SCRIPT_OWNER and SCRIPT_DATE.
bool hasOwnerAndDate(TOracleSession& session);

int count(TOracleSession& session, const Filter& filter);
// The rows of the filter by status, for a log: "3 statements: 2 executed, 1 failed".
QString summary(TOracleSession& session, const Filter& filter);

// The rows, by script name and counter.
std::vector<Row> rows(TOracleSession& session, const Filter& filter);

// Puts the row query into a query or dataset: the columns ROWID, SCRIPT_NAME,
// SCRIPT_COUNTER, SCRIPT_STAT, SCRIPT_ERR and SCRIPT_CONT, by name and counter.
void prepareRowQuery(TOracleComponent& component, const Filter& filter);

// The script names that have rows passing the filter, in descending order, with their
// row counts.
struct Script
{
    QString name;
    int rows = 0;
};
std::vector<Script> scripts(TOracleSession& session, const Filter& filter);

// Inserts a pending statement; the owner and the server's date go in when `owner` is
// set (the store has the optional columns).
struct NewRow
{
    QString script;
    int counter = 0;
    QString text;
    std::optional<QString> owner;
};
void insert(TOracleSession& session, const NewRow& row);

// The longest result text the store keeps.
constexpr int kErrorLength = 2000;

// Writes a row's status and result text (cut to what the column holds).
void writeResult(TOracleSession& session, const QString& rowId, const QString& status, const QString& error);
// The same write put into a query on the session, for the caller to run.
void prepareResult(TOracleQuery& query, const QString& rowId, const QString& status, const QString& error);
void writeText(TOracleSession& session, const QString& rowId, const QString& text);
void writeStatus(TOracleSession& session, const QString& rowId, const QString& status);

// The rows of one script that an action changes: all its owners' rows, or one owner's.
// An empty name (or owner) is refused with an error before anything changes, so that a
// missing key never widens the action to the whole store.
struct ScriptRows
{
    QString script;
    std::optional<QString> owner;
};
// Every row back to "N" with an empty result text; the number of rows.
int reset(TOracleSession& session, const ScriptRows& rows);
// Deletes every row; the number of rows.
int remove(TOracleSession& session, const ScriptRows& rows);
void removeRow(TOracleSession& session, const QString& rowId);

// Per script: how many of its rows have each status, and when it was loaded (the latest
// load date of its rows; invalid without dates).
struct Statistics
{
    QString script;
    QString owner;
    QDateTime date;
    int executed = 0;
    int pending = 0;
    int failed = 0;
    int deleted = 0;
};
// Scripts whose names begin with the prefix, newest first (undated as of 1 January
// 2000), then by name descending. With `byOwner` each owner's rows count apart.
std::vector<Statistics> statistics(TOracleSession& session, const Filter& filter, bool byOwner,
                                   bool withDate);

// "ONLINE" when the rollback segment is online, else "OFFLINE" (also when its status
// cannot be read).
QString rollbackSegmentStatus(TOracleSession& session, const QString& segment);

} // namespace ScriptStore
