#include "fmNastMast.h"

#include "fmRFS.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableWidget>

TfmNastMast::TfmNastMast(TfmRFS& rfs, QWidget* parent)
    : StructureEditor(rfs,
                      {"fmNastMast",
                       QStringLiteral("Nastavi strukturo prenosa za Master/Detail"),
                       {QStringLiteral("PR"), QStringLiteral("UPD"), QStringLiteral("Kolona"), QStringLiteral("Tip"),
                        QStringLiteral("Dol"), QStringLiteral("Dec")},
                       QStringLiteral("Strukture Master/Detail (*.mst)"),
                       QStringLiteral(".mst"),
                       true},
                      parent)
{
    connect(cbUpor, &QComboBox::currentTextChanged, this, [this](const QString& text) { trenUser = text; });
}

void TfmNastMast::FillColumnGrid()
{
    const QString numbered = QStringLiteral("SIFRA") + cbTabele->currentText().mid(2, 3);
    const QList<DictionaryColumn> columns = readColumns();
    sgCol->setRowCount(int(columns.size()));
    for (int row = 0; row < columns.size(); ++row) {
        const DictionaryColumn& column = columns[row];
        QString flag = transferFlag(column.name, false);
        if (column.name == numbered && column.type == u"NUMBER") flag = QStringLiteral(" ");
        const int length = proposedLength(column);
        setRow(row, {flag, flag, column.name, column.type, QString::number(length),
                     column.scale ? QString::number(*column.scale) : QString()});
    }
}

bool TfmNastMast::prepareText()
{
    const std::optional<QString> table = tableLine();
    if (!table) return false;
    QStringList text{*table, QStringLiteral("STRUKTURA")};
    QList<tipDBFStruktura> fields;
    const auto rows = transferRows();
    if (!rows) return false;
    for (const TransferRow& row : *rows) {
        text << QStringList{row.name, row.flag, row.type, row.length}.join(u',') + QStringLiteral(",,,,");
        fields << TfmRFS::prirediTipMst(row.name, row.type, row.lengthValue, row.decimalsValue);
    }
    meStr->setPlainText(text.join(u'\n'));
    prAStr = fields;
    return true;
}
