// Executing the stored statements: one row, or every pending row of the script.
#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "ExecSqlThread.h"
#include "IDialogs.h"
#include "LockWaitWatch.h"
#include "Main.h"
#include "PasswordMask.h"
#include "Script.h"
#include "ScriptExecution.h"
#include "ScriptStatements.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "UnattendedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

constexpr qint64 kProgressMs = 100;

} // namespace

ScriptExecution::Settings TfmScript::executionSettings() const
{
    ScriptExecution::Settings settings;
    settings.session = fmMain->osOracle;
    settings.logonUser = logonUser();
    if (fmMain->currMoreInstall)
        settings.rewriteSchemas = [](const QString& text) {
            return fmMain->zamenjave(text, QStringLiteral("SKRIPTA"));
        };
    settings.scriptFolder = edDir->text();
    settings.missingFileText = texts_.missingFile;
    return settings;
}

bool TfmScript::ExecScript()
{
    const auto row = currentRow();
    if (!row) return true;
    const RowResult result = execRow(*row);
    if (quSkripte->Active()) {
        quSkripte->Refresh();
        showRowText(true);
    }
    return result.run == RowRun::Succeeded;
}

TfmScript::RowResult TfmScript::execRow(const ScriptStore::Row& row)
{
    const ScriptExecution::Settings settings = executionSettings();
    // Unattended, a statement that waits for a row lock says so in the run's log.
    std::optional<LockWaitWatch::Running> watched;
    if (p_auto) {
        if (!lockWatch_) lockWatch_ = std::make_unique<LockWaitWatch>();
        watched.emplace(*lockWatch_, session(),
                        QStringLiteral("SCRIPT %1 statement %2").arg(row.script).arg(row.counter));
    }
    const auto resultOf = [this](const ScriptExecution::Outcome& outcome) {
        // A run of all rows keeps track of the keys its switches left disabled.
        if (running_) {
            disabledKeys_.add(outcome.disabledKeys);
            disabledKeys_.remove(outcome.enabledKeys);
        }
        return RowResult{outcome.succeeded ? RowRun::Succeeded : RowRun::Failed, outcome.error};
    };
    if (!cbThread->isChecked()) return resultOf(ScriptExecution::runRow(*quDyn, row, settings));
    if (ScriptStatements::kindOf(row.text) == ScriptStatements::Kind::ForeignKeySwitch)
        return resultOf(ScriptExecution::switchForeignKeys(row.text, row.rowId, settings));
    const auto text = ScriptExecution::queryText(row.text, settings);
    if (!text) {
        const QString missing = ScriptStatements::fileBlockName(row.text) + u' ' + texts_.missingFile;
        Dialogs::showError(missing);
        return {RowRun::Aborted, missing};
    }
    const ScriptExecution::Outcome outcome = runOnWorker(*text, row.rowId);
    // A statement that ran has written its outcome with its own commit.
    if (!threadSQLErr.isEmpty()) ScriptExecution::writeBack(session(), row.rowId, outcome);
    return resultOf(outcome);
}

ScriptExecution::Outcome TfmScript::runOnWorker(const QString& text, const QString& rowId)
{
    quSql->SetSQLText(text);
    workerRowId_ = rowId;
    threadNadaljuj = false;
    setExecutionEnabled(false);
    runExecSQL();
    // The window stays responsive, and leaves the session to the worker, until the
    // worker hands over.
    QEventLoop wait;
    connect(this, &TfmScript::workerDone, &wait, &QEventLoop::quit);
    if (!threadNadaljuj) wait.exec();
    setExecutionEnabled(true);
    return ScriptExecution::workerOutcome(text, threadSQLErr);
}

void TfmScript::runExecSQL()
{
    worker_ = TExecSqlThread::Create(this);
}

void TfmScript::DeloKoncano()
{
    threadNadaljuj = true;
    emit workerDone();
}

void TfmScript::setExecutionEnabled(bool on)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             spExecOne, spExecAllScript, sbNeizvedeno, spDelete, spDeleteAll, cbShowType, cbThread, tbOpenF,
             tbRun, tbSearch, tbStat, tbDeleteMore, tbExit, paHeader})
        control->setEnabled(on);
    if (!running_) btStop->setEnabled(false);
}

void TfmScript::spExecOneClick()
{
    const bool succeeded = ExecScript();
    Dialogs::showMessage(succeeded ? texts_.oneOk : texts_.oneNok);
    session().Commit();
}

void TfmScript::btStopClick()
{
    konec = true;
}

void TfmScript::showProgress(bool on)
{
    dbgSkripte->setVisible(!on);
    paProgress->setVisible(on);
}

void TfmScript::spExecAllScriptClick()
{
    p_napaka = false;
    konec = false;
    ScriptStore::Filter pending = shownFilter_.script.isEmpty() ? listFilter() : shownFilter_;
    // Without a script the pending rows of every script would run.
    if (pending.script.trimmed().isEmpty()) {
        Dialogs::showMessage(texts_.noActiveScript);
        return;
    }
    pending.status = QStringLiteral("N");
    laToExecute->setText(texts_.toExecute + u' ' + QString::number(ScriptStore::count(session(), pending)));
    {
        const QSignalBlocker quiet(cbShowType);
        cbShowType->setCurrentIndex(0);
    }
    openList(pending);
    const std::vector<ScriptStore::Row> rows = ScriptStore::rows(session(), pending);

    int errors = 0;
    bool failed = false;
    bool stopped = false;
    disabledKeys_.clear();
    {
        running_ = true;
        // The list view comes back however the run ends.
        const auto done = qScopeGuard([this] {
            running_ = false;
            showProgress(false);
            setExecutionEnabled(true);
        });
        setExecutionEnabled(false);
        btStop->setEnabled(true);
        laErrorCount->setText(QStringLiteral("0"));
        showProgress(true);
        int current = 0;
        QElapsedTimer shown;
        for (const ScriptStore::Row& row : rows) {
            if (konec) break;
            ++current;
            // The progress is painted at a pace the eye follows, not once per statement.
            if (!shown.isValid() || shown.elapsed() >= kProgressMs) {
                laCurrentNo->setText(QString::number(current));
                laScriptNo->setText(QString::number(row.counter));
                meLong->setPlainText(row.text);
                shown.start();
            }
            tekocaScr = row.text;
            QCoreApplication::processEvents();
            const RowResult result = execRow(row);
            if (result.run == RowRun::Succeeded) continue;
            laErrorCount->setText(QString::number(++errors));
            if (result.run == RowRun::Aborted || cbStopOnError->isChecked()) {
                konec = true;
                stopped = true;
                // Told while the run still holds the window.
                reportStop(row, result);
                break;
            }
            failed = true;
        }
    }
    // A run that ends before the script's "#ENABLE#" leaves no key disabled.
    if (konec && !disabledKeys_.empty() && !enableKeysAgain()) stopped = true;
    refreshList();
    if (stopped) {
        p_napaka = true;
        fmMain->pExecuteScriptNapaka = true;
        return;
    }
    session().Commit();
    // The command list learns of any failed statement, also when the run went on after it.
    fmMain->pExecuteScriptNapaka = failed;
    if (!failed) {
        if (!p_auto) Dialogs::showMessage(texts_.runOk);
    } else if (std::exchange(p_auto, false)) {
        p_log << texts_.runNok;
    } else {
        Dialogs::showMessage(texts_.runNok);
    }
    edSkripta->clear();
}

bool TfmScript::enableKeysAgain()
{
    QStringList enabled = disabledKeys_.names();
    const QStringList errors = disabledKeys_.enableAgain(session());
    for (const QString& stays : disabledKeys_.names())
        enabled.removeAll(stays);
    QString report = texts_.keysEnabledAgain + u' ' + enabled.join(QStringLiteral(", "));
    if (!errors.isEmpty()) report += u'\n' + texts_.keysStayDisabled + u'\n' + errors.join(u'\n');
    if (p_auto)
        p_log << report;
    else
        Dialogs::showMessage(report);
    return errors.isEmpty();
}

void TfmScript::reportStop(const ScriptStore::Row& row, const RowResult& result)
{
    const QString statement = ora::maskedStatement(row.text);
    // Unattended, what stopped the run goes to its log; nobody there, the window closes.
    if (p_auto && !UnattendedDialogs::waitForOperator(
                      *this, QStringLiteral("SCRIPT %1 stopped at statement %2:\n%3\n%4")
                                 .arg(row.script, QString::number(row.counter), statement, result.error)))
        return;
    if (result.run == RowRun::Failed && cbMess->isChecked())
        MsgDlg(fmMain->nizError + QStringLiteral(":\r\n\r\n") + statement, mtConfirmation, {mbYes}, 0);
}
