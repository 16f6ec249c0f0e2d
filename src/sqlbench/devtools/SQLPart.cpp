/*
 * Runs a worksheet of SQL and PL/SQL statements, singly or in a row, by hand or unattended.
 * ExecuteCurrent finds the statement at the caret and runStatement sends it to quDyn, whose rows
 * the grid shows, or to quExec, whose server output goes to MeResult. The commit and rollback
 * buttons follow the pending work of MainLink's session. Unattended, the first showing of the
 * window starts tiStart, which loads the script, runs it, rolls back open work, writes the report
 * and closes the window; pAuto, pFile and pShraniFile must be set before that showing.
 */
#include "SQLPart.h"

#include "CThemedDBGrid.h"
#include "DBNavigator.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "IDialogs.h"
#include "MainLink.h"
#include "Paths.h"
#include "PasswordMask.h"
#include "PendingWork.h"
#include "RunLog.h"
#include "RunOutcome.h"
#include "ScriptParts.h"
#include "StatementText.h"
#include "TDBMS_Output.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TextConversions.h"
#include "TextFile.h"
#include "ToolWindows.h"
#include "UnattendedDialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kServerOutputBuffer = 100000;
// A selection longer than this runs as it stands; a shorter one runs the whole statement.
constexpr int kSelectionRuns = 17;
const QString kSqlFilter = QStringLiteral("*.SQL");

QString withoutLeadingBreaks(const QString& text)
{
    qsizetype from = 0;
    while (from < text.size() && (text[from] == u' ' || text[from] == u'\n' || text[from] == u'\r'))
        ++from;
    return text.mid(from);
}

} // namespace

TfmSQLPart::TfmSQLPart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmSQLPart"));
    quDyn = FormWidgets::named<TOracleDataSet>("quDyn", this);
    quDyn->SetSession(MainLink::session());
    quDyn->SetReadBuffer(50);
    quExec = MainLink::query(this, "quExec", {});
    dbmsOutput = new TDBMS_Output(MainLink::session(), this);
    dbmsOutput->SetBufferSize(kServerOutputBuffer);
    buildLayout();
    connectHandlers();
    FormCreate();
}

void TfmSQLPart::connectHandlers()
{
    using FormWidgets::onClick;
    dgResult->SetDataSet(quDyn);
    oNavigator->SetDataSet(quDyn);
    onClick(spExe, this, &TfmSQLPart::spExeClick);
    onClick(spBack, this, &TfmSQLPart::spBackClick);
    onClick(spNext, this, &TfmSQLPart::spNextClick);
    onClick(spEdit, this, &TfmSQLPart::spEditClick);
    onClick(spClearMemo, this, &TfmSQLPart::spClearMemoClick);
    onClick(spAll, this, &TfmSQLPart::spAllClick);
    onClick(spShraniVText, this, &TfmSQLPart::spShraniVTextClick);
    onClick(btCommit, this, &TfmSQLPart::btCommitClick);
    onClick(btRollback, this, &TfmSQLPart::btRollbackClick);
    const auto menu = [this](QAction* item, void (TfmSQLPart::*handler)()) {
        connect(item, &QAction::triggered, this, [this, handler] { FormWidgets::guarded([&] { (this->*handler)(); }); });
    };
    menu(mmLoad, &TfmSQLPart::mmLoadClick);
    menu(mmSaveAs, &TfmSQLPart::mmSaveAsClick);
    menu(mmNew, &TfmSQLPart::mmNewClick);
    menu(mmExecute, &TfmSQLPart::mmExecuteClick);
    connect(mmExit, &QAction::triggered, this, [this] { FormWidgets::closeToolWindow(*this); });
    oNavigator->OnClick = [this](TNavigateBtn button) { oNavigatorClick(button); };
    // Typing straight into the grid can start an edit without the navigator, so the state change
    // too must switch the transaction buttons on.
    connect(quDyn, &TOracleDataSet::StateChanged, this, [this](TDataSetState state) {
        if ((state == dsEdit || state == dsInsert) && !btCommit->isEnabled()) SetTransactionButtons(true);
    });
    connect(tiStart, &QTimer::timeout, this, [this] { FormWidgets::guarded([this] { tiStartTimer(); }); });
    mePart->installEventFilter(this);
    mePart->viewport()->installEventFilter(this);
}

void TfmSQLPart::FormCreate()
{
    // The constructor ends with this method, so a caller can set pAuto only after construction, as
    // registerSQLPartWindow does.
    pAuto = false;
    SetLanguage();
    lLastPoz = -1;
    lIzvediVse = false;
    pcPart->setCurrentWidget(tabMemo);
    QString title = QStringLiteral("WorkSheet-SCRIPT");
    if (fmMain) title += QStringLiteral("  (%1@%2)").arg(fmMain->connUser, fmMain->connServer);
    setWindowTitle(title);
    if (fmMain && !fmMain->CurrentPartFile.isEmpty())
        FormWidgets::guarded(
            [this] { loadScript(win::joinPath(fmMain->CurrentPartInitDir, fmMain->CurrentPartFile)); });
    SetEditMode(true);
    SetTransactionButtons(PendingWork::pending(MainLink::session(), {}));
}

void TfmSQLPart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window can be shown again after being hidden; started_ lets the unattended run begin only
    // at the first showing. pAuto is read here since the constructor is too early for it.
    if (started_) return;
    started_ = true;
    if (pAuto) UnattendedDialogs::start(*tiStart);
}

// ------------------------------------------------------------------ statements

void TfmSQLPart::SelectCurrentStatement()
{
    QTextCursor cursor = mePart->textCursor();
    const ScriptParts::Range range = ScriptParts::At(mePart->toPlainText(), cursor.position());
    // The anchor goes to the start and the caret to the end, so after this call the caret stands
    // at the end of the statement, where ScriptParts::Next takes up the search.
    cursor.setPosition(range.start);
    cursor.setPosition(range.end, QTextCursor::KeepAnchor);
    mePart->setTextCursor(cursor);
}

// Returns whether there was a statement to run, not whether it succeeded: an error is caught,
// shown and kept in failed_ for this statement and in anyFailed_ for the whole run. A selection of
// 18 characters runs as it is; one of 17 makes way for the statement at the caret.
bool TfmSQLPart::ExecuteCurrent()
{
    failed_ = false;
    // Qt separates the lines of a selection with U+2029, which would otherwise reach the server in
    // place of line breaks.
    const QString selected = mePart->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    QString statement;
    if (selected.size() > kSelectionRuns) {
        statement = withoutLeadingBreaks(selected);
    } else {
        const QString text = mePart->toPlainText();
        const ScriptParts::Range range = ScriptParts::At(text, mePart->textCursor().position());
        SelectCurrentStatement();
        statement = ScriptParts::Text(text, range);
    }
    if (statement.trimmed().isEmpty()) return false;
    if (pAuto)
        MeResult->appendPlainText(QString(80, u'#') + u'\n' + ora::maskedStatement(statement) + u'\n' +
                                  QString(80, u'_'));
    try {
        runStatement(statement);
        // Unattended, the rows go into the report: a row that fails to come fails its statement.
        if (pAuto && quDyn->Active()) quDyn->FetchAll();
    } catch (const std::exception& error) {
        failed_ = true;
        anyFailed_ = true;
        showError(statement, QString::fromUtf8(error.what()));
    }
    return true;
}

// Queries go to quDyn and the result page, the rest to quExec and the memo. Errors are not handled
// here: they pass to ExecuteCurrent, so the lines after Open or Execute run only on success.
void TfmSQLPart::runStatement(const QString& statement)
{
    dbmsOutput->SetSession(MainLink::session());
    dbmsOutput->Enable();
    // Closing first also leaves quDyn inactive when the statement is no query, and Active() then
    // tells ExecuteCurrent and spShraniVTextClick that there are no rows to report.
    quDyn->Close();
    // A query also after comments in front of it, or beginning with WITH.
    if (StatementText::Classify(StatementText::StripLeadingComments(statement)).lSelect) {
        // Cached updates are on, and the grid open to editing, only for a query that selects the
        // ROWID, which identifies the row to write back; other results are read-only.
        quDyn->SetCachedUpdates(StatementText::SelectsRowId(statement));
        quDyn->SetReadOnly(!quDyn->CachedUpdates());
        quDyn->SetSQLText(statement);
        quDyn->Open();
        pcPart->setCurrentWidget(tabResult);
        return;
    }
    quExec->SetSQLText(statement);
    quExec->Execute();
    pcPart->setCurrentWidget(tabMemo);
    // In an unattended run MeResult gathers the report of all statements and must not be cleared.
    if (!pAuto) MeResult->clear();
    const QStringList output = dbmsOutput->GetLines();
    for (const QString& line : output)
        MeResult->appendPlainText(line);
    if (output.isEmpty()) MeResult->appendPlainText(QStringLiteral("Done"));
}

void TfmSQLPart::showError(const QString& statement, const QString& message)
{
    if (!pAuto) MeResult->clear();
    MeResult->appendPlainText(QStringLiteral("ERROR:\n") + QString(53, u'-') + u'\n' + message + u'\n');
    MeResult->appendPlainText(QStringLiteral("STATEMENT:\n") + QString(53, u'-') + u'\n' +
                              ora::maskedStatement(statement));
    pcPart->setCurrentWidget(tabMemo);
}

// The unattended run comes through here as well, once per statement. processEvents lets the window
// repaint between statements, and leaving edit mode turns the arrow keys into moves from statement
// to statement.
void TfmSQLPart::spExeClick()
{
    const bool ran = ExecuteCurrent();
    QCoreApplication::processEvents();
    spExe->setDown(true);
    SetTransactionButtons(PendingWork::pending(MainLink::session(), {}));
    SetEditMode(false);
    // Only a statement that ran reports: the empty one after a final "/" repeats nothing.
    if (pAuto && ran && !failed_) spShraniVTextClick();
    if (pAuto && ran) MeResult->appendPlainText(QStringLiteral("\n"));
    spExe->setDown(false);
}

void TfmSQLPart::mmExecuteClick()
{
    ExecuteCurrent();
    SetTransactionButtons(PendingWork::pending(MainLink::session(), {}));
}

void TfmSQLPart::mePartDblClick()
{
    SelectCurrentStatement();
    mmExecuteClick();
}

void TfmSQLPart::spShraniVTextClick()
{
    QStringList labels;
    std::vector<QStringList> rows;
    if (quDyn->Active()) {
        // FetchAll comes before RecordCount, so that the loops cover the whole result; First then
        // puts the data set back on its first row.
        quDyn->FetchAll();
        for (int field = 0; field < quDyn->FieldCount(); ++field)
            labels << quDyn->Fields(field).DisplayLabel();
        for (int record = 0; record < quDyn->RecordCount(); ++record) {
            QStringList row;
            for (int field = 0; field < quDyn->FieldCount(); ++field)
                row << quDyn->DisplayTextAt(record, field);
            rows.push_back(row);
        }
        quDyn->First();
    }
    const QString separator = fmMain ? fmMain->pretvoriDescriptor() : QStringLiteral(";");
    for (const QString& line : TextConversions::RowLines(labels, rows, separator))
        MeResult->appendPlainText(line);
}

// Sets the caret to the next or previous statement and selects it. The result matters to
// spAllClick: while lIzvediVse is set, false means that the move ended where the last one did, so
// there is nothing new to run. Otherwise it is true.
bool TfmSQLPart::MoveToStatement(bool forward)
{
    const QString text = mePart->toPlainText();
    const int caret = mePart->textCursor().position();
    const int position = forward ? ScriptParts::Next(text, caret) : ScriptParts::Previous(text, caret);
    bool moved = true;
    if (lIzvediVse) {
        moved = position != lLastPoz;
        lLastPoz = position;
    }
    QTextCursor cursor = mePart->textCursor();
    cursor.setPosition(position);
    mePart->setTextCursor(cursor);
    SelectCurrentStatement();
    return moved;
}

void TfmSQLPart::spNextClick()
{
    MoveToStatement(true);
    SetEditMode(false);
}

void TfmSQLPart::spBackClick()
{
    MoveToStatement(false);
    SetEditMode(false);
}

// Runs from the caret to the end of the script. A failing statement does not stop it, because
// ExecuteCurrent catches the error. With 40 characters of text, a move to 20 runs the statement
// there, while a move to 40 ends the loop.
void TfmSQLPart::spAllClick()
{
    lIzvediVse = true;
    lLastPoz = -1;
    const auto done = qScopeGuard([this] { lIzvediVse = false; });
    // The caret a move reached, not the statement it selects: the last statement, with or
    // without a "/" after it, selects up to the end and runs once.
    do {
        spExeClick();
    } while (MoveToStatement(true) && lLastPoz < mePart->toPlainText().size());
    if (!pAuto) Dialogs::showMessage(nizEnd);
}

// ------------------------------------------------------------------ edit mode, keys, transactions

void TfmSQLPart::SetEditMode(bool on)
{
    // The checked state of spEdit is the mode itself: eventFilter reads it to tell commands from
    // typing.
    spEdit->setChecked(on);
    mePart->setReadOnly(!on);
    spClearMemo->setVisible(on);
}

void TfmSQLPart::spEditClick()
{
    SetEditMode(spEdit->isChecked());
}

void TfmSQLPart::spClearMemoClick()
{
    if (MsgDlg(nizClear, mtInformation, {mbYes, mbNo}, 0) == mrYes) mePart->clear();
}

bool TfmSQLPart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mePart->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The memo selects the word under the mouse when it handles the double click. Waiting for
        // the event loop lets that happen first; otherwise it would undo the selection of the
        // statement.
        QTimer::singleShot(0, this, [this] { FormWidgets::guarded([this] { mePartDblClick(); }); });
        return false;
    }
    if (watched != mePart || event->type() != QEvent::KeyPress || spEdit->isChecked())
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the numeric keypad carries KeypadModifier; without this mask Ctrl with that key
    // would not equal ControlModifier.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool ctrlOnly = modifiers == Qt::ControlModifier;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (key->key() == Qt::Key_F9 || (enter && ctrlOnly)) {
        FormWidgets::guarded([this] { mmExecuteClick(); });
        return true;
    }
    if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && !ctrlOnly) {
        MoveToStatement(key->key() == Qt::Key_Down);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfmSQLPart::SetTransactionButtons(bool enabled)
{
    btCommit->setEnabled(enabled);
    btRollback->setEnabled(enabled);
}

void TfmSQLPart::oNavigatorClick(int button)
{
    if (button == nbInsert || button == nbDelete || button == nbEdit)
        SetTransactionButtons(true);
    else if (button == nbRefresh)
        SetTransactionButtons(PendingWork::pending(MainLink::session(), {quDyn}));
}

void TfmSQLPart::btCommitClick()
{
    // The row being edited is posted first so that it belongs to the commit. If Post throws,
    // nothing is committed and the buttons stay enabled.
    if (quDyn->State() == dsEdit || quDyn->State() == dsInsert) quDyn->Post();
    PendingWork::commit(*MainLink::session(), {quDyn});
    SetTransactionButtons(false);
}

void TfmSQLPart::btRollbackClick()
{
    PendingWork::rollback(MainLink::session(), {quDyn});
    SetTransactionButtons(false);
}

// ------------------------------------------------------------------ files

void TfmSQLPart::loadScript(const QString& file)
{
    const std::optional<ScriptFiles::Content> content = ScriptFiles::read(file);
    // Throwing before fileForm_ and the memo change keeps the former script on screen. fileForm_
    // holds the form of the file for mmSaveAsClick.
    if (!content) throw std::runtime_error(QStringLiteral("Cannot open file \"%1\"").arg(file).toStdString());
    fileForm_ = *content;
    mePart->setPlainText(content->text);
}

void TfmSQLPart::rememberFile(const QString& file)
{
    if (!fmMain) return;
    fmMain->CurrentPartInitDir = win::folderPart(file);
    fmMain->CurrentPartFile = win::fileNamePart(file);
}

void TfmSQLPart::mmLoadClick()
{
    const QString file = Dialogs::getOpenFileName(this, mmLoad->text(), fmMain ? fmMain->CurrentPartInitDir : QString(),
                                                  kSqlFilter);
    if (file.isEmpty()) return;
    loadScript(file);
    rememberFile(file);
}

void TfmSQLPart::mmSaveAsClick()
{
    QString file = Dialogs::getSaveFileName(this, mmSaveAs->text(),
                                            fmMain ? fmMain->CurrentPartInitDir : QString(), kSqlFilter);
    if (file.isEmpty()) return;
    // Only the name is tested, so a dot in the folder does not count: "D:\V1.2\LIST" becomes
    // "D:\V1.2\LIST.sql".
    if (win::fileNamePart(file).indexOf(u'.') < 0) file += QStringLiteral(".sql");
    ScriptFiles::Content like = fileForm_;
    // A null text, as mmNewClick leaves it, means that there is no loaded file to copy the form
    // from; ANSI is then chosen.
    if (like.text.isNull()) like.ansi = true;
    if (!ScriptFiles::write(file, mePart->toPlainText(), like))
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\"").arg(file).toStdString());
    rememberFile(file);
}

void TfmSQLPart::mmNewClick()
{
    mePart->clear();
    fileForm_ = ScriptFiles::Content{};
    if (fmMain) fmMain->CurrentPartFile.clear();
}

// ------------------------------------------------------------------ unattended run and closing

void TfmSQLPart::tiStartTimer()
{
    tiStart->stop();
    const QString file = win::resolvePathCaseInsensitive(pFile);
    try {
        // A script that cannot be loaded ends the run here: nothing is executed and no report is
        // written.
        loadScript(file);
    } catch (const std::exception& error) {
        Dialogs::showException(error);
        MainLink::leaveFindings(*this, QStringLiteral("IZVEDISQL ") + pFile, {QString::fromUtf8(error.what())});
        return;
    }
    if (fmMain) {
        fmMain->userVhodniParametri();
        for (const QString& line : std::as_const(fmMain->meVhod))
            MeResult->appendPlainText(line);
    }
    mePart->moveCursor(QTextCursor::Start);
    spAllClick();
    saveReport();
    FormWidgets::closeToolWindow(*this);
}

// Ends the unattended run. Open work is rolled back before the text is written, so that the note
// about it gets into the report. A report that cannot be written returns early, since the message
// about a failed statement would point the reader to it.
void TfmSQLPart::saveReport()
{
    if (PendingWork::pending(MainLink::session(), {quDyn})) {
        // Nobody is asked in an unattended run: what the script left open is undone.
        PendingWork::rollback(MainLink::session(), {quDyn});
        MeResult->appendPlainText(
            QStringLiteral("ROLLBACK: the changes the script left uncommitted were rolled back."));
        RunLog::write(QStringLiteral("IZVEDISQL %1: the changes left uncommitted were rolled back.").arg(pFile));
    }
    // The command's parameters come upper-cased: the folder is found without regard to case.
    const QString report = win::joinPath(win::resolvePathCaseInsensitive(win::folderPart(pShraniFile)),
                                         win::fileNamePart(pShraniFile));
    if (const QString problem = win::writeAnsiLines(report, MeResult->toPlainText().split(u'\n'));
        !problem.isEmpty()) {
        setProperty("p_napaka", true);
        RunOutcome::fail(QStringLiteral("IZVEDISQL %1: the report cannot be written: %2").arg(pFile, problem));
        return;
    }
    if (anyFailed_) {
        setProperty("p_napaka", true);
        RunOutcome::fail(QStringLiteral("IZVEDISQL %1: a statement failed; see %2.").arg(pFile, report));
    }
}

// Closing goes on even when the edited row does not post: the row is then cancelled. settleOnClose
// is given quDyn while it is still open, so Close comes after it.
void TfmSQLPart::closeEvent(QCloseEvent* event)
{
    if (quDyn->State() == dsEdit || quDyn->State() == dsInsert) {
        try {
            quDyn->Post();
        } catch (const std::exception&) {
            quDyn->Cancel();
        }
    }
    PendingWork::settleOnClose(MainLink::session(), {quDyn}, nizCommit);
    quDyn->Close();
    event->accept();
}

// The fields are set after the constructor and before the window is shown, when showEvent reads
// pAuto. A field left out becomes false or an empty text.
void registerSQLPartWindow()
{
    ToolWindows::registerWindow(QStringLiteral("TfmSQLPart"), [](const QVariantMap& fields) {
        auto* window = new TfmSQLPart;
        window->pAuto = fields.value(QStringLiteral("pAuto"), false).toBool();
        window->pFile = fields.value(QStringLiteral("pFile")).toString();
        window->pShraniFile = fields.value(QStringLiteral("pShraniFile")).toString();
        return window;
    });
}
