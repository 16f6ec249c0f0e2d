#pragma once

#include "ValiStruBase.h"

#include <functional>

class TOracleSession;

// What the monitor's windows read of the monitor's main window: its session, its setting
// CURR_BASE_USER and its switch that shows each statement run (read on every use).
struct MonitorOpener
{
    TOracleSession* session = nullptr;
    QString baseUser;
    std::function<bool()> debugFlag;
};

namespace mon {

// The monitor's structure validation: the owner's tables from dba_tables, one or all of
// them checked with "ANALYZE TABLE ... VALIDATE STRUCTURE"; a table that fails adds the
// server's message to the error memo and the run goes on. Slovenian captions.
class TfmValiStru : public ValiStruBase
{
    Q_OBJECT

public:
    explicit TfmValiStru(MonitorOpener opener, QWidget* parent = nullptr);

    void btRefreshClick();
    void btAnalClick();
    void btAnalAllClick();
    // The host calls it each time the window becomes its active child: the statements are
    // shown while the monitor's debug switch was on then.
    void FormActivate();

private:
    void checkTable(const QString& table);

    MonitorOpener opener_;
};

} // namespace mon
