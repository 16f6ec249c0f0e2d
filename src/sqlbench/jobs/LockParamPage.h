#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class TOracleDataSet;
class TOracleQuery;
class TThemedDBGrid;
class TdmUsers;

// The locking console's page "Locking parameters": the locking mode of each application
// and user (a grid whose edits are kept until saved), the scalar locking parameters of
// ZARN.PR107PAR, and the instance parameter job_queue_processes.
class TLockParamPage : public QWidget
{
    Q_OBJECT

public:
    TLockParamPage(QWidget* parent, TdmUsers& users);

    // Reads the parameters into their controls and the locking modes into the grid.
    void LoadParams();
    void RefreshLockingGrid();
    void quLockingBeforePost();
    // The duration must be a whole number of at least 10 minutes; false (and the focus
    // back in the box) otherwise.
    bool edDurationTimeExit();
    void btSaveParamClick();
    void btChangeJobClick();
    void SetLanguage(bool slovenian);

    QComboBox* cbLockEnabled = nullptr;
    QComboBox* cbAlarmEnabled = nullptr;
    QComboBox* cbLockingMode = nullptr;
    QLineEdit* edDurationTime = nullptr;
    QLineEdit* edCleaningPeriod = nullptr;
    QLineEdit* edPreserveLocks = nullptr;
    QLineEdit* edJob = nullptr;
    QPushButton* btChangeJob = nullptr;
    QPushButton* btSaveParam = nullptr;
    TThemedDBGrid* dbgLocking = nullptr;

    TOracleQuery* quLoadParam = nullptr;
    TOracleQuery* quNrJobs = nullptr;
    TOracleDataSet* quLocking = nullptr;
    TOracleQuery* quSaveParamSpec = nullptr;
    TOracleQuery* quSaveParam = nullptr;
    TOracleQuery* quChangeJob = nullptr;

    // SIFRA107 of each locking-mode row posted since the last save, in posting order.
    QStringList FLockingModeParams;

private:
    void buildQueries();
    void buildLayout();
    QString LoadParam(const QString& attr);
    void SaveLockingModes();
    void SaveParam(const QString& attr, const QString& value);

    TdmUsers& users_;
};
