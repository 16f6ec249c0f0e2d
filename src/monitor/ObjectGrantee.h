#pragma once

#include "MonitorWindows.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TfmMonitor;

// "Pregled pravic po objektih": the object privileges of dba_tab_privs, one line per
// grantee and object with the privileges joined.
class TfmObjectGrantee : public QWidget, public IMonitorChild
{
    Q_OBJECT

public:
    explicit TfmObjectGrantee(TfmMonitor& monitor, QWidget* parent = nullptr);

    void FormActivate() override;
    void btRefreshClick();

    QLineEdit* edObjekt = nullptr;
    QLineEdit* edLastnik = nullptr;
    QLineEdit* edGrupa = nullptr;
    QComboBox* cbDovoljenje = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btZapri = nullptr;
    QTableWidget* sgGrantee = nullptr;

private:
    void resetGrid();

    TfmMonitor& monitor_;
};
