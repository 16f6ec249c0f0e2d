// Runs of the refresh window: the block on the second session, its progress read from the
// pipe on the main session, commit and rollback, and refresh scripts.
#include "CodeEditor.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "Main.h"
#include "Paths.h"
#include "Refresh.h"
#include "RunLog.h"
#include "RunOutcome.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TextFile.h"
#include "UnattendedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <memory>

// Runs the generated block on the second session; on an error it stores the message and
// then raises the window's flag.
class TfmRefresh::TExecSqlThread : public QThread
{
public:
    explicit TExecSqlThread(TfmRefresh* AForm) : AFormT(AForm) {}

protected:
    void run() override
    {
        try {
            AFormT->quDyn->Execute();
        } catch (const std::exception& error) {
            AFormT->SQLErr = QString::fromUtf8(error.what());
            AFormT->SQLNapaka = true;
        }
        AFormT->workerDone_ = true;
    }

private:
    TfmRefresh* AFormT;
};

namespace {

const QString kRunning = QStringLiteral("RUNNING");
const QString kError = QStringLiteral("ERROR");
const QString kEnded = QStringLiteral("ENDED");

// The seconds a pipe read waits for a message while the block runs.
constexpr int kPipeWait = 1;

QStringList linesOf(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

} // namespace

// --- one run

RefreshBlock::Block TfmRefresh::generate(bool withPipe, const QString& pipeName)
{
    RefreshBlock::Inputs in = inputs();
    in.pipe = withPipe;
    in.pipeName = pipeName;
    const RefreshBlock::Block block = RefreshBlock::generate(in);
    if (block.generated()) {
        quDyn->SetSQL(block.lines);
        meSQL->setLines(block.lines);
    }
    return block;
}

bool TfmRefresh::generateAndRun(bool interactive)
{
    // Each window reads a pipe of its own, named after its second session.
    const QString pipe = osOracleThread->Connected()
                             ? QStringLiteral("REFRESH") + QString::number(osOracleThread->SessionId())
                             : QStringLiteral("REFRESH");
    const RefreshBlock::Block block = generate(true, pipe);
    if (block.generated()) return runBlock(pipe);
    if (interactive)
        Dialogs::showMessage(block.error);
    else
        reportFailure(block.error);
    return false;
}

QString TfmRefresh::readPipe(const QString& pipeName, int waitSeconds)
{
    TOracleQuery read;
    read.SetSession(fmMain->osOracle);
    read.SetSQL({QStringLiteral("begin"),
                 QStringLiteral("  readPipe('%1',%2,:outniz);").arg(pipeName, QString::number(waitSeconds)),
                 QStringLiteral("end;")});
    read.DeclareVariable(QStringLiteral("outNiz"), otString);
    read.Execute();
    const ora::Value text = read.GetVariable(QStringLiteral("outNiz"));
    return text.isText() ? text.asText() : QString();
}

bool TfmRefresh::runBlock(const QString& pipeName)
{
    running_ = true;
    for (QWidget* button : {btStart, btCreate, btRunScript, btCommit, btRollback, btExit})
        button->setEnabled(false);
    laStatus->setText(kRunning);
    repaint();
    SQLNapaka = false;
    SQLErr.clear();
    if (!runScript) meErrors->clear();
    progress_ = {};
    workerDone_ = false;
    const std::unique_ptr<TExecSqlThread> worker = std::make_unique<TExecSqlThread>(this);
    worker->start(QThread::LowestPriority);

    // The start message is empty, like a read that found nothing: only later reads that
    // find nothing after the worker ended end the loop. Once the worker has ended every
    // message is in the pipe, so the rest is read without waiting.
    QString readError;
    bool ended = false;
    for (bool first = true; !ended; first = false) {
        const bool done = workerDone_;
        QString message;
        try {
            message = readPipe(pipeName, done ? 0 : kPipeWait);
        } catch (const std::exception& error) {
            readError = QString::fromUtf8(error.what());
            osOracleThread->BreakExecution();
            break;
        }
        if (!message.isEmpty()) {
            ended = RefreshProgress::take(message, progress_);
            showProgress(progress_);
        } else if (done && !first) {
            break;
        }
        QCoreApplication::processEvents();
    }
    worker->wait();
    running_ = false;
    for (QWidget* button : {btStart, btCreate, btRunScript, btExit})
        button->setEnabled(true);

    updateTransactionButtons();
    const bool failed = SQLNapaka || !readError.isEmpty();
    if (failed) {
        reportFailure(SQLNapaka ? SQLErr : readError);
    } else {
        laStatus->setText(kEnded);
        lastOutcome_ = QStringLiteral("%1: ENDED, rows %2, updated %3, inserted %4, deleted %5")
                           .arg(RefreshBlock::destinationText(inputs()), progress_.counter, progress_.updated,
                                progress_.inserted, progress_.deleted);
        if (commitStat) {
            osOracleThread->Commit();
            updateTransactionButtons();
            lastOutcome_ += QStringLiteral(", committed");
        }
        // Rows the destination refused are a failure of the table, with the server's words.
        if (!progress_.errors.isEmpty())
            lastOutcome_ += QStringLiteral("; %1 rows refused:\n").arg(progress_.errors.size()) +
                            progress_.errors.join(u'\n');
    }
    pcRefresh->setCurrentWidget(meErrors->toPlainText().isEmpty() ? tsRefresh : tsErrors);
    return !failed && progress_.errors.isEmpty();
}

void TfmRefresh::showProgress(const RefreshProgress::Progress& progress)
{
    laCounter->setText(progress.counter);
    laUpdated->setText(progress.updated);
    laInserted->setText(progress.inserted);
    laDeleted->setText(progress.deleted);
    for (qsizetype i = shownErrors_; i < progress.errors.size(); ++i)
        meErrors->appendPlainText(progress.errors[i]);
    shownErrors_ = progress.errors.size();
}

void TfmRefresh::clearProgress()
{
    for (QLabel* value : {laStatus, laCounter, laUpdated, laInserted, laDeleted})
        value->clear();
    shownErrors_ = 0;
}

void TfmRefresh::updateTransactionButtons()
{
    const bool open = osOracleThread->Connected() && osOracleThread->InTransaction();
    btCommit->setEnabled(open);
    btRollback->setEnabled(open);
    if (!open) clearProgress();
}

void TfmRefresh::reportFailure(const QString& message)
{
    const QString table = cbTableSource->currentText().trimmed().toUpper();
    laStatus->setText(kError);
    meErrors->appendPlainText(QStringLiteral("ERROR ON REFRESHING TABLE ") + table);
    meErrors->appendPlainText(QString(37, u'-'));
    for (const QString& line : message.split(u'\n'))
        meErrors->appendPlainText(line);
    pcRefresh->setCurrentWidget(tsErrors);
    if (commitStat && osOracleThread->Connected()) {
        osOracleThread->Rollback();
        updateTransactionButtons();
        laStatus->setText(kError);
    }
    if (runScript) lbScriptErrors->addItem(QStringLiteral("ERROR ON REFRESHING TABLE : ") + table);
    lastOutcome_ = QStringLiteral("%1: ERROR %2").arg(RefreshBlock::destinationText(inputs()), message);
}

// --- buttons

void TfmRefresh::startFresh()
{
    commitStat = false;
    runScript = false;
    lbScriptErrors->clear();
    pcRefresh->setTabVisible(pcRefresh->indexOf(tsScriptErrors), false);
}

void TfmRefresh::btCreateClick()
{
    startFresh();
    const RefreshBlock::Block block = generate(cbPipe->isChecked(), QStringLiteral("REFRESH"));
    if (!block.generated()) {
        Dialogs::showMessage(block.error);
        return;
    }
    pcRefresh->setCurrentWidget(tsSQLBlock);
}

void TfmRefresh::btStartClick()
{
    if (running_) return;
    startFresh();
    generateAndRun(true);
}

void TfmRefresh::btCommitClick()
{
    osOracleThread->Commit();
    updateTransactionButtons();
}

void TfmRefresh::btRollbackClick()
{
    osOracleThread->Rollback();
    updateTransactionButtons();
}

// --- refresh scripts

void TfmRefresh::btRunScriptClick()
{
    if (running_) return;
    const QString file = Dialogs::getOpenFileName(this, QStringLiteral("Refresh script"), fmMain->currentRefreshDir,
                                                  QStringLiteral("REFRESH SCRIPTS (*.RFS *.rfs)"));
    if (file.isEmpty()) return;
    const QString path = QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".RFS") : file;
    fmMain->currentRefreshDir = win::folderPart(path);
    const auto text = win::readTextFile(path);
    if (!text) {
        Dialogs::showError(QStringLiteral("Cannot open file %1.").arg(path));
        return;
    }
    meErrors->clear();
    lbScriptErrors->clear();
    runScript = true;
    runScriptLines(linesOf(*text));
}

void TfmRefresh::runScriptLines(const QStringList& lines)
{
    outcomes_.clear();
    for (const RefreshScript::Section& section : RefreshScript::read(lines)) {
        const bool ok = runSection(section);
        outcomes_ << Outcome{ok, lastOutcome_};
    }
    if (lbScriptErrors->count() > 0) {
        pcRefresh->setTabVisible(pcRefresh->indexOf(tsScriptErrors), true);
        pcRefresh->setCurrentWidget(tsScriptErrors);
    }
}

bool TfmRefresh::pickName(QComboBox* box, const QString& name, const QString& what)
{
    box->setEditText(name);
    if (name.isEmpty()) return true;
    const int index = box->findText(name, Qt::MatchFixedString);
    if (index < 0) {
        reportFailure(QStringLiteral("%1 %2 does not exist.").arg(what, name));
        return false;
    }
    box->setEditText(box->itemText(index));
    return true;
}

int TfmRefresh::gridRow(const QString& column) const
{
    for (int row = 0; row < sgSelCol->rowCount(); ++row)
        if (sgSelCol->item(row, 1)->text() == column) return row;
    return -1;
}

bool TfmRefresh::runSection(const RefreshScript::Section& section)
{
    QVariantMap names;
    for (const RefreshScript::Setting& setting : section.settings)
        names.insert(setting.key, setting.value.trimmed());
    const auto value = [&names](const char* key) { return names.value(QString::fromLatin1(key)).toString(); };
    // The names must be those of the dictionary's lists; each list is filled for the name
    // before it. The section's columns and key load at once, so that its FIELDS and
    // UNIQUE refer to its own table.
    const auto pickTables = [&] {
        return pickName(cbDBLDest, value("DBLD"), QStringLiteral("The database link")) &&
               (cbDBLDestChange(), pickName(cbUserSource, value("OWNERS"), QStringLiteral("The user"))) &&
               (cbUserSourceChange(), pickName(cbTableSource, value("TABLES"), QStringLiteral("The table"))) &&
               pickName(cbUserDest, value("OWNERD"), QStringLiteral("The user")) &&
               (cbUserDestChange(), pickName(cbTableDest, value("TABLED"), QStringLiteral("The table")));
    };
    // The switches hold for the sections after this one also when its tables fail.
    const QStringList columnKeys = {QStringLiteral("FIELDS"), QStringLiteral("UNIQUE"), QStringLiteral("SEQUENCE")};
    for (const RefreshScript::Setting& setting : section.settings)
        if (!columnKeys.contains(setting.key)) applySetting(setting);
    try {
        for (QComboBox* box : {cbDBLDest, cbUserSource, cbTableSource, cbUserDest, cbTableDest})
            box->setEditText(QString());
        const bool picked = pickTables();
        tmColumns->stop();
        if (!picked) return false;
        loadColumns();
        for (const RefreshScript::Setting& setting : section.settings)
            if (columnKeys.contains(setting.key) && !applySetting(setting)) return false;
    } catch (const std::exception& error) {
        tmColumns->stop();
        reportFailure(QString::fromUtf8(error.what()));
        return false;
    }
    return generateAndRun(false);
}

bool TfmRefresh::applySetting(const RefreshScript::Setting& setting)
{
    const QString& key = setting.key;
    const QString& value = setting.value;
    const auto noColumn = [this](const QString& column) {
        reportFailure(QStringLiteral("The column %1 is not a column of %2.")
                          .arg(column, cbTableSource->currentText().trimmed()));
        return false;
    };
    if (key == u"FIELDS") {
        for (const QString& field : value.split(u',')) {
            const int row = gridRow(field.trimmed());
            if (row < 0) return noColumn(field.trimmed());
            sgSelCol->item(row, 0)->setText(QStringLiteral(" + "));
        }
    } else if (key == u"UNIQUE") {
        lbUnique->clear();
        for (const QString& entry : value.split(u',')) {
            const QString trimmed = entry.trimmed();
            if (gridRow(trimmed.section(u' ', 0, 0)) < 0) return noColumn(trimmed.section(u' ', 0, 0));
            lbUnique->addItem(trimmed);
        }
    } else if (key == u"UPDATE") {
        cbUpdate->setChecked(value == u"TRUE");
    } else if (key == u"DELETE") {
        cbDelete->setChecked(value == u"TRUE");
    } else if (key == u"COMMIT") {
        commitStat = value == u"TRUE";
    } else if (key == u"SEQUENCE") {
        const qsizetype comma = value.indexOf(u',');
        if (comma < 0) return true;
        const QString field = value.left(comma).trimmed();
        if (gridRow(field) < 0) return noColumn(field);
        cbSequence->setChecked(true);
        cbSequenceClick();
        edSeqField->setText(field);
        return pickName(cbSeqName, value.mid(comma + 1).trimmed(), QStringLiteral("The sequence"));
    }
    return true;
}

void TfmRefresh::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (runSkripta.isEmpty()) return;
    const QString file = runSkripta;
    runSkripta.clear();
    runHandedScript(file);
}

void TfmRefresh::runHandedScript(const QString& file)
{
    const QString path = win::resolvePathCaseInsensitive(file);
    const auto text = win::readTextFile(path);
    bool failed = false;
    const auto fail = [&failed](const QString& reason) {
        failed = true;
        RunOutcome::fail(reason);
    };
    if (!text) {
        fail(QStringLiteral("REFRESH: the refresh script %1 cannot be read.").arg(file));
    } else {
        runScriptLines(linesOf(*text));
        // In the order the tables ran.
        for (const Outcome& outcome : std::as_const(outcomes_)) {
            if (outcome.ok)
                RunLog::write(QStringLiteral("REFRESH ") + outcome.text);
            else
                fail(QStringLiteral("REFRESH ") + outcome.text);
        }
    }
    QString waiting;
    if (osOracleThread->Connected() && osOracleThread->InTransaction()) {
        if (UnattendedDialogs::withoutOperator()) {
            osOracleThread->Rollback();
            updateTransactionButtons();
            fail(QStringLiteral("REFRESH %1: no operator to commit the refreshed rows; they were rolled back.")
                     .arg(file));
        } else {
            waiting = QStringLiteral("REFRESH %1: the refreshed rows wait for the operator's Commit or Rollback.")
                          .arg(file);
        }
    }
    if (!failed && waiting.isEmpty()) {
        QTimer::singleShot(0, this, [this] { FormWidgets::closeToolWindow(*this); });
        return;
    }
    UnattendedDialogs::waitForOperator(
        *this, waiting.isEmpty() ? QStringLiteral("REFRESH %1: the window keeps its errors.").arg(file) : waiting);
}
