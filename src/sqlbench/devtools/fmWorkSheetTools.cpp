// The worksheet's text tools: select builder, routine calls, conversions, macros, help.
#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "Main.h"
#include "CodeEditor.h"
#include "ReturnKey.h"
#include "StatementBuilders.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TextConversions.h"
#include "fmWorkSheet.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

const QStringList kTables = {QStringLiteral("SELECT owner,table_name,tablespace_name FROM  ALL_TABLES"),
                             QStringLiteral("WHERE OWNER like :upor AND"),
                             QStringLiteral("              TABLE_NAME like :tabela"),
                             QStringLiteral(" order by owner,table_name")};

const QStringList kTableColumns = {QStringLiteral("SELECT *  FROM  ALL_TAB_COLUMNS"),
                                   QStringLiteral("WHERE OWNER=:upor AND"),
                                   QStringLiteral("              TABLE_NAME= :tabela "),
                                   QStringLiteral("order by column_id")};

const QStringList kRoutines = {QStringLiteral("select owner,object_type,object_name,timestamp from all_objects"),
                               QStringLiteral("where owner like :upor  and object_name like :objekt and "),
                               QStringLiteral(" object_type in ('PROCEDURE','FUNCTION')"),
                               QStringLiteral("order by object_type,object_name")};

const QStringList kPackageRoutines = {QStringLiteral("select owner,package_name,object_name from all_arguments"),
                                      QStringLiteral("where package_name is not null and"),
                                      QStringLiteral("          owner like :upor  and object_name like :objekt "),
                                      QStringLiteral("group by owner,package_name,object_name"),
                                      QStringLiteral("order by owner,package_name,object_name")};

const QStringList kArguments = {
    QStringLiteral("select argument_name,data_type,default_value,in_out from all_arguments "),
    QStringLiteral("where object_name=:objekt and owner=:upor and "),
    QStringLiteral("   (:pack='A' or package_name=:pack)"), QStringLiteral("order by position")};

void bindStrings(TOracleQuery& query, std::initializer_list<std::pair<const char*, QString>> values)
{
    for (const auto& [name, value] : values) {
        query.DeclareVariable(QString::fromLatin1(name), otString);
        query.SetVariable(QString::fromLatin1(name), value);
    }
}

QString cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void setCell(QTableWidget* grid, int row, int column, const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    grid->setItem(row, column, item);
}

// Grid rows after the title row: the string grids keep their titles in the header.
enum ColumnGrid
{
    colShow,
    colName,
    colType,
    colLen,
    colPrec,
    colScale,
    colNull,
    colDefault,
    colFilter
};
enum ParamGrid
{
    parName,
    parType,
    parInOut,
    parValue
};

} // namespace

// ---------------------------------------------------------------- select builder

void TfmWorkSheet::PrepareSelectStatement1Click()
{
    showPage(tabTabela);
}

void TfmWorkSheet::cbTabelaEnter()
{
    const QString filter = edFilterTabela->text().toUpper();
    quTables->SetSQL(kTables);
    bindStrings(*quTables, {{"upor", edUserTabela->text().toUpper()},
                            {"tabela", filter.isEmpty() ? QStringLiteral("%") : filter + u'%'}});
    quTables->Execute();
    QStringList names;
    for (; !quTables->Eof(); quTables->Next())
        names << quTables->FieldAsString(QStringLiteral("table_name"));
    quTables->Close();
    const QString typed = cbTabela->currentText();
    const QSignalBlocker quiet(cbTabela);
    cbTabela->clear();
    cbTabela->addItems(names);
    cbTabela->setEditText(typed);
}

void TfmWorkSheet::cbTabelaChange()
{
    quTabCol->SetSQL(kTableColumns);
    bindStrings(*quTabCol, {{"upor", edUserTabela->text().toUpper()}, {"tabela", cbTabela->currentText().toUpper()}});
    quTabCol->Execute();
    sgColumns->setRowCount(0);
    for (int row = 0; !quTabCol->Eof(); quTabCol->Next(), ++row) {
        sgColumns->insertRow(row);
        setCell(sgColumns, row, colShow, QStringLiteral(" "), false);
        const std::pair<int, const char*> fields[] = {{colName, "COLUMN_NAME"},     {colType, "DATA_TYPE"},
                                                      {colLen, "DATA_LENGTH"},      {colPrec, "DATA_PRECISION"},
                                                      {colScale, "DATA_SCALE"},     {colNull, "NULLABLE"},
                                                      {colDefault, "DATA_DEFAULT"}};
        for (const auto& [column, name] : fields)
            setCell(sgColumns, row, column, quTabCol->FieldAsString(QString::fromLatin1(name)), false);
        setCell(sgColumns, row, colFilter, QString(), true);
    }
    quTabCol->Close();
    sgColumns->setVisible(sgColumns->rowCount() > 0);
    sgColumns->resizeColumnsToContents();
}

void TfmWorkSheet::btStavekClick()
{
    std::vector<StatementBuilders::ColumnChoice> columns;
    for (int row = 0; row < sgColumns->rowCount(); ++row)
        columns.push_back({cell(sgColumns, row, colShow) == u"+", cell(sgColumns, row, colName),
                           cell(sgColumns, row, colType), cell(sgColumns, row, colFilter)});
    const QStringList lines = StatementBuilders::SelectStatement(edUserTabela->text(), cbTabela->currentText(),
                                                                 columns, cbLive->isChecked());
    meWork->setPlainText(lines.join(u'\n'));
}

// ---------------------------------------------------------------- routine calls

void TfmWorkSheet::ExecuteFunction1Click()
{
    if (firstTimeFunc) {
        edUser->setText(fmMain->currOwner.toUpper());
        btRefreshClick();
        firstTimeFunc = false;
    }
    ReturnKey::setDefaultButton(*this, btRefresh);
    showPage(tabProcFunc);
}

void TfmWorkSheet::btRefreshClick()
{
    for (QTreeWidgetItem* root : {tnProc, tnFunc, tnPck})
        qDeleteAll(root->takeChildren());
    const QString owner = edUser->text() + u'%';
    const QString name = edFilter->text() + u'%';

    quObjekti->SetSQL(kRoutines);
    bindStrings(*quObjekti, {{"upor", owner}, {"objekt", name}});
    quObjekti->Execute();
    for (; !quObjekti->Eof(); quObjekti->Next()) {
        QTreeWidgetItem* root =
            quObjekti->FieldAsString(QStringLiteral("object_type")) == u"PROCEDURE" ? tnProc : tnFunc;
        new QTreeWidgetItem(root, {quObjekti->FieldAsString(QStringLiteral("owner")).toLower() + u'.' +
                                   quObjekti->FieldAsString(QStringLiteral("object_name"))});
    }
    quObjekti->Close();

    quPackages->SetSQL(kPackageRoutines);
    bindStrings(*quPackages, {{"upor", owner}, {"objekt", name}});
    quPackages->Execute();
    QTreeWidgetItem* package = nullptr;
    for (; !quPackages->Eof(); quPackages->Next()) {
        const QString text = quPackages->FieldAsString(QStringLiteral("owner")).toLower() + u'.' +
                             quPackages->FieldAsString(QStringLiteral("package_name")).toUpper();
        if (!package || package->text(0) != text) package = new QTreeWidgetItem(tnPck, {text});
        new QTreeWidgetItem(package, {quPackages->FieldAsString(QStringLiteral("object_name"))});
    }
    quPackages->Close();
}

void TfmWorkSheet::tvSQLClick()
{
    const QTreeWidgetItem* node = tvSQL->currentItem();
    sgParams->setRowCount(0);
    if (!node || !node->parent()) {
        sgParams->hide();
        return;
    }
    QString owner;
    QString routine;
    QString package = QStringLiteral("A");
    if (node->parent()->parent()) {
        const QString parent = node->parent()->text(0);
        owner = parent.section(u'.', 0, 0).toUpper();
        package = parent.section(u'.', 1);
        routine = node->text(0).toUpper();
    } else {
        const QString text = node->text(0).toUpper();
        if (!text.contains(u'.')) {
            sgParams->hide();
            return;
        }
        owner = text.section(u'.', 0, 0);
        routine = text.section(u'.', 1);
    }
    quInOut->SetSQL(kArguments);
    bindStrings(*quInOut, {{"upor", owner}, {"objekt", routine}, {"pack", package}});
    quInOut->Execute();
    for (; !quInOut->Eof(); quInOut->Next()) {
        const QString name = quInOut->FieldAsString(QStringLiteral("argument_name"));
        const QString inOut = quInOut->FieldAsString(QStringLiteral("in_out"));
        // A nameless IN row only says that the routine has no parameters.
        if (name.isEmpty() && inOut == u"IN") continue;
        const int row = sgParams->rowCount();
        sgParams->insertRow(row);
        setCell(sgParams, row, parName, name, false);
        setCell(sgParams, row, parType, quInOut->FieldAsString(QStringLiteral("data_type")).toLower(), false);
        setCell(sgParams, row, parInOut, inOut, false);
        setCell(sgParams, row, parValue, QString(), true);
    }
    quInOut->Close();
    sgParams->setVisible(sgParams->rowCount() > 0);
}

void TfmWorkSheet::btInsertClick()
{
    const QTreeWidgetItem* node = tvSQL->currentItem();
    if (!node || !node->parent()) return;
    meWork->clear();
    const QString name = node->parent()->parent() ? node->parent()->text(0) + u'.' + node->text(0) : node->text(0);
    std::vector<StatementBuilders::Parameter> parameters;
    for (int row = 0; row < sgParams->rowCount(); ++row)
        parameters.push_back({cell(sgParams, row, parName), cell(sgParams, row, parType),
                              cell(sgParams, row, parInOut), cell(sgParams, row, parValue)});
    InsertMacroText(false, StatementBuilders::CallTemplate(name, !sgParams->isHidden(), parameters, fmMain->p_newLine));
}

// ---------------------------------------------------------------- conversions

void TfmWorkSheet::CovertDelphiString1Click()
{
    const std::optional<QStringList> lines = TextConversions::SourceStringLines(meWork->toPlainText());
    if (!lines) {
        Dialogs::showMessage(nizErrStr);
        return;
    }
    meWork->setPlainText(lines->join(u'\n'));
}

void TfmWorkSheet::spConvertToAsciiClick()
{
    if (!quDynWork->Active()) return;
    QStringList labels;
    for (int i = 0; i < quDynWork->FieldCount(); ++i)
        labels << quDynWork->Fields(i).DisplayLabel();
    std::vector<QStringList> rows;
    {
        quDynWork->DisableControls();
        const auto enable = qScopeGuard([this] { quDynWork->EnableControls(); });
        quDynWork->First();
        while (!quDynWork->IsEmpty()) {
            QStringList values;
            for (int i = 0; i < quDynWork->FieldCount(); ++i) {
                const TField& field = quDynWork->Fields(i);
                values << (field.DataType() == ftBlob ? field.DisplayText() : field.AsString());
            }
            rows.push_back(values);
            quDynWork->Next();
            if (quDynWork->Eof()) break;
        }
    }
    for (const QString& line : TextConversions::ResultLines(labels, rows, fmMain->pretvoriDescriptor()))
        meRespSQL->appendPlainText(line);
    showPage(TabRespSQL);
}

void TfmWorkSheet::btLiveClick()
{
    meWork->setPlainText(fmMain->postaviLiveQuery(meWork->toPlainText()));
}

void TfmWorkSheet::LargeRBONLINEClick()
{
    fmMain->mmActivateLargeRBClick();
    LargeRBONLINE->setChecked(fmMain->mmActivateLargeRB->isChecked());
}

// ---------------------------------------------------------------- editor keys and macros

void TfmWorkSheet::meWorkKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != Qt::ControlModifier) return;
    if (key == Qt::Key_D) meWork->clear();
    if (key == Qt::Key_T)
        meWork->setPlainText(QStringLiteral("SET TRANSACTION USE ROLLBACK SEGMENT ") + fmMain->currLargeRBName);
}

void TfmWorkSheet::pmWorkMacrosClick(QAction* item)
{
    const int index = pmWorkMacros->actions().indexOf(item);
    if (index >= 0 && index < fmMain->stMacro.size())
        InsertMacroText(true, fmMain->brezNL(fmMain->stMacro[index]));
}

void TfmWorkSheet::Help1Click()
{
    showPage(TabHelp);
}
