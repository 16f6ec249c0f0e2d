#pragma once

#include "MonitorWindows.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class TOracleDataSet;
class TThemedDBGrid;
class TfmMonitor;

// "Analiza tabel": tables by owner and name with their storage settings, optimizer
// statistics and the date these were gathered; estimates or deletes the statistics.
class TfmAnalyze : public QWidget, public IMonitorChild
{
    Q_OBJECT

public:
    explicit TfmAnalyze(TfmMonitor& monitor, QWidget* parent = nullptr);

    void FormActivate() override;
    void btRefreshClick();
    void btEstimateClick();
    void btDeleteClick();
    // The table-structure window for the current table, shown modally.
    void showTableContent();

    QLineEdit* edUpor = nullptr;
    QLineEdit* edTabela = nullptr;
    QPushButton* btRefresh = nullptr;
    QPushButton* btEstimate = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btIzhod = nullptr;
    QLabel* laProgress = nullptr;
    QLabel* laBlockSize = nullptr;
    QLabel* laLast = nullptr;
    TThemedDBGrid* dbgTabela = nullptr;
    TOracleDataSet* quTabela = nullptr;
    TOracleDataSet* quLastAnalyze = nullptr;

private:
    void readLastAnalyze();
    void runAnalyze(const QString& progress, const QString& action, const QString& hint);
    void showFields();

    TfmMonitor& monitor_;
    QList<QPair<QString, QLineEdit*>> fields_;
};
