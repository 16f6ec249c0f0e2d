#pragma once

#include "MonitorWindows.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QStackedWidget;
class TOracleDataSet;
class TThemedDBGrid;
class TfmMonitor;

// "Odprti kazalci": the open cursors of one session ("OPEN"), or the number of open
// cursors of the instance and of each session ("ALL"). Read again on every activation.
class TfmOpenCur : public QWidget, public IMonitorChild
{
    Q_OBJECT

public:
    explicit TfmOpenCur(TfmMonitor& monitor, QWidget* parent = nullptr);

    void FormActivate() override;

    int currSID = 0;
    QString currType;

    QStackedWidget* pcOpenCur = nullptr;
    QWidget* tabSession = nullptr;
    QWidget* tabAll = nullptr;
    TOracleDataSet* quOpenCur = nullptr;
    TThemedDBGrid* dbgOpenCur = nullptr;
    QLineEdit* edTekst = nullptr;
    TOracleDataSet* quCount = nullptr;
    QLineEdit* edStevec = nullptr;
    TOracleDataSet* quPerSession = nullptr;
    TThemedDBGrid* dbgPerSession = nullptr;

private:
    void refreshSession();
    void refreshAll();

    TfmMonitor& monitor_;
};
