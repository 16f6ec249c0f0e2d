#pragma once

#include "CommandRing.h"
#include "ScriptFiles.h"
#include "StatementText.h"
#include "WorkSheetLink.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class QAction;
class QCheckBox;
class CodeEditor;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDBMemo;
class TDBMS_Output;
class TDBNavigator;
class TOracleDataSet;
class TOracleQuery;
class TOracleSession;
class TThemedDBGrid;
class TWorkSheetThread;

// The SQL worksheet: the operator types one statement or block and runs it in the
// background, on the main session or on the worksheet's own logon ("ORA_TMP<n>"); the rows
// show in an editable grid, the outcome and server output in the output page, a failure in
// the error page with stars under the failing token. It keeps the texts it ran, the server
// history of its user, the plan and the I/O statistics of the last statement, and writes
// statements for the operator (select builder, routine calls, conversions, macros).
class TfmWorkSheet : public QWidget, public IWorkSheet
{
    Q_OBJECT

public:
    explicit TfmWorkSheet(QWidget* parent = nullptr);
    ~TfmWorkSheet() override;

    // --- what the shell asks
    void setWorkStevec(int number) override { WorkStevec = number; }
    QString sCaption() const override { return sCaption_; }
    bool jeVTransakciji(const QString& ime) const override;

    int WorkStevec = 0;
    QString ORACLEVersion;
    int ORACLESid = -1;

    // The session every statement of the window runs on.
    TOracleSession* Session() const { return currDataBase; }
    // A statement of the window is running.
    bool Running() const;

    // --- handlers
    void FormActivate();
    void mmConnectClick();
    void mmDisconnectClick();
    void spExeClick();
    void btCommitClick();
    void btRollbackClick();
    void spBackClick();
    void spNextClick();
    void spSaveHistClick();
    void mmHistoryClick();
    void spUpdateHistClick();
    void spDeleteHistClick();
    void spExplainClick();
    void mmStatisticsClick();
    void mmQueryAllRecordsClick();
    void mmQueryByExampleClick();
    void mmDBMS_OutputClick();
    void PrepareSelectStatement1Click();
    void cbTabelaEnter();
    void cbTabelaChange();
    void btStavekClick();
    void ExecuteFunction1Click();
    void btRefreshClick();
    void tvSQLClick();
    void btInsertClick();
    void CovertDelphiString1Click();
    void spConvertToAsciiClick();
    void btLiveClick();
    void LargeRBONLINEClick();
    void pmWorkMacrosClick(QAction* item);
    void Help1Click();
    void Open2Click();
    void Save2Click();
    void SaveAs1Click();
    void spClearMemoClick();
    void dbgSelectDblClick();
    void dbgSelectTitleClick(int column);
    void oNavigatorClick(int button);

    // --- used by the workers' completions
    void ShowStatementError(int line, int position, const QString& message);
    bool ShowCreateErrors(const QDateTime& since);
    void SetTransactionButtons(bool inTransaction);
    void FinishExecution();
    void ShowElapsedTime(bool final);
    void AdjustColumns();
    void ReadServerOutput(bool toErrorPage);

    // --- components
    QMenuBar* mainMenu = nullptr;
    QWidget* paResp = nullptr;
    QStackedWidget* pcResp = nullptr;
    QWidget* TabRespGrid = nullptr;
    TThemedDBGrid* dbgSelect = nullptr;
    TDBMemo* dbmMemo = nullptr;
    QToolButton* spConvertToAscii = nullptr;
    QAction* miAdjustColumns = nullptr;
    QWidget* TabRespSQL = nullptr;
    QPlainTextEdit* meRespSQL = nullptr;
    QToolButton* spClear = nullptr;
    QWidget* TabRespError = nullptr;
    QPlainTextEdit* meRespError = nullptr;
    QWidget* tabExplain = nullptr;
    QPlainTextEdit* meExplain = nullptr;
    QWidget* tabSesStat = nullptr;
    QLabel* laStatTitle = nullptr;
    QLabel* laBlocks = nullptr;
    QLabel* laConsGets = nullptr;
    QLabel* laPhReads = nullptr;
    QLabel* laConsChanges = nullptr;
    QLabel* laBlockChanges = nullptr;
    QWidget* tabHist = nullptr;
    TThemedDBGrid* dbgHist = nullptr;
    QLineEdit* edOwner = nullptr;
    QToolButton* spRefreshHist = nullptr;
    QToolButton* spUpdateHist = nullptr;
    QToolButton* spDeleteHist = nullptr;
    QWidget* TabHelp = nullptr;
    QStackedWidget* pcHelp = nullptr;
    QPlainTextEdit* TabHelpHints = nullptr;
    QPlainTextEdit* tabHelpSelect = nullptr;
    QToolButton* shHelpHint = nullptr;
    QToolButton* spSelExp = nullptr;
    QWidget* tabProcFunc = nullptr;
    QLabel* laUser = nullptr;
    QLineEdit* edUser = nullptr;
    QLabel* laName = nullptr;
    QLineEdit* edFilter = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btInsert = nullptr;
    QTreeWidget* tvSQL = nullptr;
    QTableWidget* sgParams = nullptr;
    QWidget* tabTabela = nullptr;
    QLabel* laName1 = nullptr;
    QLineEdit* edUserTabela = nullptr;
    QLineEdit* edFilterTabela = nullptr;
    QLabel* laTebela = nullptr;
    QComboBox* cbTabela = nullptr;
    QCheckBox* cbLive = nullptr;
    QPushButton* btStavek = nullptr;
    QTableWidget* sgColumns = nullptr;

    QWidget* paSQL = nullptr;
    QWidget* paSQLLeft = nullptr;
    QToolButton* spExe = nullptr;
    QToolButton* spBack = nullptr;
    QToolButton* spNext = nullptr;
    QToolButton* spClearMemo = nullptr;
    QToolButton* spExplain = nullptr;
    QToolButton* btLive = nullptr;
    QToolButton* spSaveHist = nullptr;
    CodeEditor* meWork = nullptr;
    QMenu* pmWorkMacros = nullptr;
    QWidget* paRespBottom = nullptr;
    QLabel* laTimeCaption = nullptr;
    QLabel* laTime = nullptr;
    QPushButton* btCommit = nullptr;
    QPushButton* btRollback = nullptr;
    TDBNavigator* oNavigator = nullptr;
    QTimer* tiCas = nullptr;

    // --- menus
    QMenu* mmFile = nullptr;
    QAction* mmConnect = nullptr;
    QAction* mmDisconnect = nullptr;
    QAction* Open2 = nullptr;
    QAction* Save2 = nullptr;
    QAction* SaveAs1 = nullptr;
    QMenu* mmView = nullptr;
    QAction* SelectGrid1 = nullptr;
    QAction* mmStatisticsView = nullptr;
    QAction* Response1 = nullptr;
    QMenu* mmSetup = nullptr;
    QAction* mmStatistics = nullptr;
    QAction* mmQueryAllRecords = nullptr;
    QAction* mmQueryByExample = nullptr;
    QAction* mmDBMS_Output = nullptr;
    QAction* mmClearOutputON = nullptr;
    QAction* mmEchoON = nullptr;
    QMenu* mmUtilities = nullptr;
    QAction* PrepareSelectStatement1 = nullptr;
    QAction* ExecuteFunction1 = nullptr;
    QAction* CovertDelphiString1 = nullptr;
    QAction* MakeQueryLive1 = nullptr;
    QAction* LargeRBONLINE = nullptr;
    QAction* mmHistory = nullptr;
    QAction* Help1 = nullptr;
    QAction* Exit1 = nullptr;

    // --- data components
    TOracleSession* tmpDataBase = nullptr;
    TOracleDataSet* quDynWork = nullptr;
    TOracleQuery* quDynQuery = nullptr;
    TOracleDataSet* quTmp = nullptr;
    TOracleQuery* quGetTime = nullptr;
    TOracleQuery* quSid = nullptr;
    TOracleQuery* quError = nullptr;
    TOracleQuery* quSesStat = nullptr;
    TOracleQuery* quExplain = nullptr;
    TOracleDataSet* quHistory = nullptr;
    TOracleQuery* quUpdateHist = nullptr;
    TOracleQuery* quDeleteHistory = nullptr;
    TOracleQuery* quPutInHistory = nullptr;
    TOracleQuery* quObjekti = nullptr;
    TOracleQuery* quPackages = nullptr;
    TOracleQuery* quInOut = nullptr;
    TOracleQuery* quTables = nullptr;
    TOracleQuery* quTabCol = nullptr;
    TDBMS_Output* dbmsOutput = nullptr;

    // --- state the workers and their completions read
    bool lSelect = false;
    bool lUpdate = false;
    bool lDelete = false;
    bool lInsert = false;
    bool lError = false;
    QDateTime dtOra;
    QDateTime currdt;
    QString zadnjiEkran;
    CommandRing ring;

    // --- message texts
    QString nizCloseForm;
    QString nizComCur;
    QString nizSpExeHint;
    QString nizSpExeHintBreak;
    QString nizErrStat;
    QString nizErrHist;
    QString nizErrHistHead;
    QString nizErrExp;
    QString nizErrOn;
    QString nizErrStr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TWorkSheetThread;
    friend class TSelectThread;
    friend class TSQLThread;

    // construction
    void FormCreate();
    void createLayout();
    void createResultPages();
    void createToolPages();
    void createStatementPanel();
    void createMenus();
    void createQueries();
    void connectHandlers();
    void SetLanguage();

    // execution
    void startQuery(const QString& statement, const StatementText::DescribeRequest& describe);
    void startStatement(const QString& statement);
    void breakExecution();
    void workerFinished(TWorkSheetThread* worker);
    void stopWorker();
    QDateTime GetServerTime();
    void SetErrorQuery(const QString& version);
    void ReadSid();
    void showPage(QWidget* page);
    void enableServerOutput(bool on);

    // history, plans and statistics
    void LoadHistory();
    bool readHistory(const QString& owner, int& last, std::vector<CommandRing::HistoryEntry>& entries);
    bool RunWithMessage(const QString& text, TOracleQuery& query);
    void ReadSessionStatistics(qint64& blockGets, qint64& consistentGets, qint64& consistentChanges,
                               qint64& blockChanges, qint64& physicalReads);
    void showStatistics();
    void dsHistoryDataChange();
    QString planStatementId() const;

    // text tools
    // A macro or template text at the editor's caret, prepared by the main window.
    void InsertMacroText(bool newLine, const QString& text);
    void useMacros();
    void meWorkKeyUp(int key, Qt::KeyboardModifiers modifiers);
    void setEditorText(const QString& text);

    // files
    void SetCurrentFile(const QString& name);
    void SaveAsUnicode(const QString& text, const QString& fileName);

    // transactions
    // The session holds work of this window that must be committed or rolled back.
    bool workToSettle() const;
    // Asks whether to commit it, and commits or rolls back.
    void settleWork();

    TOracleSession* currDataBase = nullptr;
    QString sCaption_;
    QString sUserCaption;
    QString currentFile;
    ScriptFiles::Content fileForm_; // code page and line breaks of the current file
    QString ranText_;      // the editor's text when the statement started
    QString ranStatement_; // what of it was sent
    bool describing_ = false;
    bool pTipkaF9 = false;
    bool activated_ = false;
    bool ownWork_ = false; // statements of this window left the session in a transaction
    bool firstTimeFunc = true;
    QTreeWidgetItem* tnProc = nullptr;
    QTreeWidgetItem* tnFunc = nullptr;
    QTreeWidgetItem* tnPck = nullptr;
    qint64 iBlock = 0, iCGts = 0, iPhRd = 0, iBlChg = 0, iCChg = 0;
    qint64 sBlock = 0, sCGts = 0, sPhRd = 0, sBlChg = 0, sCChg = 0;
    TWorkSheetThread* worker_ = nullptr;
};

// Makes the worksheet one of the shell's tool windows ("TfmWorkSheet").
void registerWorkSheetWindow();
