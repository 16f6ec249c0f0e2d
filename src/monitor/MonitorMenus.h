#pragma once

class TfmMonitor;

// The main window's menu bar and tool bar, bound to its handlers and to the windows of the
// window table.
void buildMonitorMenus(TfmMonitor& monitor);
