#pragma once

#include "SistemTab.h"

class QSlider;
class QTableWidget;
class QTimer;
class TOracleQuery;

// The rows of a result of ZORV_UTIL.SHOWLOCK: rows end with "##", their cells are
// separated by "#*" (the last needs none) and lose their trailing blanks; text after the
// last "##" is no row.
QList<QStringList> showLockRows(const QString& result);

// "Zaklenjeno": the lock waits (or every lock held) as SHOWLOCK reports them, the locked
// row and the waiting statement of a row, and the kill of its session.
class LockTab : public SistemTab
{
    Q_OBJECT

public:
    explicit LockTab(TfmSistem& sistem);

    void refresh() override;
    void leave() override;
    void writeTitles();

    void showLocks();
    void cbOsveziClick();
    void tbIntervalChange();
    void tiLockTimer();
    void sgLockClick(int row);
    void btPrekiniClick();

    // The columns of the lock grid.
    enum Column
    {
        User,
        Table,
        Conn,
        Seconds,
        RowId,
        Owner,
        SqlTextId,
        Serial,
        ColumnCount,
    };

    QTableWidget* sgLock = nullptr;
    QWidget* paDetail = nullptr;
    TOracleDataSet* quShowLock = nullptr;
    TOracleDataSet* quCurrSQL = nullptr;
    TOracleQuery* quLocks = nullptr;
    QCheckBox* cbOsvezi = nullptr;
    QCheckBox* cbSamoCakajoci = nullptr;
    QSlider* tbLock = nullptr;
    QPushButton* btOsvezi = nullptr;
    QPushButton* btPrekini = nullptr;
    QTimer* tiLock = nullptr;

private:
    QString cell(int row, Column column) const;
};
