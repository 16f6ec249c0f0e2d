/*
 * Gives the tool-window registry a way to make each job console, keyed by the class name as text.
 * The locking and auditing consoles come in two classes each, registered separately, so the caller
 * chooses the one for its server by name.
 */
#include "JobConsoles.h"

#include "Audit.h"
#include "Kocka.h"
#include "Lock.h"
#include "ToolWindows.h"
#include "ZORV_ANALYZE.h"
#include "fmDT.h"
#include "fmZorvMon.h"

void registerJobConsoles()
{
    // One locking and one auditing console; the shell keeps them and shows them again.
    ToolWindows::registerWindow(QStringLiteral("TfmLock"), [](const QVariantMap&) { return new TfmLock; });
    ToolWindows::registerWindow(QStringLiteral("TfmLockOra19"), [](const QVariantMap&) { return new TfmLockOra19; });
    ToolWindows::registerWindow(QStringLiteral("TfmAudit"), [](const QVariantMap&) { return new TfmAudit; });
    ToolWindows::registerWindow(QStringLiteral("TfmAuditOra19"), [](const QVariantMap&) { return new TfmAuditOra19; });
    // These consoles are registered as freed on closing, so a later opening makes a new window.
    ToolWindows::registerFreedOnClose<TFmDolTabel>("TFmDolTabel");
    ToolWindows::registerFreedOnClose<TfmZorvMonitor>("TfmZorvMonitor");
    ToolWindows::registerFreedOnClose<TfmAly>("TfmAly");
    ToolWindows::registerFreedOnClose<TfmKocka>("TfmKocka");
}
