#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
class QWidget;
class TXBase;

// The DBF viewer: the records of an open DBF file in a grid.
class TfmDBF : public QDialog
{
    Q_OBJECT

public:
    explicit TfmDBF(QWidget* parent = nullptr);

    // Shows the records of the open file modally.
    void showTable(TXBase& table);

    QTableWidget* dbgDBF = nullptr;
    // First, prior, next and last record of the grid.
    QWidget* dbnDBF = nullptr;
    QPushButton* btIzhod = nullptr;

private:
    void fill(TXBase& table);
    void moveTo(int row);
};
