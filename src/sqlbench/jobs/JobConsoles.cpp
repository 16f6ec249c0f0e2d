#include "JobConsoles.h"

#include "Kocka.h"
#include "ToolWindows.h"
#include "ZORV_ANALYZE.h"
#include "fmDT.h"
#include "fmZorvMon.h"

void registerJobConsoles()
{
    ToolWindows::registerFreedOnClose<TFmDolTabel>("TFmDolTabel");
    ToolWindows::registerFreedOnClose<TfmZorvMonitor>("TfmZorvMonitor");
    ToolWindows::registerFreedOnClose<TfmAly>("TfmAly");
    ToolWindows::registerFreedOnClose<TfmKocka>("TfmKocka");
}
