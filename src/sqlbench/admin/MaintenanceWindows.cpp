/*
 * Ties window class names to factories, so that a window can be opened from its name alone. The
 * two groups differ in who deletes the window after closing, so a new entry must go where its
 * window's way of closing fits.
 */
#include "MaintenanceWindows.h"

#include "Comments.h"
#include "InstUsers.h"
#include "ShowLog.h"
#include "SistemskiParametri.h"
#include "ToolWindows.h"
#include "beriFile.h"
#include "genReplProc.h"
#include "longLog.h"
#include "napRef.h"
#include "napTrigg.h"
#include "pipes.h"
#include "repair.h"
#include "sqlUtl.h"

namespace {

// Shown modally; the main window frees it when it closes.
template <typename Window> void registerModal(const char* className)
{
    // The factory ignores the argument map it is given and passes no parent to the window.
    ToolWindows::registerWindow(QString::fromLatin1(className), [](const QVariantMap&) { return new Window; });
}

} // namespace

void registerMaintenanceWindows()
{
    ToolWindows::registerFreedOnClose<TfmGenReplProc>("TfmGenReplProc");
    ToolWindows::registerFreedOnClose<TfmShowLog>("TfmShowLog");
    ToolWindows::registerFreedOnClose<TfmPipes>("TfmPipes");
    ToolWindows::registerFreedOnClose<TfmBeriFile>("TfmBeriFile");
    ToolWindows::registerFreedOnClose<TfmLongLogins>("TfmLongLogins");
    ToolWindows::registerFreedOnClose<TfmSQLUtl>("TfmSQLUtl");
    ToolWindows::registerFreedOnClose<TfmRepairTable>("TfmRepairTable");
    ToolWindows::registerFreedOnClose<TfmDisRef>("TfmDisRef");
    ToolWindows::registerFreedOnClose<TfmDisTrigg>("TfmDisTrigg");
    ToolWindows::registerFreedOnClose<TfmInstUsers>("TfmInstUsers");
    registerModal<TfmComments>("TfmComments");
    // This window is a QDialog whose close buttons call accept(), which ends the modal run and
    // leaves the deletion to the opener.
    registerModal<TfmSistemskiParametri>("TfmSistemskiParametri");
}
