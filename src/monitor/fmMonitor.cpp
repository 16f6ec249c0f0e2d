#include "fmMonitor.h"

#include "DebugDisplay.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "IFileInfo.h"
#include "MonitorMenus.h"
#include "MonitorSettings.h"
#include "Paths.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>

TfmMonitor* fmMonitor = nullptr;

TfmMonitor::TfmMonitor(const QStringList& arguments, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmMonitor"));
    fmMonitor = this;
    osOracle = new TOracleSession(this, QStringLiteral("osOracle"));
    // The design default; the logon dialog sets the mode of every logon.
    osOracle->SetConnectAs(cmSysDBA);
    quVersion = new TOracleDataSet(this);
    quVersion->setObjectName(QStringLiteral("quVersion"));
    quVersion->SetSQLText(QStringLiteral("select value from v$parameter where name='compatible'"));
    quVersion->SetReadOnly(true);

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &TfmMonitor::childActivated);
    setWindowTitle(QStringLiteral("SQL MONITOR/ADMINISTRATOR"));
    buildMonitorMenus(*this);
    openButtons();
    resize(1000, 700);
    // The statements of the windows with the display switched on are shown before they run.
    ora::setDebugDisplay(
        [](const QString& text) { Dialogs::messageBox(text, mtInformation, {mbOK}, QStringLiteral("SQL")); });
    FormCreate(arguments);
}

TfmMonitor::~TfmMonitor()
{
    // Closing the frame's window later hides the children, which would activate another one
    // on a frame whose own part is already gone.
    mdiArea->disconnect(this);
    ora::setDebugDisplay({});
    if (fmMonitor == this) fmMonitor = nullptr;
}

void TfmMonitor::FormCreate(const QStringList& arguments)
{
    currSQLVersion = QStringLiteral("ZRVEXE33.SQL");
    prvicNaFormi = true;
    MonitorSettings::read(*this);
    currFormCaption = windowTitle() + versionTitle(QCoreApplication::applicationFilePath());
    setWindowTitle(currFormCaption);
    debugFlag = false;
    lBackupCancel = false;
    lBackupForce = !arguments.isEmpty() && arguments.first().toUpper() == u"-B";
}

void TfmMonitor::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The program's one frame is active once it is shown, also where no window manager
    // hands out the activation; the logon dialog is modal and runs after the event.
    if (!shown_) {
        shown_ = true;
        QMetaObject::invokeMethod(
            this, [this] { FormWidgets::guarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
    }
}

void TfmMonitor::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && prvicNaFormi)
        QMetaObject::invokeMethod(
            this, [this] { FormWidgets::guarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
}

void TfmMonitor::FormActivate()
{
    if (!prvicNaFormi) return;
    prvicNaFormi = false;
    if (!logOn(false)) {
        close();
        return;
    }
    setLogonCaption();
    readOracleVersion(*osOracle, oracleVersionDod, OracleVersion);
    if (lBackupForce) {
        if (!monitorWindowEntry(MonitorWindow::Backup))
            qWarning("The backup window that -B asks for is not part of this build.");
        openWindow(MonitorWindow::Backup);
        close();
        return;
    }
    showGeslaForUser();
}

bool TfmMonitor::logOn(bool emptyPassword)
{
    TfmConnectOn dialog(ConnectOnVariant::Monitor, *this, this);
    dialog.autoConnect = false;
    dialog.emptyPassword = emptyPassword;
    Dialogs::execModal(dialog);
    return osOracle->Connected();
}

void TfmMonitor::logonAccepted(const QString& user, const QString& password, const QString& server)
{
    currUser = user;
    logUser = user;
    currPassword = password;
    currServer = server;
    openButtons();
}

void TfmMonitor::setLogonCaption()
{
    setWindowTitle(currFormCaption + QStringLiteral("    (") + currUser + u'@' + currServer + u')');
}

void TfmMonitor::showGeslaForUser()
{
    // Only ever shown, never hidden again by a later logon.
    const QString user = currUser.toUpper();
    if (user == u"ZARN" || user == u"ZORV_UTIL") mmGesla->setVisible(true);
}

void TfmMonitor::mmPrijavaClick()
{
    // The host keeps its logon until another is accepted; the dialog asks for the password.
    const bool connected = logOn(true);
    setLogonCaption();
    openButtons();
    if (connected) {
        readOracleVersion(*osOracle, oracleVersionDod, OracleVersion);
    } else {
        OracleVersion = QStringLiteral("8");
        oracleVersionDod = QStringLiteral("0");
    }
    showGeslaForUser();
}

void TfmMonitor::mmOdjavaClick()
{
    osOracle->LogOff();
    openButtons();
}

void TfmMonitor::mmDebugClick()
{
    debugFlag = mmDebug->isChecked();
}

void TfmMonitor::openButtons()
{
    const bool connected = osOracle->Connected();
    for (QAction* action : sessionActions_) {
        bool built = true;
        for (const auto& [bound, window] : windowActions_)
            if (bound == action) built = monitorWindowEntry(window) != nullptr;
        action->setEnabled(connected && built);
    }
}

void TfmMonitor::bindWindow(QAction* action, MonitorWindow window)
{
    windowActions_.emplace_back(action, window);
    action->setEnabled(monitorWindowEntry(window) != nullptr);
    connect(action, &QAction::triggered, this,
            [this, window] { FormWidgets::guarded([this, window] { openWindow(window); }); });
}

void TfmMonitor::needsSession(QAction* action)
{
    sessionActions_.push_back(action);
}

QWidget* TfmMonitor::openWindow(MonitorWindow window)
{
    const MonitorWindowEntry* entry = monitorWindowEntry(window);
    if (!entry) return nullptr;
    QWidget* child = entry->create(*this);
    if (child) showChild(child, entry->placement);
    return child;
}

void TfmMonitor::showChild(QWidget* window, MdiPlacement placement)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = openMdiChild(*mdiArea, window, placement);
    // A window that closes itself takes its frame with it.
    connect(window, &QObject::destroyed, sub, &QObject::deleteLater);
}

void TfmMonitor::childActivated(QMdiSubWindow* window)
{
    // Child windows do their activation work when the user moves among them, not when the
    // program itself comes back from a message box or another program.
    if (!window || window == activeChild_) return;
    activeChild_ = window;
    if (auto* child = dynamic_cast<IMonitorChild*>(window->widget()))
        FormWidgets::guarded([child] { child->FormActivate(); });
}

void TfmMonitor::FileDirName(const QString& path, QString& fileName, QString& folder)
{
    fileName = win::fileNamePart(path);
    folder = win::folderPart(path);
}

void TfmMonitor::readOracleVersion(TOracleSession& session, QString& extra, QString& major)
{
    try {
        quVersion->SetSession(&session);
        quVersion->Open();
        const QString value = quVersion->IsEmpty() ? QString() : quVersion->Fields(0).AsString();
        quVersion->Close();
        OracleVersionAll = value;
        major = value.section(u'.', 0, 0);
        extra = value.mid(2, 1).toUpper();
        return;
    } catch (const std::exception&) {
        quVersion->Close();
    }
    OracleVersionAll = QStringLiteral("8.xxx");
    extra = QStringLiteral("0");
    major = QStringLiteral("8");
}
