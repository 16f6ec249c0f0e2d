#include "fmDBF.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "XBase1.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

TfmDBF::TfmDBF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmDBF"));
    setWindowTitle(QStringLiteral("Pregled in popravljanje DBF-tabel"));
    resize(760, 460);
    dbgDBF = FormWidgets::named<QTableWidget>("dbgDBF", this);
    dbgDBF->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbnDBF = FormWidgets::named<QWidget>("dbnDBF", this);
    auto* buttons = new QHBoxLayout(dbnDBF);
    buttons->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        const char* name;
        QStyle::StandardPixmap icon;
        QString hint;
        std::function<int()> row;
    } moves[] = {
        {"nbFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("Prvi zapis"), [] { return 0; }},
        {"nbPrior", QStyle::SP_MediaSeekBackward, QStringLiteral("Prejšnji zapis"),
         [this] { return dbgDBF->currentRow() - 1; }},
        {"nbNext", QStyle::SP_MediaSeekForward, QStringLiteral("Naslednji zapis"),
         [this] { return dbgDBF->currentRow() + 1; }},
        {"nbLast", QStyle::SP_MediaSkipForward, QStringLiteral("Zadnji zapis"), [this] { return dbgDBF->rowCount() - 1; }},
    };
    for (const auto& move : moves) {
        QToolButton* button = FormWidgets::toolButton(dbnDBF, move.name, move.icon, move.hint);
        connect(button, &QToolButton::clicked, this, [this, row = move.row] { moveTo(row()); });
        buttons->addWidget(button);
    }
    btIzhod = FormWidgets::named<QPushButton>("btIzhod", QStringLiteral("Izhod"), this);
    connect(btIzhod, &QPushButton::clicked, this, &QDialog::accept);
    // The grid fills the window above the navigator, with "Izhod" at the right.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(dbnDBF);
    bottom->addStretch();
    bottom->addWidget(btIzhod);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbgDBF);
    layout->addLayout(bottom);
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

void TfmDBF::moveTo(int row)
{
    if (dbgDBF->rowCount() == 0) return;
    dbgDBF->setCurrentCell(std::clamp(row, 0, dbgDBF->rowCount() - 1), std::max(dbgDBF->currentColumn(), 0));
}

void TfmDBF::showTable(TXBase& table)
{
    fill(table);
    Dialogs::execModal(*this);
}
