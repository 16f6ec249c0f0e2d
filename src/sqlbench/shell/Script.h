#pragma once

#include "ForeignKeys.h"
#include "ScriptFiles.h"
#include "ScriptStore.h"
#include "ScriptTexts.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class TExecSqlThread;
class LockWaitWatch;
class TOracleDataSet;
class TOracleQuery;
class TOracleSession;
class TThemedDBGrid;

namespace ScriptExecution {
struct Outcome;
struct Settings;
} // namespace ScriptExecution

// The script runner: the deployer's window over the statement store ZORV_UTIL.ZORV_EXS.
// It opens a script file, loads it into the store, executes the stored statements one by
// one (on the window thread or on a worker), and lets the operator browse, filter,
// search, edit, reset, set aside and delete stored scripts and see their statistics.
// Unattended (the SCRIPT command) it deploys one script and closes itself.
class TfmScript : public QDialog
{
    Q_OBJECT

public:
    explicit TfmScript(QWidget* parent = nullptr);
    ~TfmScript() override;

    // --- automation
    // Prepares the unattended deployment of the script of the folder that runs when the
    // window is shown (modally, by the command list): the file page, the name in the name
    // field, the selector and the main window's currentScript, the folder, p_auto.
    // Afterwards p_napaka and the main window's pExecuteScriptNapaka tell whether it
    // failed, and p_log holds what the run reported instead of showing it.
    void setAutomation(const QString& script, const QString& folder);

    bool p_auto = false;
    // The deployment stopped on an error (or its script could not be read or loaded).
    bool p_napaka = false;
    // Messages of an unattended run that only inform, for the run's log.
    QStringList p_log;

    // --- worker handshake: threadNadaljuj is true while no worker runs
    bool threadNadaljuj = true;
    bool threadsqlNapaka = false;
    QString threadSQLErr;

    // --- handlers
    void FormActivate();
    void tbOpenFClick();
    void tbRunClick();
    void tbSearchClick();
    void tbStatClick();
    void tbLargeRBClick();
    void ToolButton2Click();
    void tbDeleteMoreClick();
    void tbExitClick();
    // Reads the script file; false when none was read.
    bool btOpenFileClick();
    // Loads the text box into the store; false when nothing or only part was loaded.
    bool btScriptPutClick();
    void btSaveScriptClick();
    // The loader: stores the text box under the name field's script; false when an
    // insert failed (the rows before it stay) or the text holds no statement.
    bool shraniVTabelo();
    // Executes the list's current row and writes back its status; true on success or a
    // tolerated failure (and with no current row).
    bool ExecScript();
    void spExecOneClick();
    void spExecAllScriptClick();
    void btStopClick();
    void btCommitClick();
    void btRollbackClick();
    void sbNeizvedenoClick();
    void spDeleteClick();
    void spDeleteAllClick();
    void cbAllScriptsClick();
    void spFltScriptClick();
    void btDeleteClick();
    void btFindClick();
    void dbgFindDblClick();
    void btStatRefreshClick();
    void btShowScriptClick();
    // Starts the worker on the text of quSql.
    void runExecSQL();
    void tiCloseTimer();
    // Reopens the statement list with the selector's script and the filters.
    void refreshList();

    // --- tool bar
    QToolButton* tbOpenF = nullptr;
    QToolButton* tbRun = nullptr;
    QToolButton* tbSearch = nullptr;
    QToolButton* tbStat = nullptr;
    QToolButton* tbLargeRB = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* tbDeleteMore = nullptr;
    QToolButton* tbExit = nullptr;
    QLabel* laVerzija = nullptr;

    // --- header: the script selector and its filters
    QWidget* paHeader = nullptr;
    QLabel* laAllScripts = nullptr;
    QComboBox* cbAllScripts = nullptr;
    QLabel* laStat = nullptr;
    QComboBox* cbStat = nullptr;
    QLabel* laFilter = nullptr;
    QLineEdit* edFilter = nullptr;
    QLabel* laNapaka = nullptr;
    QLineEdit* edNapaka = nullptr;
    QPushButton* spFltScript = nullptr;
    QMenu* pmAllScripts = nullptr;
    QAction* miDelete = nullptr;

    // --- pages
    QStackedWidget* pcScript = nullptr;
    QWidget* tabEmpty = nullptr;
    QWidget* tabOpenFile = nullptr;
    QWidget* tabExecute = nullptr;
    QWidget* tabDelete = nullptr;
    QWidget* tabSearch = nullptr;
    QWidget* tabStat = nullptr;

    // --- file page
    QLabel* laSkripta = nullptr;
    QLineEdit* edSkripta = nullptr;
    QLabel* laDir = nullptr;
    QLineEdit* edDir = nullptr;
    QPushButton* btOpenFile = nullptr;
    QPushButton* btScriptPut = nullptr;
    QPushButton* btSaveScript = nullptr;
    QPlainTextEdit* meVse = nullptr;
    QLabel* laLargeRB = nullptr;
    QLabel* laLargeRBStat = nullptr;

    // --- execution page
    QPushButton* spExecOne = nullptr;
    QPushButton* spExecAllScript = nullptr;
    QCheckBox* cbStopOnError = nullptr;
    QCheckBox* cbThread = nullptr;
    QCheckBox* cbMess = nullptr;
    QPushButton* btStop = nullptr;
    QPushButton* btCommit = nullptr;
    QPushButton* btRollback = nullptr;
    QPushButton* sbNeizvedeno = nullptr;
    QPushButton* spDelete = nullptr;
    QPushButton* spDeleteAll = nullptr;
    QLabel* laShowType = nullptr;
    QComboBox* cbShowType = nullptr;
    QLabel* laToExecute = nullptr;
    TThemedDBGrid* dbgSkripte = nullptr;
    QPlainTextEdit* meLong = nullptr;
    QPlainTextEdit* dbmError = nullptr;
    QWidget* paProgress = nullptr;
    QLabel* laCurrent = nullptr;
    QLabel* laCurrentNo = nullptr;
    QLabel* laScriptNumber = nullptr;
    QLabel* laScriptNo = nullptr;
    QLabel* laErrors = nullptr;
    QLabel* laErrorCount = nullptr;

    // --- delete page
    QListWidget* lbSkripte = nullptr;
    QPushButton* btDelete = nullptr;

    // --- search page
    QLabel* laFindScript = nullptr;
    QLineEdit* edFindScript = nullptr;
    QLabel* laFindFlt = nullptr;
    QLineEdit* edFindFlt = nullptr;
    QLabel* laFindErr = nullptr;
    QLineEdit* edFindErr = nullptr;
    QLabel* laFindStat = nullptr;
    QComboBox* cbFIndStat = nullptr;
    QPushButton* btFind = nullptr;
    TThemedDBGrid* dbgFind = nullptr;
    QPlainTextEdit* meFindText = nullptr;
    QPlainTextEdit* meFindErr = nullptr;

    // --- statistics page
    QTableWidget* sgStat = nullptr;
    QLabel* laStatScript = nullptr;
    QLineEdit* edStatScript = nullptr;
    QCheckBox* cbN = nullptr;
    QCheckBox* cbE = nullptr;
    QCheckBox* cbD = nullptr;
    QPushButton* btStatRefresh = nullptr;
    QPushButton* btShowScript = nullptr;

    // --- data
    TOracleDataSet* quSkripte = nullptr; // the statement list
    TOracleDataSet* quFind = nullptr;    // the rows found on the search page
    TOracleQuery* quSql = nullptr;       // the text the worker runs
    TOracleQuery* quDyn = nullptr;       // the statements run
    QTimer* tiClose = nullptr;

signals:
    // The worker has handed its result over.
    void workerDone();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TExecSqlThread;
    enum class RowRun
    {
        Succeeded,
        Failed,
        Aborted, // the run cannot go on (a worker's file block without its file)
    };
    struct RowResult
    {
        RowRun run = RowRun::Succeeded;
        QString error; // the server's error text, or why the row could not run
    };

    void FormCreate();
    void buildLayout();
    void connectHandlers();
    void setLanguageTexts();
    // The worker's handover, on the window thread.
    void DeloKoncano();

    // Closing: refused while a worker or a run of all rows is busy.
    bool busy() const;
    void closeWindow();
    void showPage(QWidget* page);

    // Automation on the first activation.
    void runAutomation();
    // The deployment failed; the reason, when not told before, goes to the run's log.
    void failAutomation(const QString& reason);

    QString scriptForLoad() const;
    TOracleSession& session() const;
    QString logonUser() const;
    QString ownerFilter() const;
    // The rows of the script an action changes: with p_owner only the logon user's.
    ScriptStore::ScriptRows scriptRows(const QString& script) const;
    ScriptExecution::Settings executionSettings() const;
    RowResult execRow(const ScriptStore::Row& row);
    // The run of all rows stops at the row: the operator is told, or the run's log.
    void reportStop(const ScriptStore::Row& row, const RowResult& result);
    // Enables the keys the ended run left disabled and says so; false when one stays
    // disabled.
    bool enableKeysAgain();
    // The worker runs the text and records its success in the row.
    ScriptExecution::Outcome runOnWorker(const QString& text, const QString& rowId);
    void setExecutionEnabled(bool on);
    void showProgress(bool on);

    QString statusOf(const QComboBox* box) const;
    ScriptStore::Filter listFilter() const;
    void openList(const ScriptStore::Filter& filter);
    std::optional<ScriptStore::Row> currentRow() const;
    void showRowText(bool force);
    void saveEditedText();
    void fillSelector();
    bool selectorHasSelection() const;
    void deleteFromSelector();
    void fillScriptList();
    void showFoundRow();
    void moveListTo(int counter);
    bool confirm(const QString& question) const;

    ScriptTexts texts_;
    QString storeError_; // why the store could not be read when the window opened
    bool p_owner = false;
    bool p_scriptDateOwner = false;
    QString currFile;
    bool konec = false;
    QString zadnjaSkripta;
    QString tekocaScr;
    QString p_zadVnosFilterSkripta;

    ScriptStore::Filter shownFilter_; // the list's filter of its last refresh
    QString shownRowId_;              // the row whose text the statement box shows
    bool fileFromFields_ = false;     // currFile lacks its ".sql"
    std::optional<ScriptFiles::Content> fileContent_;
    QPointer<TExecSqlThread> worker_;
    std::unique_ptr<LockWaitWatch> lockWatch_; // the unattended statements' watch, made at the first
    QString workerRowId_; // the row whose status the worker's statement writes when it runs
    bool running_ = false;
    ForeignKeys::Disabled disabledKeys_; // by the switches of the run of all rows
    bool activating_ = false;
    bool shown_ = false;
    bool automationStarted_ = false;
    bool searched_ = false;
};

extern TfmScript* fmScript;

// Offers the runner as the main window's tool window "TfmScript" (fields: p_auto), unless
// that class has a window registered already.
void registerScriptRunner();
