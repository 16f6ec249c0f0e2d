/*
 * Builds the menu bar and toolbar of the monitor's main window and stores their actions in members
 * of TfmMonitor, where its other code can reach them. Small helpers create each item and give it
 * an object name. buildMonitorMenus first creates the items, then ties actions to windows through
 * one table, registers those that need a session, and connects the rest to slots. The later steps
 * copy the action pointers, so an item has to exist before they mention it.
 */
#include "MonitorMenus.h"

#include "fmMonitor.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace {

// The object name equals the member name, so an entry can be found by it, for example with
// findChild. The caption is not fit for that: "Sistem" stands both in the bar and under Analize.
QAction* entry(QMenu* menu, const QString& caption, const char* name)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// A menu is two objects, the QMenu and the action that stands for it in the bar. Each gets its own
// name, such as mmAnalize and mmAnalizeItem, so a search by name tells them apart.
QMenu* menuOf(QMenuBar* bar, const QString& caption, const char* name)
{
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
    return menu;
}

// A top-level item of the menu bar that acts by itself.
QAction* barItem(QMenuBar* bar, const QString& caption, const char* name)
{
    QAction* action = bar->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The hint serves both as the action's text and as its tool tip; the icon comes from the
// application style, so no image file is needed.
QAction* button(QToolBar* bar, QStyle::StandardPixmap icon, const QString& hint, const char* name)
{
    QAction* action = bar->addAction(QApplication::style()->standardIcon(icon), hint);
    action->setToolTip(hint);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

void buildMonitorMenus(TfmMonitor& m)
{
    QMenuBar* bar = m.menuBar();
    bar->setObjectName(QStringLiteral("mmGlavni"));
    // Keeps the bar inside the window even where the platform has a shared menu bar, as on macOS.
    bar->setNativeMenuBar(false);

    m.mmPrijavaNastavitve = menuOf(bar, QStringLiteral("&Prijava/Nastavitve"), "mmPrijavaNastavitve");
    m.mmPrijava = entry(m.mmPrijavaNastavitve, QStringLiteral("&Prijava"), "mmPrijava");
    m.mmOdjava = entry(m.mmPrijavaNastavitve, QStringLiteral("&Odjava"), "mmOdjava");
    m.mmNastavitve = entry(m.mmPrijavaNastavitve, QStringLiteral("&Nastavitve"), "mmNastavitve");
    m.mmDebug = entry(m.mmPrijavaNastavitve, QStringLiteral("Vklop prikaza SQL stavkov"), "mmDebug");
    // Qt flips the check mark before it emits triggered, so mmDebugClick finds the new state in
    // the action.
    m.mmDebug->setCheckable(true);
    m.mmInstalacija = entry(m.mmPrijavaNastavitve, QStringLiteral("Instalacija"), "mmInstalacija");

    m.mmSistem = barItem(bar, QStringLiteral("Sistem"), "mmSistem");
    m.mmPerformance = barItem(bar, QStringLiteral("Performance"), "mmPerformance");
    m.mmUporabniki = barItem(bar, QStringLiteral("&Uporabniki"), "mmUporabniki");

    m.mmPravice = menuOf(bar, QStringLiteral("&Pravice"), "mmPravice");
    m.mmUporabnikGrupa = entry(m.mmPravice, QStringLiteral("&Uporabik,grupa"), "mmUporabnikGrupa");
    m.mmObjektnePravice = entry(m.mmPravice, QStringLiteral("&Objektne pravice"), "mmObjektnePravice");

    m.mmStorage = barItem(bar, QStringLiteral("&Upravljalec uskladiščenja"), "mmStorage");
    m.mmMonitoring = barItem(bar, QStringLiteral("Monitoring"), "mmMonitoring");
    // Hidden, but still created and bound to its window below, so the table and needsSession have
    // an action to work on.
    m.mmMonitoring->setVisible(false);

    m.mmAnalize = menuOf(bar, QStringLiteral("Analize"), "mmAnalize");
    m.mmAnalSistem = entry(m.mmAnalize, QStringLiteral("Sistem"), "mmAnalSistem");
    m.mmAnalSistem->setVisible(false);
    m.mmAnalTabele = entry(m.mmAnalize, QStringLiteral("Tabele"), "mmAnalTabele");
    m.mmTableSpace = entry(m.mmAnalize, QStringLiteral("TableSpace"), "mmTableSpace");
    m.mmKontrolaStruktur = entry(m.mmAnalize, QStringLiteral("Kontrola struktur"), "mmKontrolaStruktur");
    m.mmSpomin = entry(m.mmAnalize, QStringLiteral("Spomin (objekti)"), "mmSpomin");

    m.mmSplosno = menuOf(bar, QStringLiteral("Splošno"), "mmSplosno");
    m.mmRBSTransakcije = entry(m.mmSplosno, QStringLiteral("RBS-transakcije"), "mmRBSTransakcije");
    // A hidden entry that does nothing.
    m.mmBloki = entry(m.mmSplosno, QStringLiteral("Bloki"), "mmBloki");
    m.mmBloki->setVisible(false);
    m.mmOracleDatoteke = entry(m.mmSplosno, QStringLiteral("Oracle datoteke"), "mmOracleDatoteke");
    m.mmUvozIzvoz = entry(m.mmSplosno, QStringLiteral("Uvoz/Izvoz Oracle uporabnikov"), "mmUvozIzvoz");
    m.mmGesla = entry(m.mmSplosno, QStringLiteral("Gesla"), "mmGesla");
    m.mmGesla->setVisible(false);

    m.mmShranjevanje = barItem(bar, QStringLiteral("Shranjevanje"), "mmShranjevanje");
    m.mmShranjevanje->setVisible(false);
    m.mmAbout = barItem(bar, QStringLiteral("O programu"), "mmAbout");
    m.mmIzhod = barItem(bar, QStringLiteral("&Izhod"), "mmIzhod");

    m.tbMain = m.addToolBar(QStringLiteral("tbMain"));
    m.tbMain->setObjectName(QStringLiteral("tbMain"));
    m.tbMain->setMovable(false);
    m.tbConnect = button(m.tbMain, QStyle::SP_DriveNetIcon, QStringLiteral("Connect "), "tbConnect");
    m.tbSystem = button(m.tbMain, QStyle::SP_ComputerIcon, QStringLiteral("System"), "tbSystem");
    m.tbStorage = button(m.tbMain, QStyle::SP_DriveHDIcon, QStringLiteral("Storage Manager"), "tbStorage");
    m.tbRights =
        button(m.tbMain, QStyle::SP_FileDialogInfoView, QStringLiteral("Rights for User/Role"), "tbRights");
    m.tbUsers = button(m.tbMain, QStyle::SP_DirHomeIcon, QStringLiteral("Users/Roles ...."), "tbUsers");
    m.tbExit = button(m.tbMain, QStyle::SP_DialogCloseButton, QStringLiteral("Exit"), "tbExit");

    // A window may be listed twice, since each row is one action: mmSistem and tbSystem both lead
    // to Sistem. The pairs copy the pointers as they are now, so the table has to stand after the
    // last item is made. Actions with a slot of their own, such as mmPrijava and mmDebug, are
    // connected further down instead.
    const std::pair<QAction*, MonitorWindow> windows[] = {
        {m.mmNastavitve, MonitorWindow::Settings},
        {m.mmInstalacija, MonitorWindow::Install},
        {m.mmSistem, MonitorWindow::Sistem},
        {m.tbSystem, MonitorWindow::Sistem},
        {m.mmPerformance, MonitorWindow::Performance},
        {m.mmUporabniki, MonitorWindow::Users},
        {m.tbUsers, MonitorWindow::Users},
        {m.mmUporabnikGrupa, MonitorWindow::UserRights},
        {m.tbRights, MonitorWindow::UserRights},
        {m.mmObjektnePravice, MonitorWindow::ObjectRights},
        {m.mmStorage, MonitorWindow::Storage},
        {m.tbStorage, MonitorWindow::Storage},
        {m.mmMonitoring, MonitorWindow::Monitoring},
        {m.mmAnalSistem, MonitorWindow::SystemAnalysis},
        {m.mmAnalTabele, MonitorWindow::TableAnalysis},
        {m.mmTableSpace, MonitorWindow::FreeSpace},
        {m.mmKontrolaStruktur, MonitorWindow::StructureValidation},
        {m.mmSpomin, MonitorWindow::ObjectMemory},
        {m.mmRBSTransakcije, MonitorWindow::RbsTransactions},
        {m.mmOracleDatoteke, MonitorWindow::OracleFiles},
        {m.mmUvozIzvoz, MonitorWindow::UserImportExport},
        {m.mmGesla, MonitorWindow::Passwords},
        {m.mmShranjevanje, MonitorWindow::Backup},
        {m.mmAbout, MonitorWindow::About},
    };
    for (const auto& [action, window] : windows)
        m.bindWindow(action, window);

    // Menus are passed through menuAction(), their item in the bar, so Pravice, Splošno and
    // Analize are registered as wholes and not entry by entry. A toolbar button is a separate
    // action and needs its own place here, even when it opens the same window as a menu entry.
    for (QAction* action : {m.mmUporabniki, m.mmOdjava, m.mmPravice->menuAction(), m.mmSplosno->menuAction(),
                            m.mmSistem, m.mmMonitoring, m.mmAnalize->menuAction(), m.mmStorage, m.tbSystem,
                            m.tbStorage, m.tbRights, m.tbUsers})
        m.needsSession(action);

    QObject::connect(m.mmPrijava, &QAction::triggered, &m, &TfmMonitor::mmPrijavaClick);
    QObject::connect(m.tbConnect, &QAction::triggered, &m, &TfmMonitor::mmPrijavaClick);
    QObject::connect(m.mmOdjava, &QAction::triggered, &m, &TfmMonitor::mmOdjavaClick);
    QObject::connect(m.mmDebug, &QAction::triggered, &m, &TfmMonitor::mmDebugClick);
    // Both exits close the window instead of ending the application directly, so its close event
    // still runs and may refuse.
    QObject::connect(m.mmIzhod, &QAction::triggered, &m, &QWidget::close);
    QObject::connect(m.tbExit, &QAction::triggered, &m, &QWidget::close);
}
