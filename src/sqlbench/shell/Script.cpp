#include "Script.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "ExecSqlThread.h"
#include "FormWidgets.h"
#include "IDialogs.h"
#include "LastVersion.h"
#include "LockWaitWatch.h"
#include "Main.h"
#include "MdiPlacement.h"
#include "ScriptExecution.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "ToolWindows.h"
#include "UnattendedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

TfmScript* fmScript = nullptr;

namespace {

const QString kClassName = QStringLiteral("TfmScript");

// Runs a handler; an error that reaches it goes to the default error box.
// A failure of the statement store, naming it.
QString storeFailure(const std::exception& error)
{
    return QStringLiteral("ZORV_UTIL.ZORV_EXS: ") + QString::fromUtf8(error.what());
}

template <typename Handler> void guarded(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        Dialogs::showException(error);
    }
}

} // namespace

TfmScript::TfmScript(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmScript"));
    fmScript = this;
    buildLayout();
    connectHandlers();
    FormCreate();
    // The main window's session must outlive a running worker: the frame waits for it.
    if (fmMain) fmMain->installEventFilter(this);
}

TfmScript::~TfmScript()
{
    if (worker_) worker_->wait();
    if (fmScript == this) fmScript = nullptr;
}

void TfmScript::connectHandlers()
{
    const auto click = [this](QAbstractButton* button, auto handler) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    click(tbOpenF, &TfmScript::tbOpenFClick);
    click(tbRun, &TfmScript::tbRunClick);
    click(tbSearch, &TfmScript::tbSearchClick);
    click(tbStat, &TfmScript::tbStatClick);
    click(tbLargeRB, &TfmScript::tbLargeRBClick);
    click(ToolButton2, &TfmScript::ToolButton2Click);
    click(tbDeleteMore, &TfmScript::tbDeleteMoreClick);
    click(tbExit, &TfmScript::tbExitClick);
    click(btOpenFile, &TfmScript::btOpenFileClick);
    click(btScriptPut, &TfmScript::btScriptPutClick);
    click(btSaveScript, &TfmScript::btSaveScriptClick);
    click(spExecOne, &TfmScript::spExecOneClick);
    click(spExecAllScript, &TfmScript::spExecAllScriptClick);
    click(btStop, &TfmScript::btStopClick);
    click(btCommit, &TfmScript::btCommitClick);
    click(btRollback, &TfmScript::btRollbackClick);
    click(sbNeizvedeno, &TfmScript::sbNeizvedenoClick);
    click(spDelete, &TfmScript::spDeleteClick);
    click(spDeleteAll, &TfmScript::spDeleteAllClick);
    click(spFltScript, &TfmScript::spFltScriptClick);
    click(btDelete, &TfmScript::btDeleteClick);
    click(btFind, &TfmScript::btFindClick);
    click(btStatRefresh, &TfmScript::btStatRefreshClick);
    click(btShowScript, &TfmScript::btShowScriptClick);

    connect(tiClose, &QTimer::timeout, this, [this] { guarded([this] { tiCloseTimer(); }); });
    connect(cbAllScripts, &QComboBox::activated, this, [this] { guarded([this] { cbAllScriptsClick(); }); });
    connect(cbAllScripts, &QComboBox::customContextMenuRequested, this,
            [this](const QPoint& at) { pmAllScripts->popup(cbAllScripts->mapToGlobal(at)); });
    connect(miDelete, &QAction::triggered, this,
            [this] { Dialogs::showMessage(cbAllScripts->currentText()); });
    connect(cbAllScripts->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        p_zadVnosFilterSkripta = text.toUpper();
        if (text != p_zadVnosFilterSkripta) cbAllScripts->setEditText(p_zadVnosFilterSkripta);
    });
    cbAllScripts->installEventFilter(this);
    cbAllScripts->lineEdit()->installEventFilter(this);
    for (QComboBox* box : {cbShowType, cbStat})
        connect(box, &QComboBox::currentTextChanged, this, [this] { guarded([this] { refreshList(); }); });
    connect(cbFIndStat, &QComboBox::currentTextChanged, this, [this] {
        if (searched_) guarded([this] { btFindClick(); });
    });
    connect(edSkripta, &QLineEdit::editingFinished, this, [this] {
        if (fmMain) fmMain->currentScript = edSkripta->text();
    });
    connect(edDir, &QLineEdit::textChanged, this, [](const QString& folder) {
        if (fmMain) fmMain->currentScriptDir = folder;
    });
    connect(meVse, &QPlainTextEdit::textChanged, this, [this] {
        btSaveScript->setEnabled(true);
        btScriptPut->setEnabled(true);
    });
    connect(dbgSkripte, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { spDeleteClick(); }); });
    connect(quSkripte, &TOracleDataSet::CurrentChanged, this,
            [this] { guarded([this] { showRowText(false); }); });
    connect(quFind, &TOracleDataSet::CurrentChanged, this, [this] { showFoundRow(); });
    connect(dbgFind, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { dbgFindDblClick(); }); });
    connect(sgStat, &QTableWidget::cellDoubleClicked, this,
            [this] { guarded([this] { btShowScriptClick(); }); });
    meLong->installEventFilter(this);
}

void TfmScript::FormCreate()
{
    p_auto = false;
    threadNadaljuj = true;
    zadnjaSkripta = QStringLiteral("\x01");
    showPage(tabEmpty);
    setLanguageTexts();
    {
        const QSignalBlocker quietType(cbShowType);
        const QSignalBlocker quietFind(cbFIndStat);
        cbShowType->setEditText(QStringLiteral("NOT EXECUTED"));
        cbFIndStat->setCurrentIndex(0);
    }
    btSaveScript->setEnabled(false);
    btScriptPut->setEnabled(false);
    ToolButton2->setEnabled(ToolWindows::isAvailable(QStringLiteral("TfmErrors")));
    sgStat->setHorizontalHeaderLabels(texts_.statisticsHeadings);
    if (!fmMain) return;

    setWindowTitle(texts_.caption + QStringLiteral("  (") + fmMain->connUser + u'@' + fmMain->connServer +
                   u')');
    edDir->setText(fmMain->currentScriptDir);
    laVerzija->setText(texts_.lastVersion + u' ' + GetLastVer());
    for (TOracleComponent* component :
         std::initializer_list<TOracleComponent*>{quSkripte, quFind, quSql, quDyn})
        component->SetSession(fmMain->osOracle);
    if (!fmMain->osOracle->Connected()) return;
    laLargeRBStat->setText(ScriptStore::rollbackSegmentStatus(session(), fmMain->currLargeRBName));
    p_owner = fmMain->aliJeVecInstacijNaTrenutniInstanci(fmMain->connServer);
    try {
        p_scriptDateOwner = ScriptStore::hasOwnerAndDate(session());
        fillSelector();
    } catch (const std::exception& error) {
        // Told once, naming the store; an unattended deployment then fails without a second word.
        storeError_ = storeFailure(error);
        Dialogs::showError(storeError_);
    }
}

void TfmScript::setAutomation(const QString& script, const QString& folder)
{
    showPage(tabOpenFile);
    edSkripta->setText(script);
    cbAllScripts->setEditText(script);
    if (fmMain) fmMain->currentScript = script;
    edDir->setText(folder);
    p_auto = true;
}

// --- activation

void TfmScript::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shown is active, also where no window manager hands out the activation.
    if (!shown_) {
        shown_ = true;
        QMetaObject::invokeMethod(this, &TfmScript::FormActivate, Qt::QueuedConnection);
    }
}

void TfmScript::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(this, &TfmScript::FormActivate, Qt::QueuedConnection);
}

void TfmScript::FormActivate()
{
    if (activating_ || busy() || !fmMain) return;
    activating_ = true;
    const auto done = qScopeGuard([this] { activating_ = false; });
    tbLargeRB->setChecked(fmMain->mmActivateLargeRB->isChecked());
    // The deployment runs once; later activations (after its messages) must not repeat it.
    if (p_auto && !automationStarted_) {
        automationStarted_ = true;
        try {
            runAutomation();
        } catch (const std::exception& error) {
            // A store that cannot be read or written: nothing more can be deployed.
            failAutomation(storeFailure(error));
        }
    }
    guarded([this] { showRowText(false); });
}

void TfmScript::runAutomation()
{
    p_napaka = false;
    const QString script = fmMain->currentScript;
    if (!storeError_.isEmpty()) {
        failAutomation({});
        return;
    }
    if (script.isEmpty()) {
        failAutomation(texts_.noActiveScript);
        return;
    }
    ScriptStore::Filter stored;
    stored.script = script;
    if (fmMain->currMoreInstall) stored.owner = logonUser();
    if (ScriptStore::count(session(), stored) > 0) {
        // Deployed before: nothing runs again.
        p_log << QStringLiteral("SCRIPT %1 was deployed before (%2): nothing runs again.")
                     .arg(script, ScriptStore::summary(session(), stored));
        UnattendedDialogs::start(*tiClose);
        return;
    }
    if (!btOpenFileClick()) {
        failAutomation(currFile + QStringLiteral(".sql") + texts_.missingFile);
        return;
    }
    if (!btScriptPutClick()) {
        // A failed load stops the deployment; its message has been given.
        p_napaka = true;
        fmMain->pExecuteScriptNapaka = true;
        UnattendedDialogs::waitForOperator(
            *this, QStringLiteral("SCRIPT %1 was not loaded whole: nothing of it runs.").arg(script));
        return;
    }
    showPage(tabExecute);
    spExecAllScriptClick();
    // Its rows by status: a tolerated failure shows here too.
    p_log << QStringLiteral("SCRIPT %1 (%2).").arg(script, ScriptStore::summary(session(), stored));
    if (!p_napaka) UnattendedDialogs::start(*tiClose);
}

void TfmScript::failAutomation(const QString& reason)
{
    p_napaka = true;
    fmMain->pExecuteScriptNapaka = true;
    if (!reason.isEmpty()) p_log << reason;
    UnattendedDialogs::start(*tiClose);
}

// --- closing

bool TfmScript::busy() const
{
    return !threadNadaljuj || running_;
}

void TfmScript::closeEvent(QCloseEvent* event)
{
    if (busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfmScript::reject()
{
    if (!busy()) QDialog::reject();
}

void TfmScript::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        closeWindow();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmScript::closeWindow()
{
    FormWidgets::closeToolWindow(*this);
}

void TfmScript::tbExitClick()
{
    closeWindow();
}

void TfmScript::tiCloseTimer()
{
    tiClose->stop();
    closeWindow();
}

bool TfmScript::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fmMain && event->type() == QEvent::Close && busy()) {
        event->ignore();
        return true;
    }
    if ((watched == cbAllScripts || watched == cbAllScripts->lineEdit()) &&
        event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        guarded([this] { deleteFromSelector(); });
        return true;
    }
    if (watched == meLong) {
        if (event->type() == QEvent::FocusIn) tekocaScr = meLong->toPlainText();
        if (event->type() == QEvent::FocusOut) guarded([this] { saveEditedText(); });
    }
    return QDialog::eventFilter(watched, event);
}

// --- tool bar

void TfmScript::showPage(QWidget* page)
{
    pcScript->setCurrentWidget(page);
    paHeader->setVisible(page == tabOpenFile || page == tabExecute);
}

void TfmScript::tbOpenFClick()
{
    showPage(tabOpenFile);
}

void TfmScript::tbRunClick()
{
    showPage(tabExecute);
    refreshList();
}

void TfmScript::tbSearchClick()
{
    showPage(tabSearch);
    if (!searched_) btFindClick();
}

void TfmScript::tbStatClick()
{
    showPage(tabStat);
    if (sgStat->rowCount() == 0) btStatRefreshClick();
}

void TfmScript::tbLargeRBClick()
{
    fmMain->mmActivateLargeRBClick();
    tbLargeRB->setChecked(fmMain->mmActivateLargeRB->isChecked());
    laLargeRBStat->setText(ScriptStore::rollbackSegmentStatus(session(), fmMain->currLargeRBName));
}

void TfmScript::ToolButton2Click()
{
    QWidget* errors = ToolWindows::create(QStringLiteral("TfmErrors"));
    if (!errors) return;
    if (fmMain)
        openMdiChild(*fmMain->mdiArea, errors);
    else
        errors->show();
}

void TfmScript::tbDeleteMoreClick()
{
    showPage(tabDelete);
    fillScriptList();
}

// --- shared helpers

TOracleSession& TfmScript::session() const
{
    return *fmMain->osOracle;
}

QString TfmScript::logonUser() const
{
    return fmMain->connUser.toUpper();
}

QString TfmScript::ownerFilter() const
{
    return p_owner ? logonUser() : QString();
}

ScriptStore::ScriptRows TfmScript::scriptRows(const QString& script) const
{
    return {script, p_owner ? std::optional(logonUser()) : std::nullopt};
}

bool TfmScript::confirm(const QString& question) const
{
    return MsgDlg(question, mtConfirmation, {mbYes, mbNo}, 0) == mrYes;
}

void registerScriptRunner()
{
    if (ToolWindows::isAvailable(kClassName)) return;
    ToolWindows::registerWindow(kClassName, [](const QVariantMap& fields) {
        auto* runner = new TfmScript;
        runner->p_auto = fields.value(QStringLiteral("p_auto"), false).toBool();
        return runner;
    });
}
