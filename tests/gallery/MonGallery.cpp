// The monitor's windows for the gallery: the frame logged on as the demo's administrator,
// then every window of its menus, and the windows their buttons open.
#include "ConnectOnAnswer.h"
#include "Gallery.h"
#include "GalleryActions.h"
#include "GalleryMain.h"
#include "Utils.h"
#include "fmMonitor.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace GalleryActions;

namespace {

// The window of the frame's active child.
QWidget& activeChild(TfmMonitor& monitor)
{
    QMdiSubWindow* child = monitor.mdiArea->activeSubWindow();
    if (!child || !child->widget()) throw std::runtime_error("no child window is active");
    return *child->widget();
}

} // namespace

int main(int argc, char** argv)
{
    return galleryMain(argc, argv, QStringLiteral("mon"), [](Gallery& gallery) {
        TfmMonitor monitor({});
        // The deletion dialog of stored readings exists, hidden, from the start.
        TfmUtils utils(monitor, &monitor);
        utils.hide();
        gallery.setFrame(&monitor, monitor.mdiArea);
        gallery.answerModal(QStringLiteral("TfmConnectOn"), [](QDialog& dialog) {
            DialogRequest request;
            request.window = &dialog;
            testing_support::connectOnAnswer(QStringLiteral("ADMIN"), QStringLiteral("admin"))(request);
        });
        gallery.show({QStringLiteral("TfmMonitor"), [&] { monitor.show(); }});

        const auto menu = [&](const char* name, QAction* entry, std::function<void(QWidget&)> pages = {}) {
            gallery.show({QString::fromLatin1(name), [entry] { entry->trigger(); }, std::move(pages)});
        };
        // A window opened from another one: the other first, then the operator's step in it.
        const auto from = [&](const char* name, QAction* entry, std::function<void(QWidget&)> step) {
            gallery.show({QString::fromLatin1(name), [&monitor, entry, step] {
                              entry->trigger();
                              Gallery::settle();
                              step(activeChild(monitor));
                          }});
        };
        menu("TfmActive", monitor.mmNastavitve);
        menu("TfmInstall", monitor.mmInstalacija);
        menu("TfmSistem", monitor.mmSistem, [&](QWidget& sistem) {
            // Another window comes and goes; the maximised window stays as it was.
            monitor.mmSpomin->trigger();
            Gallery::settle();
            monitor.mdiArea->activeSubWindow()->close();
            gallery.picture(sistem, QStringLiteral("after another window"));
        });
        from("TfmOpenCur", monitor.mmSistem, [](QWidget& sistem) {
            showTab(sistem, QStringLiteral("Kazalci"));
            click(sistem, "btPrestej");
        });
        from("TfmTrace", monitor.mmSistem, [](QWidget& sistem) { click(sistem, "btAnaliziraj"); });
        from("TfmPregled", monitor.mmSistem, [](QWidget& sistem) {
            QWidget& dictionary = showTab(sistem, QStringLiteral("Slovar"));
            Gallery::settle();
            doubleClickFirstRow(dictionary);
        });
        menu("TfmPerfSistem", monitor.mmPerformance);
        from("TfmChooseStat", monitor.mmPerformance, [](QWidget& performance) {
            showTab(performance, QStringLiteral("Session"));
            click(performance, "spLoadStat");
        });
        menu("TfmAdmin", monitor.mmUporabniki);
        menu("TfmAddGrante", monitor.mmUporabnikGrupa);
        menu("TfmObjectGrantee", monitor.mmObjektnePravice);
        menu("TfmStorage", monitor.mmStorage);
        menu("TfmMon", monitor.mmMonitoring);
        from("TfmUtils", monitor.mmMonitoring, [](QWidget& monitoring) {
            showTab(monitoring, QStringLiteral("Server Settings"));
            click(monitoring, "spClearStatDO");
        });
        menu("TfmAnalSystem", monitor.mmAnalSistem);
        menu("TfmAnalyze", monitor.mmAnalTabele);
        menu("TfmFreeSpace", monitor.mmTableSpace);
        menu("TfmValiStru", monitor.mmKontrolaStruktur);
        menu("TfmMemObj", monitor.mmSpomin, [&](QWidget& memory) {
            // The administrator owns nothing; the business schema fills the grid.
            type(memory, "edUser", QStringLiteral("ZARN"));
            click(memory, "btOsvezi");
            gallery.picture(memory, QStringLiteral("refreshed"));
        });
        menu("TfmRBSTran", monitor.mmRBSTransakcije);
        menu("TfmOraUsed", monitor.mmOracleDatoteke);
        menu("TfmGesla", monitor.mmGesla);
        menu("TfmBackup", monitor.mmShranjevanje);
        menu("TfmAbout", monitor.mmAbout);
    });
}
