#pragma once

#include "OracleVersion.h"
#include "RunOutcome.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class QAction;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;
class TOracleDataSet;
class TOracleSession;
class RememberedLogon;
class UnattendedDialogs;

// One table of the system check's row-count report.
class TTableInfo
{
public:
    QString Name;
    int Count = 0;
};

// The workbench's main window: the MDI frame of zorv_sql. It owns the program's session,
// holds every setting and the program-wide state in public fields that the tool windows
// read, logs on through the logon dialog, and opens the tool windows from its menus and
// tool buttons.
class TfmMain : public QMainWindow
{
    Q_OBJECT

public:
    // The program parameters: an action and its arguments, or "@" and a command file.
    explicit TfmMain(const QStringList& parameters = {}, QWidget* parent = nullptr);
    ~TfmMain() override;

    // The frame has been closed, which ends the program.
    bool isClosed() const { return closed_; }

    // --- handlers
    // Every time the frame becomes active: the logon when there is no session, the title,
    // the macro file.
    void FormActivate();
    void tiCloseFormTimer();
    // The logon sequence: the logon dialog on osOracle, the dictionary probe, the tools.
    // Without a session the program ends.
    void tbConnectClick();
    // The logon sequence of a command list (a CONNECT, an installation): the session of
    // the user before ends first, so that nothing runs as that user when the logon is
    // refused, and a refused logon leaves the program running. True when connected.
    bool logOnForList();
    void setLanguageTexts();
    void enableTools(bool connected);
    // Reduces the frame to its menu and tool bar (or restores it); force always reduces.
    void minimizeMain(bool force);
    // Offers the open windows whose object names begin with the prefix and "New"; true
    // when there is none, so that the caller opens a new window.
    bool pickOpenWindow(const QString& prefix, int xOffset, const std::function<void()>& openNew);
    // The list of all open windows.
    void tbOknaClick();
    // Ends the program: closes the frame.
    void endProgram();
    // The tool windows that are open: the MDI children and the other windows but the frame.
    QList<QWidget*> openWindows() const;

    // --- services for the tool windows
    void FileDirName(const QString& path, QString& name, QString& folder) const;
    // Reads the server version of the session into ORACLEVersionAll; returns the major
    // version and sets minor.
    QString getOracleVersion(TOracleSession& session, QString& minor);
    // The server version of a session without touching the main session's.
    OracleVersion serverVersion(TOracleSession& session);
    bool changeDateFormat(TOracleSession& session, const QString& format);
    QString pretvoriDescriptor() const;
    QString prepareInsertTemplate(bool newLine, const QString& templ) const;
    QString getClipboard() const;
    // Adds one entry per named macro to the menu ("Macro<n>", captioned with the macro's
    // name); a click calls the handler with the entry.
    void preberiMacroTipke(QWidget* owner, QMenu* menu, const std::function<void(QAction*)>& handler);
    QString brezNL(const QString& text) const;
    bool SessionInTransaction() const;
    QString postaviLiveQuery(const QString& text) const;
    bool execDyn(const QString& statement);
    void userVhodniParametri();
    bool sporocilo(const QString& question) const;
    QString zamenjave(const QString& text, const QString& mode) const;
    QString f_venPodpicje(const QString& text) const;
    void mmActivateLargeRBClick();
    void BeriParameter(const QString& name, QString& value, QString& description);
    QString GetParam107(const QString& name);
    void NastaviUserZPL();
    bool tableExists(const QString& owner, const QString& table);
    bool lastVersionApplied(const QString& commaList);
    bool setRestrictedSession(const QString& word);
    // "K" returns the list; any other mode also shows it.
    QString listUnrestrictedSessions(const QString& mode);
    // The database hosts several installations (file vecInstalacij).
    bool aliJeVecInstacijNaTrenutniInstanci(const QString& alias) const;
    // Finds the installation of connUser in multi-installation mode.
    void najdiglavnegaUserja();
    void ReadLoginData();
    void SaveLoginData(const QString& user, const QString& password, const QString& alias);
    void ClearLoginData();

    // --- unattended runs
    // Runs the command list once per database of instance.txt (or once).
    void IzvediCeloSkripto();
    // Runs the command list once per row of ZORV_UTIL.ZORV_INSTALATIONS.
    void IzvediVecInstalacij();
    // Runs the command list for the installation being processed.
    void IzvediCeloSkriptoVecUserjev();
    // Stores the status of the installation's last run with the current time, on the
    // database the installations were read from.
    void shraniMUStatus(const RememberedLogon& database, int userIndex, const QString& status);
    // A command of the unattended run failed (RunOutcome::fail): the exit code says so.
    bool runFailed() const { return outcome_.failed(); }
    // Windows an unattended command left working; the close timer waits for them.
    QList<QPointer<QWidget>> unattendedWindows;

    // --- components
    TOracleSession* osOracle = nullptr;
    TOracleDataSet* quSelAnyDict = nullptr;
    TOracleDataSet* quDynSistem = nullptr;
    TOracleDataSet* quDynSistem1 = nullptr;
    QTimer* tiCloseForm = nullptr;
    QWidget* paMain = nullptr;
    QMdiArea* mdiArea = nullptr;
    QMenu* popMain = nullptr;
    QAction* miGlava = nullptr;
    QAction* miVersion = nullptr;
    QAction* miServer = nullptr;
    QAction* miUser = nullptr;
    QMenu* pmOkna = nullptr;
    // The report header of userVhodniParametri; scratch lines for the tools.
    QStringList meVhod;

    // --- menus
    QMenu* mmConnectSetup = nullptr;
    QAction* mmConnect = nullptr;
    QAction* mmDisconnect = nullptr;
    QAction* mmSetup = nullptr;
    QAction* mmComments = nullptr;
    QMenu* mmWorkSheet = nullptr;
    QAction* mmNormal = nullptr;
    QAction* mmMasterDetail = nullptr;
    QAction* mmScript = nullptr;
    QMenu* mmProject = nullptr;
    QAction* mmProjectOpen = nullptr;
    QAction* mmVersionCheck = nullptr;
    QAction* mmInstalations = nullptr;
    QAction* mmEditPL = nullptr;
    QAction* mmExecScript = nullptr;
    QMenu* mmStructures = nullptr;
    QAction* mmTables = nullptr;
    QAction* mmPLSQLStru = nullptr;
    QAction* mmGrant = nullptr;
    QAction* mmStatus = nullptr;
    QMenu* mmUtilities = nullptr;
    QAction* mmActivateLargeRB = nullptr;
    QAction* mmShowLog = nullptr;
    QAction* mmZorvLog = nullptr;
    QAction* mmBeriFile = nullptr;
    QAction* mmPipes = nullptr;
    QAction* mmSistemskiParametri = nullptr;
    QAction* mmRestrictedOn = nullptr;
    QAction* mmRestrictedOff = nullptr;
    QAction* mmShowUnrestricted = nullptr;
    QAction* mmLongLogins = nullptr;
    QAction* mmRefreshTables = nullptr;
    QAction* mmCompare = nullptr;
    QAction* mmCheckTables = nullptr;
    QAction* mmRepairTable = nullptr;
    QAction* mmDisRef = nullptr;
    QAction* mmDisTrigg = nullptr;
    QAction* mmSQLUtil = nullptr;
    QAction* mmTableUtil = nullptr;
    QAction* mmSysCheck = nullptr;
    QAction* mmGenReplProc = nullptr;
    QAction* mmMoreInstalationsCrtica = nullptr;
    QAction* mmInstalationsformoreusers = nullptr;
    QMenu* mmSystemJobs = nullptr;
    QAction* mmLock = nullptr;
    QAction* mmAudit = nullptr;
    QAction* mmKocka = nullptr;
    QAction* mmZorvMonitor = nullptr;
    QAction* mmDolTabel = nullptr;
    QAction* mmAly = nullptr;
    QAction* mmAbout = nullptr;
    QAction* mmExit = nullptr;

    // --- tool buttons
    QToolBar* tbMain = nullptr;
    QAction* tbConnect = nullptr;
    QAction* tbWorkSheet = nullptr;
    QAction* tbMasterDetail = nullptr;
    QAction* tbWSPart = nullptr;
    QAction* tbEditPL = nullptr;
    QAction* tbOpenProject = nullptr;
    QAction* tbExecScript = nullptr;
    QAction* tbErrors = nullptr;
    QAction* tbStructures = nullptr;
    QAction* tbPLBlocks = nullptr;
    QAction* tbMin = nullptr;
    QAction* tbOkna = nullptr;
    QAction* ToolButton4 = nullptr;
    QAction* tbExit = nullptr;

    // --- connection
    QString connUser; // upper case
    QString connPassword;
    QString connPasswordUtil; // the password of ZORV_UTIL
    QString connServer;
    QString currOwner;
    QString currOwnerFile;
    QString mainString;                        // the frame caption before the logon
    QString p_hostAudit = QStringLiteral("N"); // audit location: "N" none, "L" local, "Z" remote

    // --- server version
    QString ORACLEVersion;
    QString ORACLEVersionDod;
    QString ORACLEVersionAll;
    // The program's short date format, set with the session's date format.
    QString programDateFormat = QStringLiteral("DD.MM.YYYY");

    // --- settings (MONITOR.INI)
    QString CurrentEditInitDir;
    QString TmpCurrentEditInitDir;
    QString currentDateFormat;
    QString CurrentPartFile;
    QString CurrentPartInitDir;
    QString CurrentMDQInitDir;
    QString CurrentMDQLast;
    QString CurrentCheckInitDir;
    QString CurrentActiveProject;
    QString CurrentActiveType;
    QString currentScript;
    QString currentScriptDir;
    QString currentRefreshDir;
    QString CurrStructureSelected;
    QString CurrentUserZpl;
    QString currVerOwner;
    QString currLastVer;
    QString currVerFile;
    QString currVerType;
    QString currForceOCI;
    QString currLargeRBName;
    QString currShrani;
    QString currDescriptor;
    QString currMacroFile;
    QString currEditPLFont;
    QString currMinimizedMain;
    int currMinTop = 0;
    int currMinLeft = 0;
    QString currCommentsFile;
    QString currShowLogType;
    QString currLoader;
    QString currLanguage;
    int currEditWidth = 0;
    int currEditHeight = 0;
    QString currZORVANTDir;
    bool currUnicode = false;
    QString currCharset;
    QString currCubeCompany;
    QString currCubeLink = QStringLiteral("MDW"); // database link to the warehouse

    // --- command line
    bool declRunParam = false;
    QString runParamType;
    QString runParamValue1;
    QString runParamValue2;
    QString runParamValue3;
    bool pAutoG = false;      // the logon dialog presses Connect by itself
    bool prvicNaFormi = true; // the first activation is still to come
    bool bSaveLoginData = false;
    bool bUseLoginData = false;
    bool bClearLoginData = false;
    bool bHaveToSaveLoginData = false;
    // Audit-script mode of the current CONNECT; the user and host of the audit link.
    bool p_ScriptAudit = false;
    QString p_hostAuditUpor;
    QString p_hostAuditHost;

    // --- hosted installations
    bool currMoreInstall = false;
    int currUserIndex = -1;
    QString currInstanceAs;
    QString currUserAsZarn;
    QString currPassAsZarn;
    QString currUserAsVuzodi;
    QString currPassAsVuzodi;
    // A statement of the script runner's last run failed (read by the command list).
    bool pExecuteScriptNapaka = false;

    // --- counters and windows
    int workSheetStevec = 0;
    int datasetStevec = 0;
    QPointer<QWidget> FfmLockOra19;
    QPointer<QWidget> FfmAuditOra19;
    QPointer<QWidget> fmLock;
    QPointer<QWidget> fmAudit;
    bool VersionOK = false;
    QString currLargeRB = QStringLiteral("0"); // "D" online for a command list, "N" put back

    // --- language texts
    QString nizMain;
    QString nizError;
    QString nizErrorRB;
    QString nizDone;
    QString nizStop;
    QString nizCommit;
    QString nizRollback;
    QString nizExit;
    QString nizStart;
    QString nizSave;
    QString nizRefresh;
    QString nizWrongVer;
    QString nizWrongVerLast;
    QString nizWrongVerAll;
    QString nizMissingRights;
    QString nizRestricted;
    QString napakaRestricted;
    QString p_verzijaPLSQL; // "     Ver.<file version> (<file date>) "

    // --- macros
    QString currMacros;                       // the macro file's text
    QString p_newLine = QStringLiteral("\r"); // the line break around templates
    QString mcKeys;                           // one key per key macro
    QStringList mcMacro;                      // their bodies
    int mcUkaz = 0;                           // their count
    QStringList mcMacroHeader;                // the named macros' names
    QStringList stMacro;                      // their bodies
    int nrMacros = 0;                         // their count

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();
    void readCommandLine(const QStringList& parameters);
    // The pre-commands and the first CONNECT of the command line; a command file that
    // cannot be read ends the program.
    void takeCommandLine();
    // The audit location after a logon, and the audit logon of audit-script mode.
    void auditAfterLogon(const QString& passwordBefore);
    // The logon dialog on the main session; true when Exit asked to end the program.
    bool runLogonDialog();
    // The logon sequence; true when connected. A logon without a session ends the
    // program when asked to, as one without the dictionary right always does.
    bool logonSequence(bool endWithoutSession);
    void showLogonDetails();
    // Opens a tool window of a registered class: modal windows are run and freed, the
    // others become MDI children.
    QWidget* openToolWindow(const QString& className, bool modal = false, const QVariantMap& fields = {});
    void openNewWorkSheet();
    // The one instance of the lock or audit console that fits the server version, made on
    // first use and shown again later.
    void openVersionConsole(QPointer<QWidget>& newer, const QString& newerClass, QPointer<QWidget>& older,
                            const QString& olderClass);
    // Opens the window when the count of ZORV_UTIL's tables like the pattern is enough,
    // else shows why not.
    void openCountedWindow(const QString& pattern, bool enough(int), const QString& className,
                           const QString& notReady);
    void askAndSwitchRestricted(const QString& question, const QString& word);
    // An entry of the window list that brings the window to the front.
    void offerWindow(QWidget* window);

    friend void buildMainMenus(TfmMain& main);
    friend void buildMainToolBar(TfmMain& main);

    int fullHeight_ = 0;
    int pictureHeight_ = 0;
    bool activating_ = false;
    bool closed_ = false;
    bool shown_ = false;
    RunOutcome outcome_;
    std::unique_ptr<UnattendedDialogs> unattended_;
};

extern TfmMain* fmMain;
