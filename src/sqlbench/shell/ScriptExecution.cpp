#include "ScriptExecution.h"

#include "ForeignKeys.h"
#include "ScriptFiles.h"
#include "ScriptStatements.h"
#include "ScriptStore.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

namespace ScriptExecution {

namespace {

using ScriptStatements::Kind;

constexpr int kSnapshotRetries = 4;

} // namespace

std::optional<QString> executeRecorded(TOracleQuery& query, const QString& text, const QString& rowId,
                                       const Outcome& success)
{
    TOracleQuery record;
    record.SetSession(query.Session());
    ScriptStore::prepareResult(record, rowId, success.status, success.error);
    query.SetSQLText(text);
    bool packageRetried = false;
    int snapshotRetries = 0;
    for (;;) {
        try {
            query.ExecuteAndCommit(record);
            query.Close();
            return std::nullopt;
        } catch (const std::exception& error) {
            const QString message = QString::fromUtf8(error.what());
            if (message.contains(QStringLiteral("ORA-04068")) && !packageRetried) {
                packageRetried = true;
            } else if (message.contains(QStringLiteral("ORA-01555")) && snapshotRetries < kSnapshotRetries) {
                ++snapshotRetries;
            } else {
                return message;
            }
        }
    }
}

std::optional<QString> queryText(const QString& storedText, const Settings& settings)
{
    if (ScriptStatements::kindOf(storedText) != Kind::FileBlock) return storedText;
    const auto content = ScriptFiles::read(
        ScriptFiles::locate(ScriptStatements::fileBlockName(storedText), settings.scriptFolder));
    if (!content) return std::nullopt;
    const QString block = ScriptStatements::f_pocistiNiz(content->text);
    return settings.rewriteSchemas ? settings.rewriteSchemas(block) : block;
}

Outcome switchForeignKeys(const QString& storedText, const QString& rowId, const Settings& settings)
{
    // Rows stored before their switch's table was rewritten reach the installation too.
    const QString text = settings.rewriteSchemas
                             ? ScriptStatements::withInstallationSchemas(storedText, settings.rewriteSchemas)
                             : storedText;
    const auto target = ScriptStatements::foreignKeySwitch(text, settings.logonUser);
    std::vector<ForeignKeys::Key> keys;
    try {
        keys = ForeignKeys::referencing(*settings.session, target.owner, target.table);
    } catch (const std::exception& error) {
        const Outcome failed{QStringLiteral("E"), QString::fromUtf8(error.what()), false};
        writeBack(*settings.session, rowId, failed);
        return failed;
    }
    const bool enable = target.action == u"ENABLE";
    Outcome outcome{QStringLiteral("X"), QString(), true};
    QStringList failedEnables;
    const auto finished = [&outcome, &failedEnables] {
        if (failedEnables.isEmpty()) return outcome;
        Outcome failed = outcome;
        failed.status = QStringLiteral("E");
        failed.error = failedEnables.join(QStringLiteral("\r\n"));
        failed.succeeded = false;
        return failed;
    };
    TOracleQuery alter;
    alter.SetSession(settings.session);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ForeignKeys::Key& key = keys[i];
        std::optional<QString> error;
        if (i + 1 < keys.size()) {
            try {
                ForeignKeys::alter(*settings.session, key, target.action);
            } catch (const std::exception& failure) {
                error = QString::fromUtf8(failure.what());
            }
        } else {
            // The last key's statement carries the row's outcome.
            Outcome ran = finished();
            (enable ? ran.enabledKeys : ran.disabledKeys).push_back(key);
            error = executeRecorded(alter, ForeignKeys::alterText(key, target.action), rowId, ran);
            if (!error) return ran;
        }
        if (!error)
            (enable ? outcome.enabledKeys : outcome.disabledKeys).push_back(key);
        else if (enable) // a key left disabled must not go unnoticed; one that stays enabled may
            failedEnables << *error;
    }
    const Outcome result = finished();
    writeBack(*settings.session, rowId, result);
    return result;
}

Outcome directOutcome(const QString& queryText, const std::optional<QString>& error)
{
    if (!error) return {QStringLiteral("X"), QString(), true};
    return {QStringLiteral("E"), *error, ScriptStatements::DopustnaNapaka(queryText)};
}

Outcome workerOutcome(const QString& queryText, const QString& threadError)
{
    if (threadError.isEmpty()) return {QStringLiteral("X"), QStringLiteral("NO ERRORS"), true};
    const bool tolerated = ScriptStatements::DopustnaNapaka(queryText);
    return {tolerated ? QStringLiteral("X") : QStringLiteral("E"), threadError, tolerated};
}

Outcome missingFile(const QString& storedText, const Settings& settings)
{
    return {QStringLiteral("E"),
            ScriptStatements::fileBlockName(storedText) + u' ' + settings.missingFileText, false};
}

void writeBack(TOracleSession& session, const QString& rowId, const Outcome& outcome)
{
    ScriptStore::writeResult(session, rowId, outcome.status, outcome.error);
    session.Commit();
}

Outcome runRow(TOracleQuery& query, const ScriptStore::Row& row, const Settings& settings)
{
    if (ScriptStatements::kindOf(row.text) == Kind::ForeignKeySwitch)
        return switchForeignKeys(row.text, row.rowId, settings);
    const auto text = queryText(row.text, settings);
    if (!text) {
        const Outcome outcome = missingFile(row.text, settings);
        writeBack(*settings.session, row.rowId, outcome);
        return outcome;
    }
    const Outcome success = directOutcome(*text, std::nullopt);
    const auto error = executeRecorded(query, *text, row.rowId, success);
    if (!error) return success;
    const Outcome outcome = directOutcome(*text, error);
    writeBack(*settings.session, row.rowId, outcome);
    return outcome;
}

} // namespace ScriptExecution
