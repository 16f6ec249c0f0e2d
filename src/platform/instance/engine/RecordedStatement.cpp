#include "RecordedStatement.h"

#include "Session.h"
#include "TransactionModel.h"
#include "storage/Sqlite.h"

#include <sqlite3.h>

namespace inst {

namespace {

// Undoes the pair: the record's transaction, the SQLite transaction and, when
// the statement had changed the catalog, the session's picture of it.
void undoPair(Session& session) noexcept
{
    try {
        if (session.inTransaction()) session.rollbackTransaction();
    } catch (const std::exception&) {
        // The SQLite rollback below takes the record all the same.
    }
    sqlite3_exec(session.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    try {
        session.refreshCatalog();
    } catch (const std::exception&) {
        // The next call reads the catalog's version again.
    }
}

ExecResult recordInOneTransaction(Session& session, const std::string& text, ora::BindSet& binds,
                                  const std::string& record, ora::BindSet& recordBinds)
{
    if (session.inTransaction()) session.commitTransaction();
    return withLockRetry(session, [&] {
        beginWriteTransaction(session.db());
        ExecResult r;
        try {
            executeStatement(session, record, recordBinds);
            // The statement's own commit of the record's transaction is a savepoint of this one.
            r = executeStatement(session, text, binds);
            if (session.inTransaction()) session.commitTransaction();
            commitWriteTransaction(session.db());
        } catch (...) {
            undoPair(session);
            throw;
        }
        syncWal(session.db());
        return r;
    });
}

ExecResult recordAfter(Session& session, const std::string& text, ora::BindSet& binds,
                       const std::string& record, ora::BindSet& recordBinds)
{
    ExecResult r = executeStatement(session, text, binds);
    try {
        executeStatement(session, record, recordBinds);
        session.commitTransaction();
    } catch (...) {
        try {
            session.rollbackTransaction();
        } catch (const std::exception&) {
            // The record's error is the one to report.
        }
        throw;
    }
    return r;
}

} // namespace

ExecResult executeAndCommit(Session& session, const std::string& text, ora::BindSet& binds,
                            const std::string& record, ora::BindSet& recordBinds, bool commitsItself)
{
    if (commitsItself) return recordInOneTransaction(session, text, binds, record, recordBinds);
    return recordAfter(session, text, binds, record, recordBinds);
}

} // namespace inst
