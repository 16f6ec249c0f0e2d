#include "BorrowedWindows.h"

#include "fmMonitor.h"

MonitorOpener monitorOpener(TfmMonitor& monitor)
{
    return {monitor.osOracle, monitor.currBaseUser, [&monitor] { return monitor.debugFlag; }};
}

ValiStruChild::ValiStruChild(TfmMonitor& monitor) : mon::TfmValiStru(monitorOpener(monitor)) {}
