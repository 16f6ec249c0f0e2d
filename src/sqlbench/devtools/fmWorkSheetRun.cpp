// The worksheet runs a statement: classification, the two roads, break, completion pages.
#include "CThemedDBGrid.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "DatasetModel.h"
#include "Dialogs.h"
#include "IGridUtils.h"
#include "Main.h"
#include "CodeEditor.h"
#include "StatementText.h"
#include "TDBMS_Output.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "WorkSheetThreads.h"
#include "fmGetPict.h"
#include "fmWorkSheet.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// The compile errors of the objects of the session's schema changed since :trenCas; the
// dictionary's column names changed after version 7.
QStringList errorQuery(bool before8)
{
    // Both variants return the fields object, line, position and text, because the alias hides the
    // renamed column, so ShowCreateErrors reads them alike. The ordering by name matters too: that
    // method stops at the first row of another object. Oracle dates resolve to seconds, so >=
    // keeps an object changed in the very second of trenCas.
    return {before8 ? QStringLiteral("select  o.name object, e.line line,e.position position,e.text text")
                    : QStringLiteral("select  o.name object, e.line line,e.position# position,e.text text"),
            QStringLiteral(" from sys.obj$ o, sys.error$ e"),
            QStringLiteral(" where o.obj#=e.obj#"),
            before8 ? QStringLiteral(" and  o.type in (4,7,8,9,11,12)")
                    : QStringLiteral(" and  o.type# in (4,7,8,9,11,12)"),
            QStringLiteral(" and o.owner#=userenv('SCHEMAID')"),
            QStringLiteral(" and o.mtime >= :trenCas"),
            QStringLiteral(" order by o.name,line")};
}

// errorQuery compares its time with mtime, which the server writes, so the time is asked from the
// server and not taken from the workstation.
const QString kServerTime = QStringLiteral("select  sysdate cas from dual");
const QString kSid = QStringLiteral("select userenv('SID') sid from dual");
constexpr int kServerOutputBuffer = 100000;

} // namespace

void TfmWorkSheet::spExeClick()
{
    // The F9 flag starts a run without the button being down. It is cleared at once, so it counts
    // for one call only.
    const bool start = spExe->isChecked() || pTipkaF9;
    pTipkaF9 = false;
    if (Running()) {
        // The down button's second press breaks; later presses wait for the completion.
        if (!spExe->isChecked()) breakExecution();
        spExe->setChecked(false);
        return;
    }
    if (!start) return;
    spExe->setToolTip(nizSpExeHintBreak);
    const QString text = meWork->toPlainText();
    const QString statement = StatementText::StripLeadingComments(text);
    // A text made only of comments counts as empty. The button comes up again and gets its idle
    // tip, since no completion will follow to do it.
    if (text.trimmed().isEmpty() || statement.trimmed().isEmpty()) {
        spExe->setChecked(false);
        spExe->setToolTip(nizSpExeHint);
        return;
    }
    if (mmDBMS_Output->isChecked()) {
        try {
            enableServerOutput(true);
        } catch (const std::exception&) {
            // A session that cannot take it fails the statement itself, on the error page.
        }
    }
    meRespError->clear();
    spExe->setChecked(true);
    // The memo is bound to a column of the previous result, which the next one may not have.
    dbmMemo->SetDataSet(nullptr);
    quDynWork->SetCachedUpdates(false);
    meWork->setFocus();
    // Both forms are kept because the editor stays usable during the run. ShowStatementError maps
    // positions from the stripped statement back to the full text, and FinishExecution stores the
    // full text in the ring.
    ranText_ = text;
    ranStatement_ = statement;

    const StatementText::DescribeRequest describe = StatementText::Describe(statement);
    // Starting values of the counters; FinishExecution reads them again and shows the differences.
    ReadSessionStatistics(iBlock, iCGts, iCChg, iBlChg, iPhRd);
    // A run counts as failed until the flag is cleared. If it is still set at the end,
    // FinishExecution leaves the statistics alone.
    lError = true;
    setCursor(Qt::BusyCursor);
    const StatementText::Classification kind = StatementText::Classify(statement);
    lSelect = kind.lSelect;
    lUpdate = kind.lUpdate;
    lDelete = kind.lDelete;
    lInsert = kind.lInsert;
    // A describe request goes down the query road although it is no select, because its answer is
    // also a set of rows for the grid.
    if (!describe.table.isEmpty() || lSelect)
        startQuery(statement, describe);
    else
        startStatement(statement);
}

void TfmWorkSheet::startQuery(const QString& statement, const StatementText::DescribeRequest& describe)
{
    zadnjiEkran = QStringLiteral("GRID");
    quDynWork->Close();
    quDynWork->DeleteVariables();
    describing_ = !describe.table.isEmpty();
    // A describe runs a dictionary query instead of the typed text, with owner and table passed as
    // bind variables. An ordinary query runs as written.
    if (describing_) {
        quDynWork->SetSQL(StatementText::DescribeQuery());
        quDynWork->DeclareVariable(QStringLiteral("owner"), otString);
        quDynWork->DeclareVariable(QStringLiteral("tabela"), otString);
        quDynWork->SetVariable(QStringLiteral("owner"), describe.owner);
        quDynWork->SetVariable(QStringLiteral("tabela"), describe.table);
    } else {
        quDynWork->SetSQLText(statement);
    }
    currdt = QDateTime::currentDateTime();
    tiCas->start();
    if (StatementText::SelectsRowId(statement)) quDynWork->SetCachedUpdates(true);
    // The worker fills the dataset; the grid hears of it at the completion.
    quDynWork->DisableControls();
    // The window owns the worker through this plain pointer. workerFinished or stopWorker takes it
    // over and deletes it.
    worker_ = TSelectThread::Create(this);
}

void TfmWorkSheet::startStatement(const QString& statement)
{
    zadnjiEkran = QStringLiteral("MEMO");
    describing_ = false;
    if (mmClearOutputON->isChecked())
        meRespSQL->clear();
    else
        meRespSQL->appendPlainText(QString());
    quDynQuery->DeleteVariables();
    quDynQuery->SetSQLText(statement);
    // Read before the worker starts, so that the server time precedes whatever the statement
    // changes.
    dtOra = GetServerTime();
    currdt = QDateTime::currentDateTime();
    tiCas->start();
    worker_ = TSQLThread::Create(this);
}

// Falls back to the workstation's clock when the query fails, so the caller gets a usable time
// either way.
QDateTime TfmWorkSheet::GetServerTime()
{
    try {
        quGetTime->SetSQLText(kServerTime);
        quGetTime->Execute();
        const QDateTime time = quGetTime->FieldAsDate(QStringLiteral("cas"));
        quGetTime->Close();
        return time;
    } catch (const std::exception&) {
        // The statement meets the same failure and shows it.
        return QDateTime::currentDateTime();
    }
}

// Only asks the worker to stop. worker_ stays set until workerFinished collects it, and the shown
// time is that of the break, not of the actual end.
void TfmWorkSheet::breakExecution()
{
    tiCas->stop();
    ShowElapsedTime(true);
    if (worker_) worker_->Break();
    spExe->setToolTip(nizSpExeHint);
    pTipkaF9 = false;
}

void TfmWorkSheet::workerFinished(TWorkSheetThread* worker)
{
    if (worker != worker_) return; // a worker the closing window already waited for
    // Ownership is taken and worker_ cleared before the completion runs, so deloKoncano already
    // finds the window without a worker. wait makes sure the thread has ended before its results
    // are used and the object is deleted on return.
    const std::unique_ptr<TWorkSheetThread> finished(worker_);
    worker_ = nullptr;
    finished->wait();
    finished->deloKoncano();
}

// Blocks until the thread has ended and skips deloKoncano, so no result page appears and nothing
// enters the ring. The cleanup the completion would do is done here, including EnableControls,
// which balances the DisableControls in startQuery and is needed for a select worker only.
void TfmWorkSheet::stopWorker()
{
    if (!worker_) return;
    const std::unique_ptr<TWorkSheetThread> running(worker_);
    worker_ = nullptr;
    running->Break();
    running->wait();
    if (dynamic_cast<TSelectThread*>(running.get())) quDynWork->EnableControls();
    tiCas->stop();
    unsetCursor();
    spExe->setChecked(false);
    spExe->setToolTip(nizSpExeHint);
}

void TfmWorkSheet::SetErrorQuery(const QString& version)
{
    // This is a text comparison, so the length is tested as well: "7" selects the old names, "8"
    // the new ones, and "10" the new ones because it has two characters, although it sorts before
    // "7". An empty version counts as old.
    quError->SetSQL(errorQuery(version.size() <= 1 && version <= u"7"));
    quError->DeclareVariable(QStringLiteral("trenCas"), otDate);
}

void TfmWorkSheet::ReadSid()
{
    try {
        quSid->SetSQLText(kSid);
        quSid->Execute();
        ORACLESid = int(quSid->FieldAsInteger(0));
        quSid->Close();
    } catch (const std::exception&) {
        // -1 marks a session number that could not be read.
        ORACLESid = -1;
    }
}

void TfmWorkSheet::enableServerOutput(bool on)
{
    dbmsOutput->SetSession(currDataBase);
    dbmsOutput->SetBufferSize(kServerOutputBuffer);
    on ? dbmsOutput->Enable() : dbmsOutput->Disable();
}

// Reads until GetLine reports no more lines. A failure shows a dialog and does not reach the
// caller; lines already appended stay.
void TfmWorkSheet::ReadServerOutput(bool toErrorPage)
{
    try {
        QString line;
        while (dbmsOutput->GetLine(line))
            (toErrorPage ? meRespError : meRespSQL)->appendPlainText(line);
    } catch (const std::exception& error) {
        Dialogs::showException(error);
    }
}

void TfmWorkSheet::ShowStatementError(int line, int position, const QString& message)
{
    if (!describing_) StatementText::MapToEditor(ranText_, ranStatement_, line, position);
    meRespError->setPlainText(StatementText::ErrorPage(ranText_.split(u'\n'), line, position, message).join(u'\n'));
}

// Returns true when at least one error was listed. The error page is shown even if there is none,
// but not when the query itself fails: then a message appears and the result is false.
bool TfmWorkSheet::ShowCreateErrors(const QDateTime& since)
{
    bool found = false;
    try {
        quError->SetVariable(QStringLiteral("trenCas"), since);
        quError->Execute();
        meRespError->clear();
        const QString object = quError->Eof() ? QString() : quError->FieldAsString(QStringLiteral("object"));
        // Lists the first object only. With rows for A, A and B it writes both errors of A, each
        // as line/position followed by its text, and stops at B.
        for (; !quError->Eof() && quError->FieldAsString(QStringLiteral("object")) == object; quError->Next()) {
            meRespError->appendPlainText(quError->FieldAsString(QStringLiteral("line")) + u'/' +
                                         quError->FieldAsString(QStringLiteral("position")));
            meRespError->appendPlainText(quError->FieldAsString(QStringLiteral("text")));
            found = true;
        }
        quError->Close();
        showPage(TabRespError);
    } catch (const std::exception&) {
        Dialogs::showMessage(QStringLiteral("SELECT ANY DICTIONARY privileg is missing"));
        return false;
    }
    return found;
}

void TfmWorkSheet::FinishExecution()
{
    unsetCursor();
    if (!lError) {
        ReadSessionStatistics(sBlock, sCGts, sCChg, sBlChg, sPhRd);
        // The labels show what this run added: 1200 at the start and 1250 at the end gives 50.
        // They are updated even if the statistics page is not wanted.
        laBlocks->setText(QString::number(sBlock - iBlock));
        laConsGets->setText(QString::number(sCGts - iCGts));
        laPhReads->setText(QString::number(sPhRd - iPhRd));
        laBlockChanges->setText(QString::number(sBlChg - iBlChg));
        laConsChanges->setText(QString::number(sCChg - iCChg));
        if (mmStatistics->isChecked()) showPage(tabSesStat);
    }
    // From here on failed runs are treated like successful ones, so a faulty statement can also be
    // recalled and corrected. Selecting the text lets the next typed character replace it.
    ring.Store(ranText_);
    spBack->setEnabled(true);
    spNext->setEnabled(true);
    meWork->selectAll();
    spExe->setChecked(false);
}

void TfmWorkSheet::ShowElapsedTime(bool final)
{
    // Both ends come from the workstation's clock, so a different server time does not distort the
    // duration.
    laTime->setText(StatementText::ElapsedTime(currdt.msecsTo(QDateTime::currentDateTime()), final));
}

void TfmWorkSheet::AdjustColumns()
{
    AdjustGridColumns(dbgSelect, 100, 33);
}

// ---------------------------------------------------------------- the result grid

void TfmWorkSheet::dbgSelectTitleClick(int column)
{
    // Each click on a title toggles the memo, whichever column it hits. isHidden is used because
    // isVisible would also be false while another page is in front.
    if (dbmMemo->isHidden()) {
        const int field = dbgSelect->Model()->FieldIndex(column);
        if (field < 0) return;
        dbmMemo->SetDataSet(quDynWork);
        dbmMemo->SetDataField(quDynWork->Fields(field).FieldName());
        dbmMemo->show();
    } else {
        dbmMemo->hide();
        dbmMemo->SetDataSet(nullptr);
    }
}

void TfmWorkSheet::dbgSelectDblClick()
{
    const int field = dbgSelect->Model()->FieldIndex(dbgSelect->currentIndex().column());
    // Active is tested before the field is touched, as a closed dataset has no result to read.
    // Columns other than BLOB and memo are ignored below.
    if (field < 0 || !quDynWork->Active()) return;
    const TDBFieldType type = quDynWork->Fields(field).DataType();
    if (type != ftBlob && type != ftMemo) return;
    TfmGetPict window(this);
    window.Open(quDynWork, quDynWork->Fields(field).FieldName(), type == ftBlob, quDynWork->CachedUpdates());
    Dialogs::execModal(window);
    window.StoreField();
    // Pending updates, or a dataset left in edit or insert state, mean the window now has a change
    // to commit or roll back.
    if (quDynWork->UpdatesPending() || quDynWork->State() != dsBrowse) {
        ownWork_ = true;
        SetTransactionButtons(true);
    }
}

void TfmWorkSheet::oNavigatorClick(int button)
{
    switch (button) {
    case nbInsert:
    case nbDelete:
    case nbEdit:
        // The click alone counts as own work, before any data has changed, so commit and rollback
        // are offered at once. Other buttons derive that state from the session and the pending
        // updates.
        ownWork_ = true;
        SetTransactionButtons(true);
        break;
    default:
        SetTransactionButtons(currDataBase->InTransaction() || quDynWork->UpdatesPending());
        break;
    }
}
