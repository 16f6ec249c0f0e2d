#pragma once

#include "MonitorWindows.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TOracleQuery;
class TfmMonitor;

// "ANALIZA SISTEMA": runs the utility schema's analysis function with a number of loops
// and an interval and shows the text it returns.
class TfmAnalSystem : public QWidget, public IMonitorChild
{
    Q_OBJECT

public:
    explicit TfmAnalSystem(TfmMonitor& monitor, QWidget* parent = nullptr);

    // The debug display of the call follows the frame's switch.
    void FormActivate() override;
    void btPerformClick();

    QLineEdit* edLoops = nullptr;
    QLineEdit* edInterval = nullptr;
    QToolButton* btPerform = nullptr;
    QPushButton* btZapri = nullptr;
    QLabel* laAction = nullptr;
    QPlainTextEdit* mePerform = nullptr;
    TOracleQuery* spPerform = nullptr;

private:
    TfmMonitor& monitor_;
};
