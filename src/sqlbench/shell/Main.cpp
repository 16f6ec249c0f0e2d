#include "Main.h"

#include "CommandLine.h"
#include "Dialogs.h"
#include "IDialogs.h"
#include "IFileInfo.h"
#include "InstallationFile.h"
#include "MacroStore.h"
#include "MainClientArea.h"
#include "MainMenus.h"
#include "MainSettings.h"
#include "MdiPlacement.h"
#include "RunLog.h"
#include "RunOutcome.h"
#include "ServerServices.h"
#include "StartCommands.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"
#include "ToolWindows.h"
#include "UnattendedDialogs.h"
#include "WorkSheetLink.h"
#include "connect.h"
#include "iKript.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

TfmMain* fmMain = nullptr;

namespace {

struct LanguageText
{
    QString TfmMain::*field;
    const char* english;
    const char* slovenian; // UTF-8
};

const LanguageText kLanguageTexts[] = {
    {&TfmMain::nizMain, "PL/SQL Editor", "PL/SQL urejevalnik"},
    {&TfmMain::nizError, "ERROR", "NAPAKA"},
    {&TfmMain::nizStart, "Start", "Začni"},
    {&TfmMain::nizStop, "STOP", "STOP"},
    {&TfmMain::nizCommit, "COMMIT", "POTRDI"},
    {&TfmMain::nizRollback, "ROLLBACK", "NAZAJ"},
    {&TfmMain::nizExit, "E&xit", "&Izhod"},
    {&TfmMain::nizSave, "&Save", "&Shrani"},
    {&TfmMain::nizRefresh, "&Refresh", "&Osveži"},
    {&TfmMain::nizErrorRB, "ERROR ON PUTING", "NAPAKA PRI POSTAVLJANJU"},
    {&TfmMain::napakaRestricted, "ERROR ON RESTRICTED SESSION", "NAPAKA PRI DOVOLJENJU ZA PRIJAVO!"},
    {&TfmMain::nizRestricted, "There are non restricted sessions!  Terminate script execution?",
     "Obstajajo nezaželjene prijave! Prekinitev izvajanja skripte?"},
    {&TfmMain::nizWrongVer, "WRONG VERSION", "NAPAČNA VERZIJA"},
    {&TfmMain::nizWrongVerLast, "LAST VERSION:", "ZADNJA VERZIJA:"},
    {&TfmMain::nizWrongVerAll, "ALLOVED VERSIONS:", "DOVOLJENE VERZIJE:"},
    {&TfmMain::nizMissingRights,
     "CHECK  SELECT ANY DICTIONARY(FROM 10G)  or  SELECT ANY TABLE(TILL 10G)  rights !",
     "Preveri  SELECT ANY DICTIONARY(OD 10G)  ali  SELECT ANY TABLE(DO 10G)  pravico !"},
    {&TfmMain::nizDone, "", "Narejeno."},
};

TOracleDataSet* datasetOn(TOracleSession* session, const char* name, const QString& sql = {})
{
    auto* dataset = new TOracleDataSet(session);
    dataset->setObjectName(QString::fromLatin1(name));
    dataset->SetSession(session);
    dataset->SetSQLText(sql);
    return dataset;
}

// How often the close timer looks whether the windows of an unattended run still work.
constexpr int kWindowsLookInterval = 100;

} // namespace

TfmMain::TfmMain(const QStringList& parameters, QWidget* parent) : QMainWindow(parent), outcome_(&RunLog::write)
{
    setObjectName(QStringLiteral("fmMain"));
    fmMain = this;
    // The message dialog speaks the workbench's language.
    setMsgDlgLanguageSource(
        [this] { return currLanguage == u"SLO" ? MsgDlgLanguage::Slovenian : MsgDlgLanguage::English; });

    osOracle = new TOracleSession(this, QStringLiteral("osOracle"));
    osOracle->SetThreadSafe(true);
    quSelAnyDict = datasetOn(osOracle, "quSelAnyDict", QStringLiteral("select * from all_tables"));
    quDynSistem = datasetOn(osOracle, "quDynSistem");
    quDynSistem1 = datasetOn(osOracle, "quDynSistem1");

    tiCloseForm = new QTimer(this);
    tiCloseForm->setObjectName(QStringLiteral("tiCloseForm"));
    tiCloseForm->setInterval(1000);
    connect(tiCloseForm, &QTimer::timeout, this, &TfmMain::tiCloseFormTimer);

    paMain = new QWidget(this);
    paMain->setObjectName(QStringLiteral("paMain"));
    auto* client = new QVBoxLayout(paMain);
    client->setContentsMargins(0, 0, 0, 0);
    mdiArea = new MainClientArea(paMain);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    client->addWidget(mdiArea);
    setCentralWidget(paMain);

    popMain = new QMenu(this);
    popMain->setObjectName(QStringLiteral("popMain"));
    miGlava = popMain->addAction(QStringLiteral("ORACLE:"));
    miVersion = popMain->addAction(QString());
    miServer = popMain->addAction(QString());
    miUser = popMain->addAction(QString());
    for (const auto& [item, name] : {std::pair{miGlava, "miGlava"}, std::pair{miVersion, "miVersion"},
                                     std::pair{miServer, "miServer"}, std::pair{miUser, "miUser"}})
        item->setObjectName(QString::fromLatin1(name));
    mdiArea->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mdiArea, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popMain->popup(mdiArea->mapToGlobal(at)); });

    pmOkna = new QMenu(this);
    pmOkna->setObjectName(QStringLiteral("pmOkna"));

    buildMainMenus(*this);
    buildMainToolBar(*this);
    enableTools(false);
    setAvailableEnabled(tbPLBlocks, true);

    // Room for the menu bar and for the tool windows at their own sizes, within the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    resize(std::min(1040, screen.width() - 60), std::min(760, screen.height() - 60));
    setWindowTitle(QStringLiteral("PL/SQL Editor"));
    readCommandLine(parameters);
    FormCreate();
}

TfmMain::~TfmMain()
{
    setMsgDlgLanguageSource({});
    if (fmMain == this) fmMain = nullptr;
}

void TfmMain::readCommandLine(const QStringList& parameters)
{
    declRunParam = !parameters.isEmpty();
    runParamType = parameters.value(0);
    runParamValue1 = parameters.value(1);
    runParamValue2 = parameters.value(2);
    runParamValue3 = parameters.value(3);
}

void TfmMain::FormCreate()
{
    if (QLayout* frame = layout()) frame->activate();
    fullHeight_ = height();
    pictureHeight_ = paMain->height();

    readMainSettings(*this);
    if (currShrani == u"DDE5") {
        connPassword = TKript::vzemiGeslo(connServer, connUser);
        connPasswordUtil = TKript::vzemiGeslo(connServer, QStringLiteral("ZORV_UTIL"));
    }
    if (declRunParam) takeCommandLine();
    if (CommandLine::Parameters::from({runParamType}).isMultiInstallation())
        currMoreInstall = InstallationFile::readable();

    setLanguageTexts();
    mainString = windowTitle();
    setWindowTitle(nizMain + QStringLiteral("    ") + p_verzijaPLSQL);
    mmRefreshTables->setVisible(currLanguage != u"SLO");
    if (currMinimizedMain == u"D") minimizeMain(true);
}

void TfmMain::takeCommandLine()
{
    unattended_ = std::make_unique<UnattendedDialogs>(&RunLog::write);
    try {
        const QStringList problems = StartCommands::apply(*this);
        if (problems.isEmpty()) return;
        for (const QString& problem : problems)
            RunOutcome::fail(problem);
    } catch (const std::exception& error) {
        RunOutcome::fail(QString::fromUtf8(error.what()));
    }
    // Nothing runs; the program ends once it has started.
    QMetaObject::invokeMethod(this, &TfmMain::endProgram, Qt::QueuedConnection);
}

void TfmMain::setLanguageTexts()
{
    const bool slovenian = currLanguage == u"SLO";
    for (const LanguageText& text : kLanguageTexts)
        this->*text.field = QString::fromUtf8(slovenian ? text.slovenian : text.english);
    setMenuLanguage(*this, slovenian);
    p_verzijaPLSQL = versionTitle(QCoreApplication::applicationFilePath());
}

void TfmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // The program's one frame is active once it is shown, also where no window manager
    // hands out the activation; the logon starts once the frame has been drawn.
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    else
        QMetaObject::invokeMethod(this, &TfmMain::FormActivate, Qt::QueuedConnection);
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* window = windowHandle();
    if (watched == window && event->type() == QEvent::Expose && window->isExposed()) {
        window->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &TfmMain::FormActivate, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The logon dialog is modal: it runs after the activation has been handled.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QMetaObject::invokeMethod(this, &TfmMain::FormActivate, Qt::QueuedConnection);
}

void TfmMain::FormActivate()
{
    // A program that is closing after its run starts nothing new, not even a logon.
    if (activating_ || closed_ || tiCloseForm->isActive()) return;
    activating_ = true;
    const auto done = qScopeGuard([this] { activating_ = false; });

    if (!osOracle->Connected()) tbConnectClick();
    if (closed_) return;

    QString suffix;
    if (aliJeVecInstacijNaTrenutniInstanci(connServer)) {
        bool opened = true;
        try {
            TOracleDataSet installations;
            installations.SetSession(osOracle);
            installations.SetSQLText(QStringLiteral("select * from ZORV_UTIL.ZORV_INSTALATIONS"));
            installations.Open();
        } catch (const std::exception&) {
            opened = false;
        }
        if (opened) suffix = QStringLiteral("  (MULTIUSER)");
        mmInstalationsformoreusers->setVisible(opened);
        mmMoreInstalationsCrtica->setVisible(opened);
    }
    setWindowTitle(nizMain + QStringLiteral("  ") + connUser + u'@' + connServer +
                   QStringLiteral("  Oracle:") + ORACLEVersionAll + suffix + p_verzijaPLSQL);
    if (!runParamType.isEmpty() && prvicNaFormi && osOracle->Connected()) {
        if (currMoreInstall) {
            IzvediVecInstalacij();
        } else {
            currUserIndex = -1;
            IzvediCeloSkripto();
        }
        if (closed_) return;
    }
    prvicNaFormi = false;
    currMacros = readMacroFile(currMacroFile);
    declRunParam = false;
    najdiglavnegaUserja();
    mmKocka->setVisible(!currCubeCompany.isEmpty());
}

bool TfmMain::runLogonDialog()
{
    const auto once = qScopeGuard([this] {
        bHaveToSaveLoginData = false;
        pAutoG = false;
    });
    TfmConnect dialog(this);
    dialog.doaOracle = osOracle;
    dialog.connForm = this;
    // Nobody can type a logon where no windows are seen.
    if (pAutoG || UnattendedDialogs::withoutOperator()) UnattendedDialogs::start(*dialog.tiAuto);
    dialog.cbConnect->setEnabled(!pAutoG);
    dialog.setAiSaveLoginData(bHaveToSaveLoginData);
    Dialogs::execModal(dialog);
    return dialog.programExitRequested();
}

void TfmMain::tbConnectClick()
{
    logonSequence(true);
}

bool TfmMain::logOnForList()
{
    osOracle->LogOff();
    return logonSequence(false);
}

bool TfmMain::logonSequence(bool endWithoutSession)
{
    const QString passwordBefore = connPassword;
    tbConnect->setChecked(true);
    if (runLogonDialog()) {
        endProgram();
        return false;
    }

    if (endWithoutSession || osOracle->Connected()) {
        try {
            quSelAnyDict->Open();
            quSelAnyDict->Close();
        } catch (const std::exception&) {
            Dialogs::showMessage(nizMissingRights);
            endProgram();
            return false;
        }
    }
    if (osOracle->Connected()) {
        auditAfterLogon(passwordBefore);
        if (closed_) return false;
    }

    setToolTip(QString());
    const bool connected = osOracle->Connected();
    enableTools(connected);
    if (connected) showLogonDetails();
    return connected;
}

void TfmMain::showLogonDetails()
{
    tbConnect->setChecked(false);
    ORACLEVersion = getOracleVersion(*osOracle, ORACLEVersionDod);
    NastaviUserZPL();
    miVersion->setText(QStringLiteral("Version : ") + ORACLEVersionAll + u'(' + ORACLEVersionDod + u')');
    miServer->setText(QStringLiteral("Server  : ") + connServer.toUpper());
    miUser->setText(QStringLiteral("User    : ") + connUser.toUpper());
    bool systemParameters = false;
    try {
        systemParameters = tableExists(QStringLiteral("ZORV_UTIL"), QStringLiteral("SISTEMSKI_PARAMETRI"));
    } catch (const std::exception&) {
        // A dictionary that cannot be read shows no system parameters.
    }
    mmSistemskiParametri->setVisible(systemParameters);
}

void TfmMain::enableTools(bool connected)
{
    for (QAction* tool : {tbWorkSheet, tbWSPart, tbOpenProject, tbEditPL, tbExecScript, tbErrors,
                          tbStructures, tbPLBlocks, mmWorkSheet->menuAction(), mmProject->menuAction(),
                          mmEditPL, mmExecScript, mmCompare, mmStructures->menuAction(), mmStatus})
        setAvailableEnabled(tool, connected);
}

void TfmMain::endProgram()
{
    close();
}

void TfmMain::tiCloseFormTimer()
{
    // A window an unattended command left working finishes first.
    unattendedWindows.removeIf([](const QPointer<QWidget>& window) { return window.isNull(); });
    for (const QPointer<QWidget>& window : std::as_const(unattendedWindows)) {
        if (!window->isVisible()) continue;
        // A timer started without a pause looks again at a pace that costs nothing.
        tiCloseForm->setInterval(std::max(tiCloseForm->interval(), kWindowsLookInterval));
        return;
    }
    tiCloseForm->stop();
    close();
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    if (closed_) return;
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    closed_ = true;
    event->accept();
    // A run that never ran its list (no logon) or had a failed command tells its caller.
    if (!runParamType.isEmpty() && prvicNaFormi && !outcome_.failed())
        RunOutcome::fail(QStringLiteral("The program ended before its command list was done."));
    if (unattended_) {
        QApplication::setQuitOnLastWindowClosed(false);
        QCoreApplication::exit(outcome_.exitCode());
    }
}

bool TfmMain::FormCloseQuery()
{
    if (bClearLoginData) {
        try {
            ClearLoginData();
        } catch (const std::exception& error) {
            Dialogs::showException(error);
        }
    }
    return true;
}

void TfmMain::FormClose()
{
    if (currLargeRB != u"D") return;
    currLargeRB = QStringLiteral("N");
    mmActivateLargeRB->setChecked(true);
    mmActivateLargeRBClick();
}

void TfmMain::minimizeMain(bool force)
{
    if (force || !paMain->isHidden()) {
        paMain->hide();
        if (QLayout* frame = layout()) frame->activate(); // the frame may now be as low as its bars
        resize(width(), fullHeight_ - pictureHeight_ + 1);
        move(currMinLeft, currMinTop);
        return;
    }
    paMain->show();
    resize(width(), fullHeight_);
    const int screenHeight = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry().height();
    if (frameGeometry().bottom() > screenHeight) move(x(), screenHeight - frameGeometry().height() - 30);
}

QList<QWidget*> TfmMain::openWindows() const
{
    QList<QWidget*> windows;
    for (QMdiSubWindow* child : mdiArea->subWindowList())
        if (child->widget()) windows << child->widget();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window != this && window->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            windows << window;
    }
    return windows;
}

void TfmMain::offerWindow(QWidget* window)
{
    QAction* item = pmOkna->addAction(window->windowTitle());
    connect(item, &QAction::triggered, this, [this, window = QPointer<QWidget>(window)] {
        if (!window) return;
        if (auto* child = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
            child->showNormal();
            mdiArea->setActiveSubWindow(child);
        } else {
            window->showNormal();
            window->activateWindow();
        }
    });
}

bool TfmMain::pickOpenWindow(const QString& prefix, int xOffset, const std::function<void()>& openNew)
{
    QCoreApplication::processEvents();
    pmOkna->clear();
    for (QWidget* window : openWindows())
        if (window->objectName().startsWith(prefix)) offerWindow(window);
    if (pmOkna->isEmpty()) return true;
    connect(pmOkna->addAction(QStringLiteral("New")), &QAction::triggered, this, [openNew] { openNew(); });
    pmOkna->popup(QPoint(frameGeometry().left() + xOffset, frameGeometry().top() + 50));
    return false;
}

void TfmMain::tbOknaClick()
{
    pmOkna->clear();
    for (QWidget* window : openWindows())
        offerWindow(window);
    if (!pmOkna->isEmpty()) pmOkna->popup(QPoint(frameGeometry().left() + 400, frameGeometry().top() + 50));
}

QWidget* TfmMain::openToolWindow(const QString& className, bool modal, const QVariantMap& fields)
{
    QWidget* window = ToolWindows::create(className, fields);
    if (!window) return nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(window); dialog && modal) {
        const std::unique_ptr<QDialog> owner(dialog);
        Dialogs::execModal(*dialog);
        return nullptr;
    }
    openMdiChild(*mdiArea, window);
    return window;
}

void TfmMain::openNewWorkSheet()
{
    ++workSheetStevec;
    QWidget* window = ToolWindows::create(QStringLiteral("TfmWorkSheet"));
    if (!window) return;
    window->setObjectName(QStringLiteral("WorkSheet_") + QString::number(workSheetStevec));
    if (auto* workSheet = dynamic_cast<IWorkSheet*>(window)) workSheet->setWorkStevec(workSheetStevec);
    openMdiChild(*mdiArea, window);
}

void TfmMain::openVersionConsole(QPointer<QWidget>& newer, const QString& newerClass,
                                 QPointer<QWidget>& older, const QString& olderClass)
{
    bool isNumber = false;
    const int major = ORACLEVersion.toInt(&isNumber);
    if (!isNumber) {
        Dialogs::showError(QStringLiteral("'%1' is not a valid integer value").arg(ORACLEVersion));
        return;
    }
    QPointer<QWidget>& console = major > 18 ? newer : older;
    if (!console) {
        console = openToolWindow(major > 18 ? newerClass : olderClass);
        // The console lives as long as the program: closing its frame only hides it.
        if (auto* child = console ? qobject_cast<QMdiSubWindow*>(console->parentWidget()) : nullptr)
            child->setAttribute(Qt::WA_DeleteOnClose, false);
        return;
    }
    if (auto* child = qobject_cast<QMdiSubWindow*>(console->parentWidget())) {
        child->showNormal();
        mdiArea->setActiveSubWindow(child);
    }
    console->show();
}

void TfmMain::openCountedWindow(const QString& pattern, bool enough(int), const QString& className,
                                const QString& notReady)
{
    if (enough(ServerServices::countTables(*osOracle, QStringLiteral("ZORV_UTIL"), pattern)))
        openToolWindow(className);
    else
        Dialogs::showMessage(notReady);
}

void TfmMain::askAndSwitchRestricted(const QString& question, const QString& word)
{
    if (Dialogs::messageBox(question, mtConfirmation, {mbYes, mbNo}) == mrYes) setRestrictedSession(word);
}
