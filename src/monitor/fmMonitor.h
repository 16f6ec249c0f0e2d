#pragma once

#include "MonitorWindows.h"
#include "connOn.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class TOracleDataSet;
class TOracleSession;

// The monitor's main window: the MDI frame of every other window of zorv_mon. It owns
// the program's one session, holds the settings of section MONITOR of MONITOR.INI as
// public fields that the other windows read, logs on at its first activation and opens
// the tool windows from its menus and tool bar.
class TfmMonitor : public QMainWindow, public IConnectOnHost
{
    Q_OBJECT

public:
    // `arguments`: the program's command-line arguments without the program itself.
    explicit TfmMonitor(const QStringList& arguments, QWidget* parent = nullptr);
    ~TfmMonitor() override;

    // --- handlers
    void FormActivate();
    // "&Prijava" and the Connect button: the logon dialog again.
    void mmPrijavaClick();
    void mmOdjavaClick();
    void mmDebugClick();
    // Enables the entries that need a session by the session's state.
    void openButtons();

    // --- services for the tool windows
    // Splits a path at its last "\" or "/": the folder keeps the separator; without one the
    // whole text is the file name.
    static void FileDirName(const QString& path, QString& fileName, QString& folder);
    // Reads the server's compatible version into OracleVersionAll; the major version and
    // the third character (upper case), or "8" and "0" when it cannot be read.
    void readOracleVersion(TOracleSession& session, QString& extra, QString& major);
    // Opens the window of an entry of the window table as a child of the frame; nothing
    // while that window is not built.
    QWidget* openWindow(MonitorWindow window);
    // Shows a window as a child of the frame, placed by the children's one rule; it frees
    // itself when it closes.
    void showChild(QWidget* window, MdiPlacement placement = MdiPlacement::Cascaded);
    // Menu entries and tool buttons: one that opens a window stays disabled while that
    // window is not built; one that needs a session follows openButtons.
    void bindWindow(QAction* action, MonitorWindow window);
    void needsSession(QAction* action);

    // --- IConnectOnHost
    TOracleSession& logonSession() override { return *osOracle; }
    QString hostUser() const override { return currUser; }
    QString hostPassword() const override { return currPassword; }
    QString hostServer() const override { return currServer; }
    void logonAccepted(const QString& user, const QString& password, const QString& server) override;

    // --- program-wide state (section MONITOR of MONITOR.INI and the logon)
    QString OracleVersionAll;
    QString OracleVersion;
    QString oracleVersionDod;
    QString currUser;
    QString currPassword;
    QString currServer;
    QString logUser;
    QString currShrani;
    QString currRole;
    QString currBaseUser;
    QString currTraceDisk;
    QString currTraceDir;
    QString currTkprofDir;
    QString currTkprofRecord;
    QString currTkprofSort;
    QString currTkprofEXE;
    QString currMonInitDir;
    QString currMonInitFile;
    QString currMonPix;
    QString currDir;
    QString currStat;
    QString currSessionOrder;
    QString currSQLVersion;
    QString currFormCaption;
    bool debugFlag = false;
    bool lBackupForce = false;
    bool lBackupCancel = false;

    // --- components
    TOracleSession* osOracle = nullptr;
    TOracleDataSet* quVersion = nullptr;
    QMdiArea* mdiArea = nullptr;
    QToolBar* tbMain = nullptr;
    QMenu* mmPrijavaNastavitve = nullptr;
    QAction* mmPrijava = nullptr;
    QAction* mmOdjava = nullptr;
    QAction* mmNastavitve = nullptr;
    QAction* mmDebug = nullptr;
    QAction* mmInstalacija = nullptr;
    QAction* mmSistem = nullptr;
    QAction* mmPerformance = nullptr;
    QAction* mmUporabniki = nullptr;
    QMenu* mmPravice = nullptr;
    QAction* mmUporabnikGrupa = nullptr;
    QAction* mmObjektnePravice = nullptr;
    QAction* mmStorage = nullptr;
    QAction* mmMonitoring = nullptr;
    QMenu* mmAnalize = nullptr;
    QAction* mmAnalSistem = nullptr;
    QAction* mmAnalTabele = nullptr;
    QAction* mmTableSpace = nullptr;
    QAction* mmKontrolaStruktur = nullptr;
    QAction* mmSpomin = nullptr;
    QMenu* mmSplosno = nullptr;
    QAction* mmRBSTransakcije = nullptr;
    QAction* mmBloki = nullptr;
    QAction* mmOracleDatoteke = nullptr;
    QAction* mmUvozIzvoz = nullptr;
    QAction* mmGesla = nullptr;
    QAction* mmShranjevanje = nullptr;
    QAction* mmAbout = nullptr;
    QAction* mmIzhod = nullptr;
    QAction* tbConnect = nullptr;
    QAction* tbSystem = nullptr;
    QAction* tbStorage = nullptr;
    QAction* tbRights = nullptr;
    QAction* tbUsers = nullptr;
    QAction* tbExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate(const QStringList& arguments);
    // Shows the logon dialog modally; true when the session is connected afterwards.
    bool logOn(bool emptyPassword);
    void setLogonCaption();
    void showGeslaForUser();
    void childActivated(QMdiSubWindow* window);

    bool prvicNaFormi = true;
    bool shown_ = false;
    QPointer<QMdiSubWindow> activeChild_;
    std::vector<std::pair<QAction*, MonitorWindow>> windowActions_;
    std::vector<QAction*> sessionActions_;
};

extern TfmMonitor* fmMonitor;
