#pragma once

#include <QDialog>

class QTableWidget;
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

private:
    void fill(TXBase& table);
};
