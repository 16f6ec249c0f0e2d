#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TDBComboBox;
class TDBEdit;
class TDBMemo;
class TDBNavigator;
class TJobHeader;
class TOracleDataSet;
class TOracleQuery;

// The console of the table-length job (ZORV_DT_COUNT): its parameters, the job, and how
// the counted tables grew between two dates.
class TFmDolTabel : public QWidget
{
    Q_OBJECT

public:
    explicit TFmDolTabel(QWidget* parent = nullptr);

    void btStartClick();
    void btStopClick();
    void btJobRefreshClick();
    void btOsveziClick();
    void btExitClick();

    QTabWidget* pcDT = nullptr;
    TDBEdit* dbeOwners = nullptr;
    TDBComboBox* dbcDay = nullptr;
    TDBEdit* dbeTimeFrom = nullptr;
    TDBEdit* dbeTimeTo = nullptr;
    TDBEdit* dbeRecords = nullptr;
    TDBMemo* dbmViewTables = nullptr;
    TDBNavigator* onParam = nullptr;
    TJobHeader* paJob = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btStop = nullptr;
    QPushButton* btJobRefresh = nullptr;
    QTableWidget* sgRez = nullptr;
    QLineEdit* edDatumOD = nullptr;
    QLineEdit* edDatumDo = nullptr;
    QLineEdit* edTabela = nullptr;
    QLineEdit* edZapisov = nullptr;
    QPushButton* btOsvezi = nullptr;
    QPushButton* btExit = nullptr;

    TOracleDataSet* quParam = nullptr;
    TOracleQuery* quStart = nullptr;
    TOracleQuery* quStevec = nullptr;
    TOracleQuery* quVrednosti = nullptr;

private:
    QWidget* buildSetup();
    QWidget* buildOverview();
    QLayout* buildBottom();
    void SetLanguage();
    void resetGrid();

    QLabel* laSetup = nullptr;
    QLabel* laOwners = nullptr;
    QLabel* laDay = nullptr;
    QLabel* laFrom = nullptr;
    QLabel* laTo = nullptr;
    QLabel* laRecords = nullptr;

    bool p_jobIsRunning = false;
    QString nizStartGrant;
    QString nizStartError = QStringLiteral("Cannot start audit server !");
    QString nizKillMess = QStringLiteral("STOP THE JOB? ");
    QString nizKillUser = QStringLiteral("JOB CAN BE STOP ONLY BY USER, WHO CREATE IT !");
    QString nizStartJobYN = QStringLiteral("Starting Job?");
    QString nizJobExists = QStringLiteral("JOB %1 OF USER %2 ALREADY EXISTS !");
};
