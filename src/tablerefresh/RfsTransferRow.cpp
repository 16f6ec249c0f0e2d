// What the group and pallet transfers share: binding file texts, one written row per
// transaction, and the trigger switch statements.
#include "fmRFS.h"

#include "Dialogs.h"
#include "Errors.h"
#include "IDialogs.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QLineEdit>
#include <QPlainTextEdit>

void TfmRFS::SetIntegerVariable(TOracleQuery& query, const QString& name, const QString& text)
{
    query.SetVariable(name, text.trimmed().isEmpty() ? ora::Value() : ora::Value(TrimmedStrToInt(text)));
}

void TfmRFS::SetFloatVariable(TOracleQuery& query, const QString& name, const QString& text)
{
    query.SetVariable(name, text.trimmed().isEmpty() ? ora::Value() : TrimmedStrToFloat(text));
}

void TfmRFS::PrepareTransferStatement(TOracleQuery& query, const QStringList& sql, const QStringList& texts,
                                      const QStringList& integers) const
{
    QStringList rewritten;
    for (const QString& line : sql) rewritten << zamenjave(line, QStringLiteral("SQL"));
    query.SetSession(osOracle);
    query.SetSQL(rewritten);
    for (const QString& name : texts) query.DeclareVariable(name, otString);
    for (const QString& name : integers) query.DeclareVariable(name, otInteger);
}

int TfmRFS::ExecuteTransferRow(TOracleQuery& query, const QString& label, int errorCount, QPlainTextEdit* log,
                               bool& goOn, QLineEdit* errorBox)
{
    try {
        query.Execute();
        // An update keyed on the row its lookup found must still meet it.
        if (query.StatementType() == ora::StatementKind::Dml && query.RowsProcessed() == 0)
            throw EZorvError(QStringLiteral("Vrstica s tem ključem ni več v tabeli."));
        query.Session()->Commit();
        return errorCount;
    } catch (const std::exception& error) {
        query.Session()->Rollback();
        ++errorCount;
        if (errorBox) errorBox->setText(QString::number(errorCount));
        const QString text = label + u':' + QString::fromUtf8(error.what());
        if (log) log->appendPlainText(text);
        if (pAutomatika) {
            // Nobody answers: the run goes on and ends as failed.
            RunOutcome::fail(text);
        } else if (MsgDlg(text, mtWarning, {mbYes, mbNo}, 0) != mrYes) {
            goOn = false;
        }
        return errorCount;
    }
}

bool TfmRFS::ExecuteTriggerStatement(const QString& statement)
{
    try {
        quSQL->DeleteVariables();
        quSQL->SetSQLText(zamenjave(statement, QStringLiteral("SQL")));
        quSQL->Execute();
        return true;
    } catch (const std::exception& error) {
        reportFailure(statement + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        return false;
    }
}

void TfmRFS::reportFailure(const QString& text)
{
    RunOutcome::fail(text);
    if (!pAutomatika) Dialogs::showMessage(text);
}
