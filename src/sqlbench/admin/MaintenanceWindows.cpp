#include "MaintenanceWindows.h"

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
    registerSystemParameterWindow();
}
