#pragma once

#include "SistemTab.h"

class QPlainTextEdit;
class QSlider;
class QSortFilterProxyModel;
class QTableView;
class QTimer;
class DatasetModel;
class TOracleQuery;

// "Transakcije - seje" and "Transakcije - objekti": the open transactions per session or
// per locked object, sorted on the client by their age, read again on a timer while
// "Osveži" is checked; a row's statement and the kill of its session.
class TransactionTab : public SistemTab
{
    Q_OBJECT

public:
    enum Kind
    {
        Sessions,
        Objects,
    };

    TransactionTab(TfmSistem& sistem, Kind kind);

    void refresh() override;
    void leave() override;
    void hideStatement();

    void cbOsveziClick();
    void tbIntervalChange();
    void timerTick();
    // A click on a row shows the statement its session runs and stops the refresh.
    void rowClick(int row);
    void btPrekiniClick();

    // The dataset record of a row of the grid as the grid shows it (sorted).
    int recordOfRow(int row) const;

    TOracleDataSet* quTransactions = nullptr;
    DatasetModel* model = nullptr;
    QSortFilterProxyModel* sorted = nullptr;
    QTableView* dbgTransactions = nullptr;
    QPlainTextEdit* meStatement = nullptr;
    QCheckBox* cbOsvezi = nullptr;
    QSlider* tbInterval = nullptr;
    QPushButton* btOsvezi = nullptr;
    QPushButton* btPrekini = nullptr;
    QTimer* tiRefresh = nullptr;
    TOracleQuery* quCurrSQL = nullptr;

private:
    QString fieldText(int record, const QString& field) const;
};

// The text of a statement from its pieces in v$sqltext_with_newlines, joined by blanks.
QString statementText(TOracleQuery& pieces, double hashValue);
// The query of the statement pieces of a hash value (bind currSQL).
TOracleQuery* newStatementQuery(QObject* parent, TfmSistem& sistem, const char* name);
