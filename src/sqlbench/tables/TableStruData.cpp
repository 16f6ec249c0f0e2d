// The browser's Columns and D A T A pages and its selection list.
#include "CThemedDBGrid.h"
#include "DBControls.h"
#include "Dialogs.h"
#include "IGridUtils.h"
#include "IniFile.h"
#include "Main.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TableDataText.h"
#include "TableSelection.h"
#include "iKript.h"
#include "tableStru.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

const QString kLargeObjectTypes = QStringLiteral("CLOB,BLOB,LOB");
const QString kMarked = QStringLiteral("+");

enum ColumnCell
{
    cMark = 0,
    cName = 1,
    cType = 2,
};

// The type is searched for as a piece of the list. Every string contains the empty text, so
// without the first test a column with no type would count as a large object.
bool isLargeObject(const QString& type)
{
    return !type.isEmpty() && kLargeObjectTypes.contains(type);
}

} // namespace

// --- Columns page

void TfmTableStru::fillColumns(const QString& order)
{
    // Remembers which table the grid was filled for; tvSelectedClick compares it with
    // currTableName to avoid reading the same columns again.
    ctTabCol = currTableName;
    const QString suffix = linkSuffix();
    // Owner and table are bound as variables, but the link suffix and the sort column are part of
    // the statement's syntax and have to be put into its text. With Column_id the statement ends
    // in "order by tabCol.Column_id".
    quTabCol->SetSQL(
        {QStringLiteral("SELECT tabCol.* , tabCom.Comments FROM  ALL_TAB_COLUMNS%1 tabCol, "
                        "ALL_COL_COMMENTS%1 tabCom  where tabCol.owner=:upor and tabCol.table_name=:tabela "
                        "and tabCom.owner=tabCol.owner and tabCom.table_name=tabCol.table_name and "
                        "tabCom.column_name=tabCol.column_name order by tabCol.%2")
             .arg(suffix, order)});
    quTabCol->SetVariable(QStringLiteral("upor"), currOwner);
    quTabCol->SetVariable(QStringLiteral("tabela"), currTableName);
    quTabCol->Execute();
    const QString stored = storedColumns();
    sgColumns->setRowCount(0);
    for (int row = 0; !quTabCol->Eof(); quTabCol->Next(), ++row) {
        const QString name = quTabCol->FieldAsString(QStringLiteral("COLUMN_NAME"));
        const QString type = quTabCol->FieldAsString(QStringLiteral("DATA_TYPE"));
        const bool number = type == u"NUMBER";
        // The order of the cells is fixed by ColumnCell for the first three and by the header
        // labels of setLanguageTexts for all nine. A NUMBER(8,2) column shows 8 and 2 as length
        // and precision, other types show DATA_LENGTH and DATA_PRECISION.
        const QString cells[] = {
            stored.contains(name) ? kMarked : QStringLiteral(" "),
            name,
            type,
            quTabCol->FieldAsString(number ? QStringLiteral("DATA_PRECISION")
                                           : QStringLiteral("DATA_LENGTH")),
            quTabCol->FieldAsString(number ? QStringLiteral("DATA_SCALE") : QStringLiteral("DATA_PRECISION")),
            quTabCol->FieldAsString(QStringLiteral("NULLABLE")),
            quTabCol->FieldAsString(QStringLiteral("COMMENTS")),
            quTabCol->FieldAsString(QStringLiteral("COLUMN_ID")),
            quTabCol->FieldAsString(QStringLiteral("DATA_DEFAULT")),
        };
        sgColumns->insertRow(row);
        for (int column = 0; column < 9; ++column)
            sgColumns->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    quTabCol->Close();
}

// The columns text kept for the current table, empty when the selected entry is for another table
// or none is selected. As a side effect an owner named in the entry becomes currOwner, before the
// table names are compared.
QString TfmTableStru::storedColumns()
{
    QTreeWidgetItem* entry = TableSelection::selectedEntry(*tvSelected);
    if (!entry) return {};
    const TableSelection::Split split = TableSelection::split(entry->text(0));
    if (split.owner) currOwner = *split.owner;
    return split.table == currTableName ? TableSelection::childText(*entry, TableSelection::Columns)
                                        : QString();
}

// Like storedColumns, but returns the node so that its children can be written. It sets currOwner
// from the entry in the same way.
QTreeWidgetItem* TfmTableStru::entryOfCurrentTable()
{
    QTreeWidgetItem* entry = TableSelection::selectedEntry(*tvSelected);
    if (!entry) return nullptr;
    const TableSelection::Split split = TableSelection::split(entry->text(0));
    if (split.owner) currOwner = *split.owner;
    return split.table == currTableName ? entry : nullptr;
}

void TfmTableStru::toggleColumnMark(int row)
{
    QTableWidgetItem* mark = sgColumns->item(row, cMark);
    // The mark is a blank or a plus and not an empty text; fillColumns writes the same two values.
    if (mark) mark->setText(mark->text() == u" " ? kMarked : QStringLiteral(" "));
}

// The names come in row order, so the sort chosen for the grid also decides the order of the
// columns in the data select. Each row needs its mark and name cells, which fillColumns creates.
QStringList TfmTableStru::markedColumns() const
{
    QStringList names;
    for (int row = 0; row < sgColumns->rowCount(); ++row)
        if (sgColumns->item(row, cMark)->text() == kMarked) names << sgColumns->item(row, cName)->text();
    return names;
}

// Without any mark an empty text is stored, which dataSelect later reads as all columns.
void TfmTableStru::sgColumnsExit()
{
    if (QTreeWidgetItem* entry = entryOfCurrentTable())
        TableSelection::setChildText(*entry, TableSelection::Columns, markedColumns().join(u','));
}

// --- D A T A page

void TfmTableStru::fillData()
{
    btWhere->setDefault(false);
    btStru->setDefault(false);
    ctData = currTableName;
    const QString select =
        TableDataText::dataSelect(markedColumns(), currOwner, currTableName, cbDBLink->currentText());
    if (quData->SQL().value(0) != select) {
        quData->SetSQL({select});
        btWhereClick();
    }
    dbgData->setFocus();
    adjustDataColumns();
}

// Opens the data query with the filter from edFilter as the second line of its SQL, below the
// select that fillData has put there.
void TfmTableStru::btWhereClick()
{
    edFilter->setText(TableDataText::upperOutsideQuotes(edFilter->text()));
    bool largeObjects = false;
    for (int row = 0; row < sgColumns->rowCount(); ++row)
        largeObjects = largeObjects || isLargeObject(sgColumns->item(row, cType)->text());
    quData->Close();
    QStringList& sql = quData->SQL();
    if (sql.isEmpty()) return;
    if (sql.size() == 1)
        sql << edFilter->text();
    else
        sql[1] = edFilter->text();
    bool failed = false;
    // The error is caught here so that the filter is still stored and the second try below can
    // run.
    try {
        quData->Open();
    } catch (const std::exception& error) {
        failed = true;
        Dialogs::showMessage(
            QStringLiteral("SQL :\r\n%1\r\n\r\n%2\r\nLine : %3  Pos:%4")
                .arg(quData->SQL().join(QStringLiteral("\r\n")), QString::fromUtf8(error.what()))
                .arg(quData->ErrorLine())
                .arg(quData->ErrorPosition()));
    }
    // The filter goes into the entry even when the query failed, so the typed text is kept for
    // correction.
    if (QTreeWidgetItem* entry = entryOfCurrentTable())
        TableSelection::setChildText(*entry, TableSelection::Filter, edFilter->text());
    if (!failed || !largeObjects) return;
    // A link cannot select large objects: read every other column.
    for (int row = 0; row < sgColumns->rowCount(); ++row)
        if (!isLargeObject(sgColumns->item(row, cType)->text()))
            sgColumns->item(row, cMark)->setText(kMarked);
    // The new marks normally give a different select, so fillData calls btWhereClick once more. If
    // that fails too, the same rows are marked again, the select is equal to the one already set
    // and the repetition ends.
    fillData();
}

// An open cell memo is closed first and the click does nothing more. Otherwise the field goes into
// the filter, or, when filterWithTitle returns nothing, the memo opens on that field.
void TfmTableStru::dataTitleClick(const QString& field)
{
    if (!dbCelMemo->isHidden()) {
        dbCelMemo->hide();
        return;
    }
    if (const std::optional<QString> filter = TableDataText::filterWithTitle(edFilter->text(), field)) {
        edFilter->setText(*filter);
        return;
    }
    dbCelMemo->SetDataField(field);
    dbCelMemo->show();
}

void TfmTableStru::adjustDataColumns()
{
    if (quData->Active()) AdjustGridColumns(dbgData, 100, 33);
}

// --- selection list

void TfmTableStru::btSaveSelectedClick()
{
    win::IniFile ini(monitorIniPath());
    TableSelection::write(ini, TableSelection::entries(*tvSelected));
}

void TfmTableStru::spInsertClick()
{
    if (!quTables->Active() || quTables->IsEmpty()) return;
    const QString table = quTables->FieldByName(QStringLiteral("TABLE_NAME")).AsString();
    if (table.isEmpty()) return;
    // The empty column and filter texts stand for all columns and no filter. The owner is the one
    // in cbUser here, while dbgKoloneDblClick takes currOwner.
    TableSelection::add(*tvSelected, {table + u'.' + cbUser->currentText(), {}, {}});
    paSelected->show();
}

void TfmTableStru::dbgKoloneDblClick()
{
    if (!quColumns->Active() || quColumns->IsEmpty()) return;
    TableSelection::add(
        *tvSelected,
        {quColumns->FieldByName(QStringLiteral("TABLE_NAME")).AsString() + u'.' + currOwner, {}, {}});
    paSelected->show();
}

void TfmTableStru::spDeleteClick()
{
    TableSelection::removeSelected(*tvSelected);
}

void TfmTableStru::SpeedButton1Click()
{
    // isHidden tells whether the panel itself was hidden, whatever the state of its form, so the
    // switch also works while the form is not on screen.
    const bool show = paSelected->isHidden();
    paSelected->setVisible(show);
    if (fmMain) fmMain->CurrStructureSelected = show ? QStringLiteral("D") : QStringLiteral("N");
}

// The order matters: owner and table first, then the filter, then the column marks. The data page
// builds its select from the marks and its condition from edFilter, so both must be in place
// before pageDispatch.
void TfmTableStru::tvSelectedClick()
{
    QTreeWidgetItem* entry = TableSelection::selectedEntry(*tvSelected);
    if (!entry) return;
    const TableSelection::Split split = TableSelection::split(entry->text(0));
    if (split.owner) currOwner = *split.owner;
    showCurrentTable(split.table);
    edFilter->setText(TableSelection::childText(*entry, TableSelection::Filter));
    if (ctTabCol != currTableName) fillColumns(QStringLiteral("Column_id"));
    // The Columns page is already up to date after the line above and needs no dispatch.
    if (pcTable->currentWidget() != TabColumns) pageDispatch();
}
