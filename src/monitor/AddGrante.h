#pragma once

#include "MonitorWindows.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class TfmMonitor;

// "ADD/REMOVE GRANTE": one owner's objects of one type against one grantee, with the
// chosen privileges granted or revoked on the selected objects.
class TfmAddGrante : public QWidget, public IMonitorChild
{
    Q_OBJECT

public:
    explicit TfmAddGrante(TfmMonitor& monitor, QWidget* parent = nullptr);

    void FormActivate() override;
    void btRefreshClick();
    void btDodajClick();
    void btBrisiClick();
    // Grants or revokes the checked privileges on every selected object.
    void changeObjectRights(const QString& verb, const QString& preposition);

    QComboBox* cbUser = nullptr;
    QComboBox* cbType = nullptr;
    QLineEdit* edObject = nullptr;
    QComboBox* cbGranteUser = nullptr;
    QComboBox* cbGranteRole = nullptr;
    QListWidget* cblRights = nullptr;
    QCheckBox* cbWithout = nullptr;
    QCheckBox* cbAutoRefresh = nullptr;
    QTableWidget* sgGrante = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btDodaj = nullptr;
    QPushButton* btBrisi = nullptr;
    QPushButton* btZapri = nullptr;

private:
    void typeChanged();
    void changeRights(QPushButton* button);
    QString grantee() const;

    TfmMonitor& monitor_;
};
