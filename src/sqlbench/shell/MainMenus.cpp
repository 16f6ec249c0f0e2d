#include "MainMenus.h"

#include "Dialogs.h"
#include "Main.h"
#include "Script.h"
#include "ShellWindows.h"
#include "TOracleSession.h"
#include "ToolGlyphs.h"
#include "ToolWindows.h"
#include "about.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

const char* const kEnglishText = "englishText";
const char* const kSlovenianText = "slovenianText";
const char* const kEnglishHint = "englishHint";
const char* const kSlovenianHint = "slovenianHint";
const char* const kWindowClasses = "toolWindows";

// Runs a menu or button handler; an error that reaches it goes to the default error box.
void runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        Dialogs::showException(error);
    }
}

QAction* makeAction(TfmMain& main, const char* name, const QString& english, const QString& slovenian)
{
    auto* action = new QAction(english, &main);
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty(kEnglishText, english);
    action->setProperty(kSlovenianText, slovenian);
    return action;
}

QMenu* topMenu(TfmMain& main, const char* name, const QString& english, const QString& slovenian)
{
    auto* menu = new QMenu(english, &main);
    menu->setObjectName(QString::fromLatin1(name));
    QAction* action = menu->menuAction();
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty(kEnglishText, english);
    action->setProperty(kSlovenianText, slovenian);
    main.menuBar()->addMenu(menu);
    return menu;
}

// An entry of a drop-down menu (or, without a menu, of the menu bar itself).
QAction* entry(TfmMain& main, QMenu* menu, const char* name, const QString& english, const QString& slovenian,
               std::function<void()> handler)
{
    QAction* action = makeAction(main, name, english, slovenian);
    QObject::connect(action, &QAction::triggered, &main,
                     [handler = std::move(handler)] { runGuarded(handler); });
    if (menu)
        menu->addAction(action);
    else
        main.menuBar()->addAction(action);
    return action;
}

// Marks an entry as opening windows of these classes; it stays disabled until they are
// registered.
void opens(QAction* action, const QStringList& classes)
{
    action->setProperty(kWindowClasses, classes);
    action->setEnabled(isAvailable(action));
}

QAction* windowEntry(TfmMain& main, QMenu* menu, const char* name, const QString& english,
                     const QString& slovenian, const QString& className, const std::function<void()>& handler)
{
    QAction* action = entry(main, menu, name, english, slovenian, handler);
    opens(action, {className});
    return action;
}

QAction* toolButton(TfmMain& main, const char* name, ToolGlyph glyph, const QString& englishHint,
                    const QString& slovenianHint, const std::function<void()>& handler)
{
    QAction* action = makeAction(main, name, QString::fromLatin1(name), QString::fromLatin1(name));
    action->setIcon(toolGlyph(glyph));
    action->setProperty(kEnglishHint, englishHint);
    action->setProperty(kSlovenianHint, slovenianHint);
    action->setToolTip(englishHint);
    QObject::connect(action, &QAction::triggered, &main, [handler] { runGuarded(handler); });
    main.tbMain->addAction(action);
    return action;
}

} // namespace

bool isAvailable(const QAction* action)
{
    const QStringList classes = action->property(kWindowClasses).toStringList();
    return std::all_of(classes.begin(), classes.end(),
                       [](const QString& name) { return ToolWindows::isAvailable(name); });
}

void setAvailableEnabled(QAction* action, bool on)
{
    action->setEnabled(on && isAvailable(action));
}

void setMenuLanguage(TfmMain& main, bool slovenian)
{
    for (QAction* action : main.findChildren<QAction*>()) {
        const QVariant text = action->property(slovenian ? kSlovenianText : kEnglishText);
        if (text.isValid()) action->setText(text.toString());
        const QVariant hint = action->property(slovenian ? kSlovenianHint : kEnglishHint);
        if (hint.isValid()) action->setToolTip(hint.toString());
    }
}

void buildMainMenus(TfmMain& m)
{
    registerScriptRunner();
    registerShellWindows();
    m.mmConnectSetup =
        topMenu(m, "mmConnectSetup", QStringLiteral("&Connect/Setup"), QStringLiteral("&Prijava/Odjava"));
    m.mmConnect =
        entry(m, m.mmConnectSetup, "mmConnect", QStringLiteral("&Connect"), QStringLiteral("Prijava"), [&m] {
            m.connPassword.clear();
            m.tbConnectClick();
            m.najdiglavnegaUserja();
        });
    m.mmDisconnect = entry(m, m.mmConnectSetup, "mmDisconnect", QStringLiteral("&Disconnect"),
                           QStringLiteral("Odjava"), [&m] {
                               m.osOracle->LogOff();
                               m.enableTools(false);
                           });
    m.mmSetup =
        windowEntry(m, m.mmConnectSetup, "mmSetup", QStringLiteral("Setup"), QStringLiteral("Nastavitve"),
                    QStringLiteral("TFmSetup"), [&m] { m.openToolWindow(QStringLiteral("TFmSetup"), true); });
    m.mmComments = windowEntry(m, m.mmConnectSetup, "mmComments", QStringLiteral("User Comments"),
                               QStringLiteral("Komentarji"), QStringLiteral("TfmComments"),
                               [&m] { m.openToolWindow(QStringLiteral("TfmComments"), true); });

    m.mmWorkSheet = topMenu(m, "mmWorkSheet", QStringLiteral("&WorkSheet"), QStringLiteral("P&oizvedbe"));
    m.mmNormal =
        windowEntry(m, m.mmWorkSheet, "mmNormal", QStringLiteral("&Normal"), QStringLiteral("Klasične"),
                    QStringLiteral("TfmWorkSheet"), [&m] { m.openNewWorkSheet(); });
    m.mmMasterDetail = windowEntry(m, m.mmWorkSheet, "mmMasterDetail", QStringLiteral("Master-Detail"),
                                   QStringLiteral("Oče/otrok"), QStringLiteral("TfmMasterDetail"),
                                   [&m] { m.openToolWindow(QStringLiteral("TfmMasterDetail")); });
    m.mmScript =
        windowEntry(m, m.mmWorkSheet, "mmScript", QStringLiteral("&Script"), QStringLiteral("Skripta"),
                    QStringLiteral("TfmSQLPart"), [&m] { m.openToolWindow(QStringLiteral("TfmSQLPart")); });

    m.mmProject = topMenu(m, "mmProject", QStringLiteral("&Version"), QStringLiteral("&Verzije"));
    m.mmProjectOpen =
        windowEntry(m, m.mmProject, "mmProjectOpen", QStringLiteral("Project"), QStringLiteral("Projekt"),
                    QStringLiteral("TfmProject"), [&m] { m.openToolWindow(QStringLiteral("TfmProject")); });
    m.mmProjectOpen->setVisible(false);
    m.mmVersionCheck = windowEntry(m, m.mmProject, "mmVersionCheck", QStringLiteral("Version Check"),
                                   QStringLiteral("Verzije"), QStringLiteral("TfmCheckVersion"),
                                   [&m] { m.openToolWindow(QStringLiteral("TfmCheckVersion")); });
    m.mmInstalations = windowEntry(m, m.mmProject, "mmInstalations", QStringLiteral("Instalations"),
                                   QStringLiteral("Instalacije"), QStringLiteral("TfmInstUsers"),
                                   [&m] { m.openToolWindow(QStringLiteral("TfmInstUsers")); });
    m.mmInstalations->setVisible(false);

    m.mmEditPL =
        windowEntry(m, nullptr, "mmEditPL", QStringLiteral("Edit P&L "), QStringLiteral("&Urejevalnik"),
                    QStringLiteral("TfmEditPL"), [&m] { m.openToolWindow(QStringLiteral("TfmEditPL")); });
    m.mmExecScript = windowEntry(
        m, nullptr, "mmExecScript", QStringLiteral("execute &Script"), QStringLiteral("&Skripte"),
        QStringLiteral("TfmScript"), [&m] {
            m.openToolWindow(QStringLiteral("TfmScript"), false, {{QStringLiteral("p_auto"), false}});
        });

    m.mmStructures = topMenu(m, "mmStructures", QStringLiteral("Stru&ctures"), QStringLiteral("S&trukture"));
    m.mmTables = windowEntry(m, m.mmStructures, "mmTables", QStringLiteral("&Tables"),
                             QStringLiteral("Tabele"), QStringLiteral("TfmTableStru"),
                             [&m] { m.openToolWindow(QStringLiteral("TfmTableStru")); });
    m.mmPLSQLStru = windowEntry(m, m.mmStructures, "mmPLSQLStru", QStringLiteral("PL/SQL blocks"),
                                QStringLiteral("PL/SQL bloki"), QStringLiteral("TfmplSQLStru"),
                                [&m] { m.openToolWindow(QStringLiteral("TfmplSQLStru")); });
    m.mmGrant = windowEntry(m, m.mmStructures, "mmGrant", QStringLiteral("Grant/Revoke rigjts"),
                            QStringLiteral("Pravice"), QStringLiteral("TfmGrantAll"), [&m] {
                                const auto open = [&m] { m.openToolWindow(QStringLiteral("TfmGrantAll")); };
                                if (m.pickOpenWindow(QStringLiteral("fmGrantAll"), 0, open)) open();
                            });

    m.mmStatus =
        windowEntry(m, nullptr, "mmStatus", QStringLiteral("&Errors"), QStringLiteral("&Napake"),
                    QStringLiteral("TfmErrors"), [&m] { m.openToolWindow(QStringLiteral("TfmErrors")); });

    QMenu* u = m.mmUtilities =
        topMenu(m, "mmUtilities", QStringLiteral("&Utilities"), QStringLiteral("Ra&zno"));
    m.mmActivateLargeRB = entry(m, u, "mmActivateLargeRB", QStringLiteral("Large RB Online"),
                                QStringLiteral("Velik RB Online"), [&m] {
                                    // The check mark follows the segment, not the click.
                                    m.mmActivateLargeRB->setChecked(!m.mmActivateLargeRB->isChecked());
                                    m.mmActivateLargeRBClick();
                                });
    m.mmActivateLargeRB->setCheckable(true);
    const auto simple = [&m, u](const char* name, const char* english, const char* slovenian,
                                const char* className) {
        const QString window = QString::fromLatin1(className);
        return windowEntry(m, u, name, QString::fromUtf8(english), QString::fromUtf8(slovenian), window,
                           [&m, window] { m.openToolWindow(window); });
    };
    m.mmShowLog = simple("mmShowLog", "Zorvant LOG activities", "Prijava/Odjava", "TfmShowLog");
    m.mmZorvLog = simple("mmZorvLog", "Show ZORVANT log", "Prikaži ZORVANT log", "TfmZorvLog");
    m.mmBeriFile = simple("mmBeriFile", "Show Oracle's file", "Prikaži Oracle datoteko", "TfmBeriFile");
    m.mmPipes = simple("mmPipes", "Pipes", "Pipe", "TfmPipes");
    m.mmSistemskiParametri =
        windowEntry(m, u, "mmSistemskiParametri", QStringLiteral("System Params"),
                    QStringLiteral("Sistemski parametri"), QStringLiteral("TfmSistemskiParametri"),
                    [&m] { m.openToolWindow(QStringLiteral("TfmSistemskiParametri"), true); });
    m.mmSistemskiParametri->setVisible(false);
    m.mmRestrictedOn = entry(m, u, "mmRestrictedOn", QStringLiteral("Restricted Session ON"),
                             QStringLiteral("Omejitev prijav na Oracle"), [&m] {
                                 m.askAndSwitchRestricted(
                                     QStringLiteral("Si prepričan, da želiš preprečiti prijave na bazo?"),
                                     QStringLiteral("ENABLE"));
                             });
    m.mmRestrictedOff =
        entry(m, u, "mmRestrictedOff", QStringLiteral("Restricted Session OFF"),
              QStringLiteral("Sprostitev prijav na Oracle"), [&m] {
                  m.askAndSwitchRestricted(QStringLiteral("Si prepričan, da želiš omogočiti vsem "
                                                          "uporabnikom prijavo na bazo?"),
                                           QStringLiteral("DISABLE"));
              });
    m.mmShowUnrestricted = entry(m, u, "mmShowUnrestricted", QStringLiteral("Show Unrestricted sessions"),
                                 QStringLiteral("Prikaz nedovoljenih prijav"),
                                 [&m] { m.listUnrestrictedSessions(QStringLiteral("S")); });
    m.mmLongLogins = simple("mmLongLogins", "Show logins under...", "Predolge prijave", "TfmLongLogins");
    m.mmRefreshTables = simple("mmRefreshTables", "Refresh &Tables", "Osveževanje tabel", "TfmRefresh");
    m.mmCompare = simple("mmCompare", "C&ompare", "Primerjava struktur", "TfmCmpStru");
    m.mmCheckTables = simple("mmCheckTables", "C&heck tables", "Preveri tabele", "TfmValiStru");
    m.mmRepairTable = simple("mmRepairTable", "&Repair table", "Popravi Tabelo", "TfmRepairTable");
    m.mmDisRef =
        simple("mmDisRef", "Search for disabled constraints", "Iskanje ukinjenih konstraintov", "TfmDisRef");
    m.mmDisTrigg =
        simple("mmDisTrigg", "Search for disabled triggers", "Iskanje ukinjenih triggerjev", "TfmDisTrigg");
    m.mmSQLUtil = simple("mmSQLUtil", "&SQLUtil", "Razni programi", "TfmSQLUtl");
    m.mmSQLUtil->setVisible(false);
    m.mmSQLUtil->setEnabled(false);
    m.mmTableUtil = simple("mmTableUtil", "Tables-reccount", "Tabele-pomožni progami", "TfmtableUtil");
    m.mmSysCheck = simple("mmSysCheck", "Oracle-view ", "Oracle-pregled", "TfmSysCheck");
    m.mmGenReplProc = simple("mmGenReplProc", "Generate Replace procedure", "generiraj Replace proceduro",
                             "TfmGenReplProc");
    m.mmMoreInstalationsCrtica = u->addSeparator();
    m.mmMoreInstalationsCrtica->setObjectName(QStringLiteral("mmMoreInstalationsCrtica"));
    m.mmMoreInstalationsCrtica->setVisible(false);
    m.mmInstalationsformoreusers = simple("mmInstalationsformoreusers", "Instalations for more users",
                                          "Več uporabnikov-hosting", "TfmMoreUsers");
    m.mmInstalationsformoreusers->setVisible(false);

    QMenu* j = m.mmSystemJobs =
        topMenu(m, "mmSystemJobs", QStringLiteral("System Jobs"), QStringLiteral("Sistemska opravila"));
    m.mmLock = entry(m, j, "mmLock", QStringLiteral("Lock"), QStringLiteral("Zaklepanje"), [&m] {
        m.openVersionConsole(m.FfmLockOra19, QStringLiteral("TfmLockOra19"), m.fmLock,
                             QStringLiteral("TfmLock"));
    });
    opens(m.mmLock, {QStringLiteral("TfmLockOra19"), QStringLiteral("TfmLock")});
    m.mmAudit = entry(m, j, "mmAudit", QStringLiteral("Auditing"), QStringLiteral("Auditing"), [&m] {
        m.openVersionConsole(m.FfmAuditOra19, QStringLiteral("TfmAuditOra19"), m.fmAudit,
                             QStringLiteral("TfmAudit"));
    });
    opens(m.mmAudit, {QStringLiteral("TfmAuditOra19"), QStringLiteral("TfmAudit")});
    m.mmKocka =
        windowEntry(m, j, "mmKocka", QStringLiteral("Cube"), QStringLiteral("Kocka"),
                    QStringLiteral("TfmKocka"), [&m] { m.openToolWindow(QStringLiteral("TfmKocka")); });
    m.mmKocka->setVisible(false);
    m.mmZorvMonitor =
        windowEntry(m, j, "mmZorvMonitor", QStringLiteral("Monitor"), QStringLiteral("Monitor"),
                    QStringLiteral("TfmZorvMonitor"), [&m] {
                        m.openCountedWindow(
                            QStringLiteral("ZMON_%"), [](int count) { return count > 1; },
                            QStringLiteral("TfmZorvMonitor"), QStringLiteral("Potrebna je nastavitev"));
                    });
    m.mmDolTabel = windowEntry(m, j, "mmDolTabel", QStringLiteral("Table's length"),
                               QStringLiteral("Dolžine tabel"), QStringLiteral("TFmDolTabel"), [&m] {
                                   m.openCountedWindow(
                                       QStringLiteral("ZORV_DT_%"), [](int count) { return count == 3; },
                                       QStringLiteral("TFmDolTabel"), QStringLiteral("INIT NEEDED"));
                               });
    m.mmAly = windowEntry(m, j, "mmAly", QStringLiteral("Analyze table"), QStringLiteral("Analyze table"),
                          QStringLiteral("TfmAly"), [&m] { m.openToolWindow(QStringLiteral("TfmAly")); });
    m.mmAly->setVisible(false);

    m.mmAbout = entry(m, nullptr, "mmAbout", QStringLiteral("About"), QStringLiteral("Pomoč"), [] {
        auto* about = new TfmAbout(AboutLayout::Workbench, fmMain);
        about->setWindowFlag(Qt::Window);
        about->show();
    });
    m.mmExit =
        entry(m, nullptr, "mmExit", QStringLiteral("E&xit"), QStringLiteral("&Konec"), [&m] { m.close(); });
}

void buildMainToolBar(TfmMain& m)
{
    m.tbMain = m.addToolBar(QStringLiteral("tbMain"));
    m.tbMain->setObjectName(QStringLiteral("tbMain"));
    m.tbMain->setMovable(false);
    // A button offers the open windows of its kind first, then opens a new one.
    const auto picker = [&m](QAction*& button, const char* prefix, std::function<void()> openNew) {
        return [&m, &button, prefix, openNew = std::move(openNew)] {
            QWidget* widget = m.tbMain->widgetForAction(button);
            if (m.pickOpenWindow(QString::fromLatin1(prefix), widget ? widget->x() : 0, openNew)) openNew();
        };
    };
    const auto openerOf = [&m](const char* className) {
        return [&m, className] { m.openToolWindow(QString::fromLatin1(className)); };
    };

    m.tbConnect = toolButton(m, "tbConnect", ToolGlyph::Connect, QStringLiteral("Connect to Database"),
                             QStringLiteral("Prijava"), [&m] { m.tbConnectClick(); });
    m.tbConnect->setCheckable(true);
    m.tbMain->addSeparator();
    m.tbWorkSheet = toolButton(m, "tbWorkSheet", ToolGlyph::WorkSheet, QStringLiteral("Work Sheet"),
                               QStringLiteral("Poizvedbe"),
                               picker(m.tbWorkSheet, "WorkSheet", [&m] { m.openNewWorkSheet(); }));
    opens(m.tbWorkSheet, {QStringLiteral("TfmWorkSheet")});
    m.tbMasterDetail = toolButton(m, "tbMasterDetail", ToolGlyph::MasterDetail,
                                  QStringLiteral("Master/Detail Form"), QStringLiteral("Oče/otrok"),
                                  picker(m.tbMasterDetail, "fmMasterDetail", openerOf("TfmMasterDetail")));
    opens(m.tbMasterDetail, {QStringLiteral("TfmMasterDetail")});
    m.tbWSPart =
        toolButton(m, "tbWSPart", ToolGlyph::Script, QStringLiteral("WorkSheet-SCRIPT"),
                   QStringLiteral("Skripta"), picker(m.tbWSPart, "fmSQLPart", openerOf("TfmSQLPart")));
    opens(m.tbWSPart, {QStringLiteral("TfmSQLPart")});
    m.tbEditPL =
        toolButton(m, "tbEditPL", ToolGlyph::Editor, QStringLiteral("Edit PL/SQL Script"),
                   QStringLiteral("Urejevalnik"), picker(m.tbEditPL, "fmEdit", openerOf("TfmEditPL")));
    opens(m.tbEditPL, {QStringLiteral("TfmEditPL")});
    m.tbOpenProject = toolButton(m, "tbOpenProject", ToolGlyph::Version, QStringLiteral("Version"),
                                 QStringLiteral("Verzije"), openerOf("TfmCheckVersion"));
    opens(m.tbOpenProject, {QStringLiteral("TfmCheckVersion")});
    m.tbExecScript =
        toolButton(m, "tbExecScript", ToolGlyph::Execute, QStringLiteral("Execute Script"),
                   QStringLiteral("Skripte"), picker(m.tbExecScript, "fmScript", openerOf("TfmScript")));
    opens(m.tbExecScript, {QStringLiteral("TfmScript")});
    m.tbErrors = toolButton(m, "tbErrors", ToolGlyph::Errors, QStringLiteral("Errors"),
                            QStringLiteral("Napake"), picker(m.tbErrors, "fmErrors", openerOf("TfmErrors")));
    opens(m.tbErrors, {QStringLiteral("TfmErrors")});
    m.tbStructures =
        toolButton(m, "tbStructures", ToolGlyph::Structures, QStringLiteral("Table Structures"),
                   QStringLiteral("Tabele"), picker(m.tbStructures, "fmTableStru", openerOf("TfmTableStru")));
    opens(m.tbStructures, {QStringLiteral("TfmTableStru")});
    m.tbPLBlocks = toolButton(m, "tbPLBlocks", ToolGlyph::PlsqlBlocks, QStringLiteral("PL/SQL structures"),
                              QStringLiteral("PL/SQL bloki"),
                              picker(m.tbPLBlocks, "fmplSQLStru", openerOf("TfmplSQLStru")));
    opens(m.tbPLBlocks, {QStringLiteral("TfmplSQLStru")});
    m.tbMain->addSeparator();
    m.tbMin = toolButton(m, "tbMin", ToolGlyph::Reduce, QStringLiteral("Minimize/Maximize Main Form"),
                         QStringLiteral("Minimize/Maximize Main Form"), [&m] { m.minimizeMain(false); });
    m.tbOkna = toolButton(m, "tbOkna", ToolGlyph::Windows, QStringLiteral("Select Window"),
                          QStringLiteral("Select Window"), [&m] { m.tbOknaClick(); });
    m.ToolButton4 = toolButton(
        m, "ToolButton4", ToolGlyph::Setup, QStringLiteral("Setup"), QStringLiteral("Nastavitve"), [&m] {
            m.openToolWindow(QStringLiteral("TFmSetup"), true, {{QStringLiteral("autoSave"), true}});
        });
    opens(m.ToolButton4, {QStringLiteral("TFmSetup")});
    m.tbExit = toolButton(m, "tbExit", ToolGlyph::Exit, QStringLiteral("Exit"), QStringLiteral("Konec"),
                          [&m] { m.close(); });
}
