#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDBEdit;
class TDBMemo;
class TDBNavigator;
class TOracleDataSet;

// One descriptive record per installation of the business application in
// ZORV_UTIL.ZORV_INST: version, instance, files, init file, operating system, archiving and
// hints, on five pages over the shared navigator. The boxes are written only after the
// navigator's Edit or Insert; each posted change is committed.
class TfmInstUsers : public QWidget
{
    Q_OBJECT

public:
    explicit TfmInstUsers(QWidget* parent = nullptr);

    // Reopens the records whose description begins with the filter, unless the main
    // session has work to finish.
    void btRefreshClick();
    // The operating system page of a record being edited without a text gets the template.
    void pcInstChange();

    static const QString kOsTemplate;

    TOracleDataSet* quInst = nullptr;
    TDBNavigator* dbnInst = nullptr;
    QLineEdit* edFilter = nullptr;
    QPushButton* btRefresh = nullptr;
    TDBEdit* dbeDesc = nullptr;
    TDBEdit* dbeInstance = nullptr;
    TDBEdit* dbeVersion = nullptr;
    TDBEdit* dbeCurrent = nullptr;
    TDBEdit* dbeLast = nullptr;
    QTabWidget* pcInst = nullptr;
    QWidget* tsFiles = nullptr;
    QWidget* tsInit = nullptr;
    QWidget* tsOS = nullptr;
    QWidget* tsSave = nullptr;
    QWidget* tsHints = nullptr;
    TDBMemo* dbmFiles = nullptr;
    TDBMemo* dbmInit = nullptr;
    TDBMemo* dbmOS = nullptr;
    TDBMemo* dbmSave = nullptr;
    TDBMemo* dbmHints = nullptr;
    QLabel* laDesc = nullptr;
    QLabel* laInstance = nullptr;
    QLabel* laVersion = nullptr;
    QLabel* laCurrent = nullptr;
    QLabel* laLast = nullptr;

private:
    void buildLayout();
    void setLanguage();
    void open(const QString& filter);
};
