#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TDBEdit;
class TDBMemo;
class TDBNavigator;
class TJobHeader;
class TOracleDataSet;
class TOracleQuery;
class TThemedDBGrid;

// The console of the utility schema's monitor job (ZORV_UTIL.ZORV_MONITOR, every five
// minutes): its warnings, its tablespace limits and the job, the transactions and the
// long-running statements it recorded.
class TfmZorvMonitor : public QWidget
{
    Q_OBJECT

public:
    explicit TfmZorvMonitor(QWidget* parent = nullptr);

    void btJobRefreshClick();
    void btStartClick();
    void btStopClick();
    void btRFWarningsClick();
    void btRefreshTransClick();
    void btOsveziDQClick();
    void btKonecClick();

    QTabWidget* pcMonitor = nullptr;
    // Warnings
    TThemedDBGrid* dbgWarnings = nullptr;
    QComboBox* cbTip = nullptr;
    QLineEdit* edDatumOD = nullptr;
    QCheckBox* cbBrisani = nullptr;
    QPushButton* btRFWarnings = nullptr;
    // Setup
    TDBEdit* dbeTablespaces = nullptr;
    TDBEdit* dbeMalaMeja = nullptr;
    TDBEdit* dbeVelikaMeja = nullptr;
    TDBNavigator* onParam = nullptr;
    TJobHeader* paJob = nullptr;
    QPushButton* btStart = nullptr;
    QPushButton* btStop = nullptr;
    QPushButton* btJobRefresh = nullptr;
    // Transactions
    TThemedDBGrid* dbgTrans = nullptr;
    TDBMemo* meTables = nullptr;
    QPushButton* btRefreshTrans = nullptr;
    // Long statements
    TThemedDBGrid* dbgLongQU = nullptr;
    TDBMemo* meQU = nullptr;
    QButtonGroup* rgSort = nullptr;
    QLineEdit* edPogoj = nullptr;
    QPushButton* btOsveziDQ = nullptr;
    QPushButton* btKonec = nullptr;

    TOracleDataSet* quWarnings = nullptr;
    TOracleDataSet* quParam = nullptr;
    TOracleDataSet* quPTrans = nullptr;
    TOracleDataSet* quPLongQU = nullptr;
    TOracleQuery* quUra = nullptr;
    TOracleQuery* quStart = nullptr;

private:
    QWidget* buildWarnings();
    QWidget* buildSetup();
    QWidget* buildTransactions();
    QWidget* buildLongStatements();
    void FormActivate();
};
