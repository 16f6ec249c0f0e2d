#include "fmWorkSheet.h"

#include "CThemedDBGrid.h"
#include "IGridUtils.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "MacroKeys.h"
#include "IDialogs.h"
#include "Main.h"
#include "CodeEditor.h"
#include "TDBMS_Output.h"
#include "ToolWindows.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "WorkSheetThreads.h"
#include "connect.h"

#include <QAction>
#include <QComboBox>
#include <QShortcut>
#include <QTableWidget>
#include <QTreeWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

TfmWorkSheet::TfmWorkSheet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmWorkSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("WorkSheet"));
    createLayout();
    createQueries();
    connectHandlers();
    FormCreate();
}

void TfmWorkSheet::createQueries()
{
    const auto make = [this](auto* component, const char* name) {
        component->setObjectName(QString::fromLatin1(name));
        component->SetSession(fmMain->osOracle);
        return component;
    };
    quDynWork = make(new TOracleDataSet(this), "quDynWork");
    quDynWork->SetReadBuffer(100);
    quDynQuery = make(new TOracleQuery(this), "quDynQuery");
    quTmp = make(new TOracleDataSet(this), "quTmp");
    quGetTime = make(new TOracleQuery(this), "quGetTime");
    quSid = make(new TOracleQuery(this), "quSid");
    quError = make(new TOracleQuery(this), "quError");
    quSesStat = make(new TOracleQuery(this), "quSesStat");
    quExplain = make(new TOracleQuery(this), "quExplain");
    quHistory = make(new TOracleDataSet(this), "quHistory");
    quHistory->SetReadOnly(true);
    quUpdateHist = make(new TOracleQuery(this), "quUpdateHist");
    quDeleteHistory = make(new TOracleQuery(this), "quDeleteHistory");
    quPutInHistory = make(new TOracleQuery(this), "quPutInHistory");
    quObjekti = make(new TOracleQuery(this), "quObjekti");
    quPackages = make(new TOracleQuery(this), "quPackages");
    quInOut = make(new TOracleQuery(this), "quInOut");
    quTables = make(new TOracleQuery(this), "quTables");
    quTabCol = make(new TOracleQuery(this), "quTabCol");
    dbmsOutput = new TDBMS_Output(fmMain->osOracle, this);
    dbgSelect->SetDataSet(quDynWork);
    dbgHist->SetDataSet(quHistory);
    oNavigator->SetDataSet(quDynWork);
}

namespace {

// A slot that runs the handler, its errors shown in the default error box.
template <typename Handler>
auto guarded(Handler handler)
{
    return [handler](auto&&...) { FormWidgets::guarded(handler); };
}

} // namespace

void TfmWorkSheet::connectHandlers()
{
    const auto on = [this](auto* sender, auto signal, auto handler) { connect(sender, signal, this, guarded(handler)); };
    const auto click = [&on](QToolButton* button, auto handler) { on(button, &QToolButton::clicked, handler); };
    const auto push = [&on](QPushButton* button, auto handler) { on(button, &QPushButton::clicked, handler); };
    const auto menu = [&on](QAction* action, auto handler) { on(action, &QAction::triggered, handler); };

    click(spExe, [this] { spExeClick(); });
    click(spBack, [this] { spBackClick(); });
    click(spNext, [this] { spNextClick(); });
    click(spClearMemo, [this] { spClearMemoClick(); });
    click(spExplain, [this] { spExplainClick(); });
    click(btLive, [this] { btLiveClick(); });
    click(spSaveHist, [this] { spSaveHistClick(); });
    click(spClear, [this] { meRespSQL->clear(); });
    click(spConvertToAscii, [this] { spConvertToAsciiClick(); });
    click(spRefreshHist, [this] { mmHistoryClick(); });
    click(spUpdateHist, [this] { spUpdateHistClick(); });
    click(spDeleteHist, [this] { spDeleteHistClick(); });
    click(shHelpHint, [this] { pcHelp->setCurrentWidget(TabHelpHints); });
    click(spSelExp, [this] { pcHelp->setCurrentWidget(tabHelpSelect); });
    push(btCommit, [this] { btCommitClick(); });
    push(btRollback, [this] { btRollbackClick(); });
    push(btRefresh, [this] { btRefreshClick(); });
    push(btInsert, [this] { btInsertClick(); });
    push(btStavek, [this] { btStavekClick(); });
    on(edUser, &QLineEdit::editingFinished, [this] { btRefreshClick(); });
    on(tvSQL, &QTreeWidget::itemClicked, [this] { tvSQLClick(); });
    on(sgColumns, &QTableWidget::cellClicked, [this] {
        if (sgColumns->currentColumn() != 0) return;
        QTableWidgetItem* show = sgColumns->item(sgColumns->currentRow(), 0);
        if (show) show->setText(show->text() == u" " ? QStringLiteral("+") : QStringLiteral(" "));
    });
    on(cbTabela, &QComboBox::activated, [this] { cbTabelaChange(); });
    on(cbTabela->lineEdit(), &QLineEdit::editingFinished, [this] { cbTabelaChange(); });
    cbTabela->installEventFilter(this);
    cbTabela->lineEdit()->installEventFilter(this);
    connect(dbgSelect, &TThemedDBGrid::TitleClick, this, [this](int column) { guarded([&] { dbgSelectTitleClick(column); })(); });
    on(dbgSelect, &QAbstractItemView::doubleClicked, [this] { dbgSelectDblClick(); });
    on(miAdjustColumns, &QAction::triggered, [this] { AdjustColumns(); });
    dbgSelect->OnDrawColumnCell = [this](QPainter& painter, const QRect& rect, const QModelIndex& index,
                                         const TColumn& column, QStyle::State) {
        DrawNullCell(painter, dbgSelect, rect, index, column);
    };
    oNavigator->OnClick = [this](TNavigateBtn button) { oNavigatorClick(button); };
    connect(quDynWork, &TOracleDataSet::StateChanged, this, [this](TDataSetState state) {
        if ((state == dsEdit || state == dsInsert) && !btCommit->isEnabled()) {
            ownWork_ = true;
            SetTransactionButtons(true);
        }
    });
    connect(quHistory, &TOracleDataSet::CurrentChanged, this, [this] { dsHistoryDataChange(); });
    meWork->installEventFilter(this);
    meWork->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(meWork, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = pmWorkMacros->isEmpty() ? meWork->createStandardContextMenu() : pmWorkMacros;
        menu->exec(meWork->mapToGlobal(at));
        if (menu != pmWorkMacros) delete menu;
    });

    menu(mmConnect, [this] { mmConnectClick(); });
    menu(mmDisconnect, [this] { mmDisconnectClick(); });
    menu(Open2, [this] { Open2Click(); });
    menu(Save2, [this] { Save2Click(); });
    menu(SaveAs1, [this] { SaveAs1Click(); });
    menu(SelectGrid1, [this] { showPage(TabRespGrid); });
    menu(mmStatisticsView, [this] { showPage(tabSesStat); });
    menu(Response1, [this] { showPage(TabRespSQL); });
    menu(mmStatistics, [this] { mmStatisticsClick(); });
    menu(mmQueryAllRecords, [this] { mmQueryAllRecordsClick(); });
    menu(mmQueryByExample, [this] { mmQueryByExampleClick(); });
    menu(mmDBMS_Output, [this] { mmDBMS_OutputClick(); });
    menu(PrepareSelectStatement1, [this] { PrepareSelectStatement1Click(); });
    menu(ExecuteFunction1, [this] { ExecuteFunction1Click(); });
    menu(CovertDelphiString1, [this] { CovertDelphiString1Click(); });
    menu(MakeQueryLive1, [this] { btLiveClick(); });
    menu(LargeRBONLINE, [this] { LargeRBONLINEClick(); });
    menu(mmHistory, [this] { mmHistoryClick(); });
    menu(Help1, [this] { Help1Click(); });
    menu(Exit1, [this] { FormWidgets::closeToolWindow(*this); });

    // The window's own keys come before its controls'.
    const auto key = [this](const QKeySequence& keys, auto handler) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, guarded(handler));
    };
    const auto execute = [this] {
        if (Running()) return; // only the button breaks a run
        pTipkaF9 = true;
        spExeClick();
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_Return), execute);
    key(QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Enter), execute);
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::AltModifier), Qt::ShiftModifier | Qt::ControlModifier,
          Qt::ShiftModifier | Qt::AltModifier, Qt::ControlModifier | Qt::AltModifier,
          Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier})
        key(QKeySequence(QKeyCombination(modifiers, Qt::Key_F9)), execute);
    key(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { spBackClick(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_N), [this] { spNextClick(); });
    key(QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Plus), [this] { AdjustColumns(); });
}

bool TfmWorkSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fmMain && event->type() == QEvent::Close) stopWorker();
    // Holding a key repeats its release too; only the key's own release counts.
    if (watched == meWork && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) meWorkKeyUp(key->key(), key->modifiers());
    }
    // The table list is read each time the operator goes into the table box.
    if ((watched == cbTabela || watched == cbTabela->lineEdit()) && event->type() == QEvent::FocusIn) guarded([this] { cbTabelaEnter(); })();
    return QWidget::eventFilter(watched, event);
}

TfmWorkSheet::~TfmWorkSheet()
{
    stopWorker();
}

void TfmWorkSheet::FormCreate()
{
    currDataBase = fmMain->osOracle;
    // The program's end breaks a run before the sessions go.
    fmMain->installEventFilter(this);
    edUserTabela->setText(fmMain->currOwner.toUpper());

    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->geometry().height() >= 1024) {
        resize(width(), height() + 150);
        paResp->setMinimumHeight(paResp->sizeHint().height() + 150);
    }

    pTipkaF9 = false;
    SetLanguage();
    useMacros();
    meWork->clear();
    edOwner->setText(fmMain->connUser);

    sCaption_ = windowTitle();
    laTime->clear();
    showPage(TabRespError);
    ring.Clear();

    setWindowTitle(sCaption_ + QStringLiteral("  (") + fmMain->connUser + u'@' + fmMain->connServer + u')');
    sUserCaption = windowTitle();
    setToolTip(windowTitle());

    LoadHistory();

    ++fmMain->datasetStevec;
    tmpDataBase = new TOracleSession(this, QStringLiteral("ORA_TMP") + QString::number(fmMain->datasetStevec));
    SetTransactionButtons(tmpDataBase->InTransaction());

    try {
        quTmp->SetSQLText(QStringLiteral("begin dbms_output.enable(200000); end;"));
        quTmp->Open();
    } catch (const std::exception&) {
        // Server output is switched on below once more, where it counts.
    }
    quTmp->SetSQLText(QString());

    ORACLEVersion = fmMain->ORACLEVersion;
    SetErrorQuery(ORACLEVersion);
    mmDBMS_Output->setChecked(true);
    enableServerOutput(true);
    ReadSid();
    SetTransactionButtons(currDataBase->InTransaction());
}

void TfmWorkSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (activated_) return;
    activated_ = true;
    // In the main window's area the worksheet is active when its frame is.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive)) FormActivate();
                });
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TfmWorkSheet::FormActivate()
{
    if (fmMain && fmMain->mmActivateLargeRB) LargeRBONLINE->setChecked(fmMain->mmActivateLargeRB->isChecked());
    meWork->setFocus();
}

bool TfmWorkSheet::jeVTransakciji(const QString& ime) const
{
    return currDataBase->LogonDatabase().toUpper() == ime.toUpper() && btCommit->isEnabled();
}

bool TfmWorkSheet::Running() const
{
    return worker_ != nullptr;
}

void TfmWorkSheet::showPage(QWidget* page)
{
    pcResp->setCurrentWidget(page);
}

// ---------------------------------------------------------------- private logon

void TfmWorkSheet::mmConnectClick()
{
    if (Running()) return;
    if (workToSettle()) settleWork();
    fmMain->connPassword.clear();

    TfmConnect dialog(this);
    tmpDataBase->SetThreadSafe(true);
    dialog.doaOracle = tmpDataBase;
    dialog.connForm = this;
    Dialogs::execModal(dialog);

    if (!tmpDataBase->Connected()) {
        mmDisconnectClick();
        return;
    }
    // The private session's version is the worksheet's own; the main window keeps its.
    ORACLEVersion = fmMain->serverVersion(*tmpDataBase).major;
    fmMain->changeDateFormat(*tmpDataBase, fmMain->currentDateFormat);
    SetErrorQuery(ORACLEVersion);
    setToolTip(QString());

    quDynWork->Close();
    quTmp->Close();
    for (TOracleComponent* query : std::initializer_list<TOracleComponent*>{
             quDynWork, quDynQuery, quTmp, quGetTime, quSid, quError, quSesStat, quExplain, quHistory, quUpdateHist,
             quDeleteHistory, quPutInHistory, quObjekti, quPackages, quInOut, quTables, quTabCol})
        query->SetSession(tmpDataBase);
    currDataBase = tmpDataBase;
    dbmsOutput->SetSession(currDataBase);
    enableServerOutput(mmDBMS_Output->isChecked());
    ReadSid();

    // The history is the new user's, read on the new session.
    edOwner->setText(currDataBase->LogonUser());
    LoadHistory();

    paSQLLeft->setEnabled(true);
    ownWork_ = false;
    SetTransactionButtons(currDataBase->InTransaction());
    showPage(TabRespError);
}

void TfmWorkSheet::mmDisconnectClick()
{
    if (Running()) return;
    if (currDataBase->Connected() && currDataBase == tmpDataBase) currDataBase->LogOff();
    paSQLLeft->setEnabled(false);
    setWindowTitle(sCaption_);
    setToolTip(sCaption_);
    SetTransactionButtons(false);
    showPage(TabRespError);
}

// ---------------------------------------------------------------- transactions

void TfmWorkSheet::SetTransactionButtons(bool inTransaction)
{
    btCommit->setEnabled(inTransaction);
    btRollback->setEnabled(inTransaction);
}

bool TfmWorkSheet::workToSettle() const
{
    if (!currDataBase->Connected()) return false;
    // The main session's transaction may be another window's: only this one's own work counts.
    if (currDataBase != tmpDataBase)
        return ownWork_ && (currDataBase->InTransaction() || quDynWork->UpdatesPending());
    return currDataBase->InTransaction() || btCommit->isEnabled();
}

void TfmWorkSheet::settleWork()
{
    if (MsgDlg(nizComCur, mtConfirmation, {mbYes, mbNo}, 0) == mrYes) {
        currDataBase->ApplyUpdates({quDynWork}, true);
        currDataBase->Commit();
    } else {
        quDynWork->CancelUpdates();
        currDataBase->Rollback();
    }
    ownWork_ = false;
    SetTransactionButtons(false);
}

void TfmWorkSheet::btCommitClick()
{
    if (Running()) return;
    currDataBase->ApplyUpdates({quDynWork}, true);
    SetTransactionButtons(false);
    currDataBase->Commit();
    ownWork_ = false;
}

void TfmWorkSheet::btRollbackClick()
{
    if (Running()) return;
    try {
        quDynWork->CancelUpdates();
    } catch (const std::exception&) {
        // Nothing cached to put back.
    }
    try {
        currDataBase->Rollback();
    } catch (const std::exception&) {
        // A session that is gone has nothing to roll back.
    }
    SetTransactionButtons(false);
    ownWork_ = false;
}

// ---------------------------------------------------------------- keys and closing

void TfmWorkSheet::keyPressEvent(QKeyEvent* event)
{
    // Keys no control took: Enter is the Commit button's, Esc the Rollback button's.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && btCommit->isEnabled()) {
        btCommit->click();
        return;
    }
    if (plain && event->key() == Qt::Key_Escape && btRollback->isEnabled()) {
        btRollback->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfmWorkSheet::closeEvent(QCloseEvent* event)
{
    if (fmMain && fmMain->workSheetStevec == WorkStevec) --fmMain->workSheetStevec;
    stopWorker();
    try {
        const bool own = currDataBase == tmpDataBase;
        if (workToSettle()) settleWork();
        if (own && currDataBase->Connected()) currDataBase->LogOff();
    } catch (const std::exception&) {
        Dialogs::showMessage(nizCloseForm);
    }
    event->accept();
}


// ---------------------------------------------------------------- macros and registration

void TfmWorkSheet::useMacros()
{
    fmMain->preberiMacroTipke(this, pmWorkMacros, [this](QAction* item) { pmWorkMacrosClick(item); });
    if (fmMain->mcKeys.isEmpty()) return;
    const QStringList texts = fmMain->mcMacro;
    new MacroKeyFilter(*meWork, MacroKeys(
                                    fmMain->mcKeys, [this](QChar key) { InsertMacroText(false, QString(key)); },
                                    [this, texts](int index) { InsertMacroText(false, texts.value(index)); }));
}

void TfmWorkSheet::InsertMacroText(bool newLine, const QString& text)
{
    QString prepared = fmMain->prepareInsertTemplate(newLine, text);
    prepared.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    meWork->insertPlainText(prepared);
}

void registerWorkSheetWindow()
{
    ToolWindows::registerWindow(QStringLiteral("TfmWorkSheet"), [](const QVariantMap&) { return new TfmWorkSheet; });
}
