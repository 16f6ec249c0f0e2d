// The workbench's windows for the gallery: the frame logged on as the demo's administrator,
// then every window of its menus with the states an operator brings them to first.
#include "AdminWindows.h"
#include "CodeEditor.h"
#include "DevTools.h"
#include "Dialogs.h"
#include "Gallery.h"
#include "GalleryActions.h"
#include "GalleryMain.h"
#include "JobConsoles.h"
#include "LogonScript.h"
#include "Main.h"
#include "MaintenanceWindows.h"
#include "MdiPlacement.h"
#include "TableWindows.h"
#include "ToolWindows.h"
#include "connect.h"
#include "fmWorkSheet.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>

using namespace GalleryActions;

namespace {

// Opens a window as its menu entry does; an entry the menus keep disabled (a window the
// frame offers only in some installations) opens its window as the frame opens any other.
void open(TfmMain& main, const char* entry, const char* className)
{
    auto* action = main.findChild<QAction*>(QString::fromLatin1(entry));
    if (!action) throw std::runtime_error(std::string("the frame has no menu entry ") + entry);
    if (action->isEnabled()) {
        action->trigger();
        return;
    }
    QWidget* window = ToolWindows::create(QString::fromLatin1(className));
    if (!window) throw std::runtime_error(std::string("no window is registered as ") + className);
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        // The call returns only after the gallery has pictured and ended the dialog, so it can be
        // deleted here. Any other window stays open in the frame's area for show() to picture and
        // close.
        Dialogs::execModal(*dialog);
        delete dialog;
        return;
    }
    openMdiChild(*main.mdiArea, window);
}

// Runs a statement in a worksheet as an operator does, and waits for its result.
void runStatement(QWidget& window, const QString& statement)
{
    // The cast is unchecked: the caller must pass a TfmWorkSheet, as the steps of that entry do.
    auto& sheet = static_cast<TfmWorkSheet&>(window);
    sheet.meWork->setPlainText(statement);
    sheet.spExe->click();
    // The statement may still run after the click, and a picture taken then would miss its result.
    // The wait gives up after about half a minute without an error, and the caller's steps go on.
    Gallery::waitFor([&sheet] { return !sheet.Running(); });
}

} // namespace

int main(int argc, char** argv)
{
    return galleryMain(argc, argv, QStringLiteral("sql"), [](Gallery& gallery) {
        // Registered before any entry runs, because open() looks up by class name the windows
        // whose menu entry is disabled.
        registerDevTools();
        registerMaintenanceWindows();
        registerJobConsoles();
        registerAdminWindows();
        registerTableWindows();
        TfmMain main;
        gallery.setFrame(&main, main.mdiArea);
        // The logon answer below holds this by reference, so a later change decides who logs on
        // next; the last entry relies on that.
        QString user = QStringLiteral("ADMIN");
        gallery.answerModal(QStringLiteral("TfmConnect"), [&user](QDialog& dialog) {
            auto& logon = static_cast<TfmConnect&>(dialog);
            logon.FormActivate();
            // The second value is the first in small letters, so changing the user changes both.
            fill(logon, {user, user.toLower()});
            logon.btConnect->click();
        });
        gallery.show({QStringLiteral("TfmMain"), [&] { main.show(); }});

        // The class name serves twice: as the entry's name in the index, and as the class that
        // open() creates when the menu entry is disabled. The lambda keeps bare pointers to both
        // strings, so pass literals.
        const auto window = [&](const char* className, const char* entry,
                                std::function<void(QWidget&)> pages = {}) {
            gallery.show({QString::fromLatin1(className),
                          [&main, entry, className] { open(main, entry, className); }, std::move(pages)});
        };
        // These names must match the classes letter for letter, TFm and Tfm included. Under
        // another spelling the window would still be pictured under its real class, but its
        // further steps would not run and the index would get a line for each spelling.
        window("TFmSetup", "mmSetup");
        window("TfmComments", "mmComments");
        window("TfmWorkSheet", "mmNormal", [&](QWidget& sheet) {
            runStatement(sheet, QStringLiteral("select * from zarn.pr107par"));
            // The window as it opened is already pictured, so each call adds a state:
            // TfmWorkSheet-query, then TfmWorkSheet-desc.
            gallery.picture(sheet, QStringLiteral("query"));
            runStatement(sheet, QStringLiteral("desc zarn.ka007par"));
            gallery.picture(sheet, QStringLiteral("desc"));
        });
        window("TfmMasterDetail", "mmMasterDetail", [&](QWidget& detail) {
            click(detail, "tbD1");
            type(detail, "cbUser", QStringLiteral("ZARN"));
            type(detail, "cbTabela", QStringLiteral("KA007PAR"));
            type(detail, "meMastQuery", QStringLiteral("select * from zarn.ka007par order by sifra007"));
            click(detail, "btMastExecute");
            // The master comes first: its query lists ka007par, and the detail's query below
            // filters on :SIFRA007, a parameter named like the column that sorts the master.
            click(detail, "tbD2");
            type(detail, "cbUser", QStringLiteral("ZARN"));
            type(detail, "cbMaster", QStringLiteral("KA007PAR"));
            type(detail, "cbTabela", QStringLiteral("PR107PAR"));
            type(detail, "meMastQuery",
                 QStringLiteral("select * from zarn.pr107par WHERE SIFRA007=:SIFRA007"));
            click(detail, "btMastExecute");
            gallery.picture(detail, QStringLiteral("parameters"));
        });
        window("TfmSQLPart", "mmScript", [&](QWidget& part) {
            type(part, "mePart", QStringLiteral("select * from zarn.pr107par"));
            click(part, "spExe");
            gallery.picture(part, QStringLiteral("query"));
        });
        window("TfmProject", "mmProjectOpen");
        window("TfmCheckVersion", "mmVersionCheck");
        window("TfmInstUsers", "mmInstalations");
        window("TfmEditPL", "mmEditPL", [&](QWidget& editor) {
            click(editor, "spDataBase");
            gallery.picture(editor, QStringLiteral("tools"));
        });
        window("TfmScript", "mmExecScript", [&](QWidget& runner) {
            click(runner, "tbOpenF");
            type(runner, "edDir", gallery.home());
            type(runner, "edSkripta", QStringLiteral("DEMO_01"));
            click(runner, "btOpenFile");
            gallery.picture(runner, QStringLiteral("script"));
            // These pages are switched by buttons, and each picture is named after its button, as
            // in TfmScript-tbRun.
            for (const char* page : {"tbRun", "tbSearch", "tbStat"}) {
                click(runner, page);
                gallery.picture(runner, QString::fromLatin1(page));
            }
        });
        window("TfmTableStru", "mmTables", [&](QWidget& browser) {
            type(browser, "cbUser", QStringLiteral("ZARN"));
            click(browser, "btStru");
            gallery.picture(browser, QStringLiteral("ZARN"));
            type(browser, "edTabela", QStringLiteral("KA000HED"));
            click(browser, "btStru");
            gallery.picture(browser, QStringLiteral("KA000HED"));
        });
        window("TfmplSQLStru", "mmPLSQLStru");
        window("TfmGrantAll", "mmGrant", [&](QWidget& grants) {
            // Maximising works on the surrounding subwindow, not on the window itself; without
            // such a parent both calls are skipped. The normal size comes back before the next
            // state, so that only one picture shows the window maximised.
            auto* frame = qobject_cast<QMdiSubWindow*>(grants.parentWidget());
            if (frame) frame->showMaximized();
            gallery.picture(grants, QStringLiteral("maximised"));
            if (frame) frame->showNormal();
            type(grants, "edUporabnik", QStringLiteral("NOBODY"));
            click(grants, "btGrantee");
            gallery.picture(grants, QStringLiteral("errors"));
        });
        window("TfmErrors", "mmStatus", [&](QWidget& errors) {
            type(errors, "edOwner", QStringLiteral("ZARN"));
            click(errors, "btRefresh");
            gallery.picture(errors, QStringLiteral("ZARN"));
        });
        window("TfmShowLog", "mmShowLog", [&](QWidget& log) {
            click(log, "btShow");
            gallery.picture(log, QStringLiteral("shown"));
        });
        // An entry without steps is pictured as it opens, with the pages of its tabs.
        window("TfmZorvLog", "mmZorvLog");
        window("TfmBeriFile", "mmBeriFile");
        window("TfmPipes", "mmPipes");
        window("TfmSistemskiParametri", "mmSistemskiParametri");
        window("TfmLongLogins", "mmLongLogins");
        window("TfmRefresh", "mmRefreshTables");
        window("TfmCmpStru", "mmCompare");
        window("TfmValiStru", "mmCheckTables");
        window("TfmRepairTable", "mmRepairTable");
        window("TfmDisRef", "mmDisRef");
        window("TfmDisTrigg", "mmDisTrigg");
        window("TfmSQLUtl", "mmSQLUtil");
        window("TfmtableUtil", "mmTableUtil");
        window("TfmSysCheck", "mmSysCheck");
        window("TfmGenReplProc", "mmGenReplProc");
        window("TfmMoreUsers", "mmInstalationsformoreusers");
        window("TfmLockOra19", "mmLock");
        window("TfmAuditOra19", "mmAudit");
        window("TfmZorvMonitor", "mmZorvMonitor");
        window("TFmDolTabel", "mmDolTabel");
        window("TfmAly", "mmAly");
        window("TfmAbout", "mmAbout");
        // The cube's warehouse is reached through the business schema's own database link.
        gallery.show({QStringLiteral("TfmKocka"), [&] {
                          // Changes the user that the logon answer reads, so the next logon is as
                          // ZARN. Nothing sets it back, so an entry added after this one would
                          // find that user.
                          user = QStringLiteral("ZARN");
                          // The logon is part of this entry, whose name is TfmKocka, so a
                          // TfmConnect already in the index is answered without a new picture.
                          open(main, "mmConnect", "TfmConnect");
                          open(main, "mmKocka", "TfmKocka");
                      }});
    });
}
