#pragma once

#include "RefreshBlock.h"
#include "RefreshProgress.h"
#include "RefreshScript.h"

#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <mutex>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QTimer;
class CodeEditor;
class TOracleQuery;
class TOracleSession;

// The table-refresh window: the operator picks the table to refresh (local) and the table
// its rows come from (maybe through a database link), the unique key and the options;
// the window generates the refresh block and runs it on a second session of its own,
// reading the block's progress from a database pipe on the main session meanwhile. It
// also runs refresh scripts (*.RFS), one table section after another, also for the
// REFRESH command of an unattended list.
class TfmRefresh : public QWidget
{
    Q_OBJECT

public:
    explicit TfmRefresh(QWidget* parent = nullptr);
    ~TfmRefresh() override;

    // --- public state
    // A refresh script handed over by the creator (the REFRESH command): run when the
    // window is shown, its outcome logged, then emptied.
    QString runSkripta;
    // Commit after a successful run and roll back after a failed one.
    bool commitStat = false;
    // A script is being run from "&Run skript": failed tables are listed.
    bool runScript = false;

    // --- the worker's signals: the error text is stored before the flag is raised
    std::atomic<bool> SQLNapaka{false};
    QString SQLErr;

    // --- handlers
    void btStartClick();
    void btCreateClick();
    void btCommitClick();
    void btRollbackClick();
    void btRunScriptClick();
    void btExitClick();
    void cbDBLDestChange();
    void cbUserSourceChange();
    void cbUserDestChange();
    void cbTableSourceChange();
    void tmColumnsTimer();
    void sgSelColClick(int row, int column);
    void lbUniqueDblClick(int row);
    void cbSequenceClick();
    void cbProcClick();
    // Drops of a column of the grid, dragged by its name: onto the key list, onto the
    // sequence field.
    void dropOnUnique(int gridRow);
    void dropOnSequenceField(int gridRow);

    // Runs the lines of a refresh script, as "&Run skript" does after its dialog.
    void runScriptLines(const QStringList& lines);
    // A run is going on.
    bool running() const { return running_; }
    // The inputs of the generator, as the controls hold them.
    RefreshBlock::Inputs inputs() const;

    // --- the second session and its statement
    TOracleSession* osOracleThread = nullptr;
    TOracleQuery* quDyn = nullptr;

    // --- controls
    QComboBox* cbUserSource = nullptr;
    QComboBox* cbTableSource = nullptr;
    QComboBox* cbDBLDest = nullptr;
    QComboBox* cbUserDest = nullptr;
    QComboBox* cbTableDest = nullptr;
    QListWidget* lbUnique = nullptr;
    QCheckBox* cbUpdate = nullptr;
    QCheckBox* cbDelete = nullptr;
    QLabel* laColumns = nullptr;
    QTableWidget* sgSelCol = nullptr;
    QStringList lbDestColType; // the data type of each grid row
    QTabWidget* pcRefresh = nullptr;
    QWidget* tsRefresh = nullptr;
    QWidget* tsOptions = nullptr;
    QWidget* tsErrors = nullptr;
    QWidget* tsSQLBlock = nullptr;
    QWidget* tsScriptErrors = nullptr;
    QWidget* tsRFS = nullptr;
    QLabel* laStatus = nullptr;
    QLabel* laCounter = nullptr;
    QLabel* laUpdated = nullptr;
    QLabel* laInserted = nullptr;
    QLabel* laDeleted = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btCommit = nullptr;
    QPushButton* btRollback = nullptr;
    QPushButton* btExit = nullptr;
    QPushButton* btRunScript = nullptr;
    QPushButton* btCreate = nullptr;
    QCheckBox* cbPipe = nullptr;
    QCheckBox* cbSequence = nullptr;
    QWidget* paSequence = nullptr;
    QLineEdit* edSeqField = nullptr;
    QComboBox* cbSeqName = nullptr;
    QCheckBox* cbProc = nullptr;
    QLineEdit* edProcedure = nullptr;
    QCheckBox* cbErrorON = nullptr;
    QPlainTextEdit* meErrors = nullptr;
    CodeEditor* meSQL = nullptr;
    QListWidget* lbScriptErrors = nullptr;
    QPlainTextEdit* meStructure = nullptr;
    QTimer* tmColumns = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TExecSqlThread;

    void buildLayout();
    void connectHandlers();
    void FormCreate();

    // --- lists of names
    QStringList names(const QString& sql, const QVariantMap& binds = {}) const;
    void fillOwners(QComboBox* box, const QString& link);
    void fillTables(QComboBox* box, const QString& owner, const QString& link);
    void loadColumns();
    // The link of the read side, checked; empty for the local database.
    QString checkedLink() const;

    // --- runs
    void startFresh();
    // Generates the block into quDyn and the SQLBlock page; the block tells why nothing
    // was generated.
    RefreshBlock::Block generate(bool withPipe, const QString& pipeName);
    // Generates with the run's own pipe and runs the block; true when it ended well.
    // Interactive, incomplete inputs are shown, else they fail the run.
    bool generateAndRun(bool interactive);
    bool runBlock(const QString& pipeName);
    // The next message of the pipe, or empty when none came within the wait.
    QString readPipe(const QString& pipeName, int waitSeconds);
    void showProgress(const RefreshProgress::Progress& progress);
    void clearProgress();
    void updateTransactionButtons();
    void reportFailure(const QString& message);

    // --- refresh scripts
    bool runSection(const RefreshScript::Section& section);
    bool applySetting(const RefreshScript::Setting& setting);
    // Takes a name of a list that the dictionary filled; false, reported, when it is
    // not there.
    bool pickName(QComboBox* box, const QString& name, const QString& what);
    int gridRow(const QString& column) const;
    // The script of the REFRESH command: each table's outcome goes to the run log.
    void runHandedScript(const QString& file);

    struct Outcome
    {
        bool ok = false;
        QString text;
    };

    bool running_ = false;
    std::atomic<bool> workerDone_{true};
    RefreshProgress::Progress progress_;
    qsizetype shownErrors_ = 0;
    // What the last run or section came to, and each section of the last script.
    QString lastOutcome_;
    QList<Outcome> outcomes_;
};

// Makes TfmRefresh a tool window; the field "refreshFile" is the script it runs.
void registerRefreshWindow();
