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

std::optional<QString> executeWithRetries(TOracleQuery& query, const QString& text)
{
    query.SetSQLText(text);
    bool packageRetried = false;
    int snapshotRetries = 0;
    for (;;) {
        try {
            query.Execute();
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

Outcome switchForeignKeys(const QString& storedText, const Settings& settings)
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
        return {QStringLiteral("E"), QString::fromUtf8(error.what()), false};
    }
    const bool enable = target.action == u"ENABLE";
    Outcome outcome{QStringLiteral("X"), QString(), true};
    QStringList failedEnables;
    for (const ForeignKeys::Key& key : keys) {
        try {
            ForeignKeys::alter(*settings.session, key, target.action);
            (enable ? outcome.enabledKeys : outcome.disabledKeys).push_back(key);
        } catch (const std::exception& error) {
            // A key left disabled must not go unnoticed; one that stays enabled may.
            if (enable) failedEnables << QString::fromUtf8(error.what());
        }
    }
    if (!failedEnables.isEmpty()) {
        outcome.status = QStringLiteral("E");
        outcome.error = failedEnables.join(QStringLiteral("\r\n"));
        outcome.succeeded = false;
    }
    return outcome;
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
    Outcome outcome;
    if (ScriptStatements::kindOf(row.text) == Kind::ForeignKeySwitch) {
        outcome = switchForeignKeys(row.text, settings);
    } else if (const auto text = queryText(row.text, settings)) {
        outcome = directOutcome(*text, executeWithRetries(query, *text));
    } else {
        outcome = missingFile(row.text, settings);
    }
    writeBack(*settings.session, row.rowId, outcome);
    return outcome;
}

} // namespace ScriptExecution
