#include "JobConsoles.h"

#include "Audit.h"
#include "Kocka.h"
#include "ToolWindows.h"
#include "ZORV_ANALYZE.h"
#include "fmDT.h"
#include "fmZorvMon.h"

void registerJobConsoles()
{
    // One auditing console; the shell keeps it and shows it again.
    ToolWindows::registerWindow(QStringLiteral("TfmAudit"), [](const QVariantMap&) { return new TfmAudit; });
    ToolWindows::registerWindow(QStringLiteral("TfmAuditOra19"), [](const QVariantMap&) { return new TfmAuditOra19; });
    ToolWindows::registerFreedOnClose<TFmDolTabel>("TFmDolTabel");
    ToolWindows::registerFreedOnClose<TfmZorvMonitor>("TfmZorvMonitor");
    ToolWindows::registerFreedOnClose<TfmAly>("TfmAly");
    ToolWindows::registerFreedOnClose<TfmKocka>("TfmKocka");
}
