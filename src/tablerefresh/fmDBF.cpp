#include "fmDBF.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "XBase1.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TfmDBF::TfmDBF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmDBF"));
    setWindowTitle(QStringLiteral("Pregled in popravljanje DBF-tabel"));
    resize(760, 460);
    dbgDBF = FormWidgets::named<QTableWidget>("dbgDBF", this);
    dbgDBF->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgDBF);
}

void TfmDBF::fill(TXBase& table)
{
    dbgDBF->clear();
    dbgDBF->setColumnCount(table.FieldCount());
    QStringList names;
    for (int f = 1; f <= table.FieldCount(); ++f) names << table.GetFieldName(f);
    dbgDBF->setHorizontalHeaderLabels(names);
    dbgDBF->setRowCount(int(table.RecordCount()));
    int row = 0;
    for (table.GotoBOF(); !table.Eof(); table.GotoNext(), ++row)
        for (int f = 1; f <= table.FieldCount(); ++f)
            dbgDBF->setItem(row, f - 1, new QTableWidgetItem(table.GetFieldByNumber(f)));
    dbgDBF->setRowCount(row);
}

void TfmDBF::showTable(TXBase& table)
{
    fill(table);
    Dialogs::execModal(*this);
}
