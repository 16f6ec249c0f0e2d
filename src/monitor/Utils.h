#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TfmMonitor;

// The dialog that deletes the stored readings of one statistic definition up to a date.
class TfmUtils : public QDialog
{
    Q_OBJECT

public:
    explicit TfmUtils(TfmMonitor& monitor, QWidget* parent = nullptr);

    void spClearClick();

    qlonglong p_statNR = 0;
    QTabWidget* pcUtils = nullptr;
    QLineEdit* edStatClearDO = nullptr;
    QPushButton* spClear = nullptr;
    QPushButton* btExit = nullptr;

private:
    TfmMonitor& monitor_;
};
