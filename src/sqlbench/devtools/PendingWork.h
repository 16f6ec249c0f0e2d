#pragma once

#include <QString>
#include <initializer_list>

class TOracleDataSet;
class TOracleSession;

// The transaction of a window that edits rows on the main session: the rows its grids
// hold back and what the session has not committed.
namespace PendingWork {

using DataSets = std::initializer_list<TOracleDataSet*>;

// The session is connected and holds uncommitted work, or a grid holds rows back.
bool pending(TOracleSession* session, DataSets dataSets);

// Writes the grids' rows and commits; errors go to the caller.
void commit(TOracleSession& session, DataSets dataSets);

// Drops the grids' rows and rolls the session back; errors of both are ignored.
void rollback(TOracleSession* session, DataSets dataSets);

// When the window closes with pending work: the question, Yes commits and anything else
// rolls back; errors are ignored. False when nothing was pending.
bool settleOnClose(TOracleSession* session, DataSets dataSets, const QString& question);

} // namespace PendingWork
