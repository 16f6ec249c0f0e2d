#pragma once

#include "MonitorWindows.h"

#include <QWidget>

class QTabWidget;
class QWidget;
class SistemTab;
class SessionsTab;
class TransactionTab;
class LockTab;
class CursorsTab;
class JobsTab;
class SchedulerTab;
class SqlAreaTab;
class HitRatioTab;
class ObjCacheTab;
class DictTab;
class QueryTab;
class TOracleQuery;
class TfmMonitor;

// "SQL MONITOR": the instance monitor. One page control, each tab a view of the
// instance: sessions, transactions, locks, cursors, jobs, the SQL area, caches,
// the dictionary and the parameters. A tab is read again whenever it is chosen.
class TfmSistem : public QWidget, public IMonitorChild
{
    Q_OBJECT

public:
    explicit TfmSistem(TfmMonitor& monitor, QWidget* parent = nullptr);

    TfmMonitor& monitor() const { return monitor_; }

    void FormActivate() override;
    // Kills a session: "ALTER SYSTEM KILL SESSION 'sid,serial'" (IMMEDIATE when "Takoj" is
    // checked on the sessions tab), after a question when ask is set.
    // Whether the session was killed (a No to the question or a failure is not).
    bool killSession(const QString& sid, bool ask, const QString& serial);
    // The page control becomes visible and the lock grid gets its titles.
    void openAll();
    // Opens a window as a child of the frame.
    void openChild(QWidget* window);
    // The tab now chosen is read again; the tab left closes its views.
    void pcSistemChange(int index);

    QTabWidget* pcSistem = nullptr;
    TOracleQuery* quDyn = nullptr;
    SessionsTab* TabSession = nullptr;
    TransactionTab* tabTransakcijeSeje = nullptr;
    TransactionTab* tabAktTran = nullptr;
    LockTab* TabLock = nullptr;
    CursorsTab* tabCursors = nullptr;
    JobsTab* tabJobs = nullptr;
    SqlAreaTab* tabSQLArea = nullptr;
    QueryTab* tabCaching = nullptr;
    HitRatioTab* tabHitRatio = nullptr;
    ObjCacheTab* tabObjCache = nullptr;
    DictTab* TabDict = nullptr;
    QueryTab* TabParam = nullptr;
    QWidget* tabEmpty = nullptr;
    SchedulerTab* TabScheduler = nullptr;

private:
    void FormCreate();
    SistemTab* tabAt(int index) const;

    TfmMonitor& monitor_;
    int currentTab_ = -1;
};
