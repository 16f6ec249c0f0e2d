#pragma once

#include "MonitorWindows.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TOracleDataSet;
class TThemedDBGrid;
class TfmMonitor;

// "TABLESPACE - zasedenost": the free space of every tablespace and the segments of the
// chosen one by type and owner; a click on an index or LOB segment names its table.
class TfmFreeSpace : public QWidget, public IMonitorChild
{
    Q_OBJECT

public:
    explicit TfmFreeSpace(TfmMonitor& monitor, QWidget* parent = nullptr);

    void FormActivate() override;
    void refreshSegments();
    // What the current segment belongs to, as shown for a click on it; empty for other types.
    QString segmentInfo();

    TOracleDataSet* quFree = nullptr;
    TOracleDataSet* quSegm = nullptr;
    TThemedDBGrid* dbgFree = nullptr;
    TThemedDBGrid* dbgSegm = nullptr;
    QComboBox* cbTip = nullptr;
    QRadioButton* rbSize = nullptr;
    QRadioButton* rbName = nullptr;
    QCheckBox* cbSegmenti = nullptr;
    QLineEdit* edLastnik = nullptr;
    QPushButton* btOsvezi = nullptr;
    QPushButton* btZapri = nullptr;

private:
    TfmMonitor& monitor_;
};
