#include "MaintenanceWindows.h"

#include "ToolWindows.h"
#include "longLog.h"
#include "napRef.h"
#include "napTrigg.h"
#include "pipes.h"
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
    registerFreedOnClose<TfmPipes>("TfmPipes");
    registerFreedOnClose<TfmLongLogins>("TfmLongLogins");
    registerFreedOnClose<TfmSQLUtl>("TfmSQLUtl");
    registerFreedOnClose<TfmDisRef>("TfmDisRef");
    registerFreedOnClose<TfmDisTrigg>("TfmDisTrigg");
}
