#pragma once

#include "MonitorWindows.h"
#include "monValiStru.h"

class TfmMonitor;

// What the windows shared with the workbench read of the frame: its session, its
// CURR_BASE_USER and its debug switch as it stands when they ask.
MonitorOpener monitorOpener(TfmMonitor& monitor);

// The structure validation as a child of the frame: the frame's debug switch reaches its
// statements each time it becomes the active child.
class ValiStruChild final : public mon::TfmValiStru, public IMonitorChild
{
public:
    explicit ValiStruChild(TfmMonitor& monitor);

    void FormActivate() override { mon::TfmValiStru::FormActivate(); }
};
