#include "MaintenanceWindows.h"

#include "ShowLog.h"
#include "ToolWindows.h"
#include "genReplProc.h"
#include "longLog.h"
#include "napRef.h"
#include "napTrigg.h"
#include "pipes.h"
#include "repair.h"
#include "sqlUtl.h"

namespace {

// Each use makes a new window, which is freed when it closes.
template <typename Window> void registerFreedOnClose(const char* className)
{
    ToolWindows::registerWindow(QString::fromLatin1(className), [](const QVariantMap&) {
        auto* window = new Window;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}

} // namespace

void registerMaintenanceWindows()
{
    registerFreedOnClose<TfmGenReplProc>("TfmGenReplProc");
    registerFreedOnClose<TfmShowLog>("TfmShowLog");
    registerFreedOnClose<TfmPipes>("TfmPipes");
    registerFreedOnClose<TfmLongLogins>("TfmLongLogins");
    registerFreedOnClose<TfmSQLUtl>("TfmSQLUtl");
    registerFreedOnClose<TfmRepairTable>("TfmRepairTable");
    registerFreedOnClose<TfmDisRef>("TfmDisRef");
    registerFreedOnClose<TfmDisTrigg>("TfmDisTrigg");
}
