#pragma once

#include "ForeignKeys.h"

#include <QString>
#include <functional>
#include <optional>

class TOracleQuery;
class TOracleSession;

namespace ScriptStore {
struct Row;
}

// Executing the rows of the statement store: the one routine that runs a statement (on
// the window thread or on the runner's worker), the statement kinds, and what each
// execution writes back.
//
// A deployment makes one durable commit per statement, and after a crash a row marked
// as run ("X") has run and a statement that ran is marked:
// - The loader commits each stored row without waiting for the disk; the first
//   statement's durable commit takes the stored rows along (ScriptLoader).
// - A statement that runs has its status written in its own commit (executeRecorded,
//   TOracleQuery::ExecuteAndCommit). DML and PL/SQL leave their changes in the session's
//   transaction, where the status write joins them. DDL commits before and after itself,
//   so alone it would reach the disk without its status: the server runs the status write
//   and the DDL in one transaction of its store instead, the status first, and undoes the
//   status when the DDL fails.
// - A statement that fails leaves nothing of itself; its "E" is written afterwards.
// - Not one with its status: the commits a PL/SQL block makes inside itself, and the
//   keys of a foreign-key switch before its last (the status rides on the last key's
//   statement). After a crash such a row is pending and runs again; a switch's keys
//   take the same state twice harmlessly.
namespace ScriptExecution {

// What a row's execution writes back, and whether the run counts it as a success
// (a tolerated failure does).
struct Outcome
{
    Outcome() = default;
    Outcome(QString status, QString error, bool succeeded)
        : status(std::move(status)), error(std::move(error)), succeeded(succeeded)
    {
    }

    QString status;
    QString error;
    bool succeeded = true;
    // The foreign keys a switch disabled, or enabled.
    std::vector<ForeignKeys::Key> disabledKeys;
    std::vector<ForeignKeys::Key> enabledKeys;
};

struct Settings
{
    TOracleSession* session = nullptr;
    QString logonUser;
    // Puts an installation's schema names into a file block's text and a foreign-key
    // switch's table (multi-installation runs); statements got theirs when they were loaded.
    std::function<QString(const QString&)> rewriteSchemas;
    // Where relative file names of file blocks are found.
    QString scriptFolder;
    // Follows the file name in the result text of a file block whose file is missing.
    QString missingFileText = QStringLiteral(" DOESN'T  EXISTS !");
};

// Runs the text with the query and, when it ran, writes `success` into the row with the
// same durable commit (TOracleQuery::ExecuteAndCommit), so that after a crash a row
// marked as run has run and a statement that ran is marked. A package-state error
// (ORA-04068) is retried once and a snapshot-too-old error (ORA-01555) up to four more
// times; the message of the attempt that failed last (nothing is written then), or
// nothing when it ran.
std::optional<QString> executeRecorded(TOracleQuery& query, const QString& text, const QString& rowId,
                                       const Outcome& success);

// The text a stored statement runs: itself, or for a file block the file's block cut
// after its final "END;" (with the installation's schema names). Nothing when the file
// cannot be read.
std::optional<QString> queryText(const QString& storedText, const Settings& settings);

// Enables or disables the foreign keys that reference the table of a switch statement,
// and writes the outcome into the row: with the last key's statement when it runs, else
// on its own. A failed enable is reported in the outcome; a failed disable is ignored.
Outcome switchForeignKeys(const QString& storedText, const QString& rowId, const Settings& settings);

// Outcomes of a statement run on the window thread, and on the worker.
Outcome directOutcome(const QString& queryText, const std::optional<QString>& error);
Outcome workerOutcome(const QString& queryText, const QString& threadError);
// A file block whose file is missing, on the window thread.
Outcome missingFile(const QString& storedText, const Settings& settings);

// Writes the outcome into the row and commits the session.
void writeBack(TOracleSession& session, const QString& rowId, const Outcome& outcome);

// One row on the window thread: runs it by its kind with the query and writes back, the
// status of a statement that ran with the statement's own commit.
Outcome runRow(TOracleQuery& query, const ScriptStore::Row& row, const Settings& settings);

} // namespace ScriptExecution
