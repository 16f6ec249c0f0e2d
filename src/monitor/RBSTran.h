#pragma once

#include "MonitorWindows.h"

#include <QWidget>

class QPushButton;
class TOracleDataSet;
class TThemedDBGrid;
class TfmMonitor;

// "RBS-transakcije": every rollback segment with the process that holds a transaction in it.
class TfmRBSTran : public QWidget, public IMonitorChild
{
    Q_OBJECT

public:
    explicit TfmRBSTran(TfmMonitor& monitor, QWidget* parent = nullptr);

    void FormActivate() override;

    TOracleDataSet* quRBSTran = nullptr;
    TThemedDBGrid* dbgRBSTran = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btZapri = nullptr;

private:
    TfmMonitor& monitor_;
};
