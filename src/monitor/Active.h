#pragma once

#include "MonitorWindows.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TfmMonitor;

// The settings window "Active Parameters": the settings of section MONITOR of MONITOR.INI.
// Its lists of users and roles are read again whenever it becomes active; what was typed
// stays until "&Shrani" writes it or "&Izhod" drops it.
class TfmActive : public QWidget, public IMonitorChild
{
    Q_OBJECT

public:
    explicit TfmActive(TfmMonitor& monitor, QWidget* parent = nullptr);

    void FormActivate() override;
    void btShraniClick();
    void btSortClick();

    QTabWidget* pcActive = nullptr;
    QComboBox* cbUsers = nullptr;
    QComboBox* cbRoles = nullptr;
    QComboBox* cbBaseUser = nullptr;
    QLineEdit* edServer = nullptr;
    QCheckBox* cbShraniGeslo = nullptr;
    QLineEdit* edOrder = nullptr;
    QLineEdit* edTraceDisk = nullptr;
    QLineEdit* edTraceDir = nullptr;
    QLineEdit* edTraceTemp = nullptr;
    QLineEdit* edRecord = nullptr;
    QLineEdit* edEXE = nullptr;
    QLineEdit* edSort = nullptr;
    QToolButton* btSort = nullptr;
    QPushButton* btShrani = nullptr;
    QPushButton* btIzhod = nullptr;

private:
    void setControls();
    void fillNames(QComboBox* box, const QString& sql);

    TfmMonitor& monitor_;
};
