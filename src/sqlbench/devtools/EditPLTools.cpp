// The editor's tools panel: table structures, templates and the second file view.
#include "CThemedDBGrid.h"
#include "CodeEditor.h"
#include "Dialogs.h"
#include "EditPL.h"
#include "MainLink.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TextFile.h"
#include "ToolWindows.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

const QStringList kColumns = {
    QStringLiteral("select COLUMN_NAME, DATA_TYPE, DATA_LENGTH from ALL_TAB_COLUMNS"),
    QStringLiteral("where OWNER = :upor and TABLE_NAME = :tabela order by column_id"),
};

// The clipboard's text when it is short enough to stand before a column name.
QString clipboardPrefix()
{
    return fmMain ? fmMain->getClipboard() : QString();
}

// Opens a registered window of the table chosen in the structure tab modally.
void openTableWindow(const QString& className, const QVariantMap& fields)
{
    const std::unique_ptr<QWidget> window(ToolWindows::create(className, fields));
    if (!window) return;
    if (auto* dialog = qobject_cast<QDialog*>(window.get())) {
        Dialogs::execModal(*dialog);
        return;
    }
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    while (window->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

void TfmEditPL::createQueries()
{
    quDyn = MainLink::query(this, "quDyn", {});
    quUsers = MainLink::dataSet(this, "quUsers",
                                {QStringLiteral("SELECT USERNAME FROM ALL_USERS order by USERNAME")});
    quTables = MainLink::dataSet(
        this, "quTables",
        {QStringLiteral("select OWNER, TABLE_NAME from ALL_TABLES where OWNER = :UPOR order by TABLE_NAME")});
    quTables->DeclareVariable(QStringLiteral("UPOR"), otString);
    quTemplate = MainLink::dataSet(
        this, "quTemplate",
        {QStringLiteral("select * from zorv_util.zorv_pl_tpl where tpl_sifra like :template")});
    quTemplate->DeclareVariable(QStringLiteral("template"), otString);
}

// --- structure tab

void TfmEditPL::cbUsersExit()
{
    quTables->Close();
    quTables->SetVariable(QStringLiteral("UPOR"), cbUsers->currentText().toUpper());
    quTables->Open();
    cbTables->clear();
    for (quTables->First(); !quTables->Eof(); quTables->Next())
        cbTables->addItem(quTables->FieldByName(QStringLiteral("TABLE_NAME")).AsString());
    sgColumns->setRowCount(0);
}

void TfmEditPL::cbTablesCloseUp()
{
    fillColumns();
}

void TfmEditPL::fillColumns()
{
    sgColumns->setRowCount(0);
    if (cbTables->currentText().isEmpty()) return;
    TOracleQuery columns;
    columns.SetSession(MainLink::session());
    columns.SetSQL(kColumns);
    columns.DeclareVariable(QStringLiteral("upor"), otString);
    columns.DeclareVariable(QStringLiteral("tabela"), otString);
    columns.SetVariable(QStringLiteral("upor"), cbUsers->currentText().toUpper());
    columns.SetVariable(QStringLiteral("tabela"), cbTables->currentText());
    columns.Execute();
    for (; !columns.Eof(); columns.Next()) {
        const int row = sgColumns->rowCount();
        sgColumns->insertRow(row);
        for (int column = 0; column < 3; ++column)
            sgColumns->setItem(row, column, new QTableWidgetItem(columns.FieldAsString(column)));
    }
    sgColumns->resizeColumnsToContents();
    sgColumns->resizeRowsToContents();
}

void TfmEditPL::sgColumnsDblClick()
{
    const int row = sgColumns->currentRow();
    if (row < 0) return;
    mePLSQL->insertPlainText(clipboardPrefix() + sgColumns->item(row, 0)->text() + u',');
}

void TfmEditPL::spInsertClick()
{
    QStringList names;
    const QString prefix = clipboardPrefix();
    for (int row = 0; row < sgColumns->rowCount(); ++row)
        if (sgColumns->item(row, 0)->isSelected()) names << prefix + sgColumns->item(row, 0)->text();
    mePLSQL->insertPlainText(names.join(QStringLiteral(", ")));
}

void TfmEditPL::btTableConstructClick()
{
    if (cbTables->currentText().isEmpty()) throw std::runtime_error("No table is chosen.");
    openTableWindow(QStringLiteral("TfmTableContent"),
                    {{QStringLiteral("cUpor"), cbUsers->currentText().toUpper()},
                     {QStringLiteral("cTabela"), cbTables->currentText()}});
}

void TfmEditPL::btTableRefClick()
{
    if (cbTables->currentText().isEmpty()) throw std::runtime_error("No table is chosen.");
    openTableWindow(QStringLiteral("TfmRef"), {{QStringLiteral("currUser"), cbUsers->currentText().toUpper()},
                                               {QStringLiteral("currTable"), cbTables->currentText()}});
}

// --- template tab

void TfmEditPL::setTemplateState(bool browsing, bool updating)
{
    btNewTpl->setEnabled(browsing);
    btUpdateTpl->setEnabled(browsing);
    btFindTpl->setEnabled(browsing);
    btSaveTpl->setEnabled(!browsing);
    if (!browsing) btNewTpl->setEnabled(!updating);
    meTemplate->setEnabled(true);
}

void TfmEditPL::btFindTplClick()
{
    quTemplate->Close();
    quTemplate->SetVariable(QStringLiteral("template"), edTemplate->text() + u'%');
    quTemplate->Open();
    dbgTemplate->show();
}

void TfmEditPL::btNewTplClick()
{
    edTemplate->clear();
    edDesc->clear();
    dbgTemplate->hide();
    setTemplateState(false, false);
}

void TfmEditPL::btUpdateTplClick()
{
    dbgTemplate->hide();
    setTemplateState(false, true);
}

void TfmEditPL::btCancelTplClick()
{
    dbgTemplate->hide();
    setTemplateState(true, false);
    edTemplate->clear();
    edDesc->clear();
}

void TfmEditPL::btSaveTplClick()
{
    const bool inserting = btNewTpl->isEnabled();
    TOracleQuery quUpdate;
    quUpdate.SetSession(MainLink::session());
    quUpdate.SetSQLText(inserting
                            ? QStringLiteral("insert into zorv_util.zorv_pl_tpl (tpl_sifra,tpl_desc,tpl_cont)"
                                             " values(:sifra,:desc,:cont)")
                            : QStringLiteral("update zorv_util.zorv_pl_tpl set tpl_desc=:desc,tpl_cont=:cont "
                                             " where tpl_sifra=:sifra"));
    const std::pair<const char*, QString> values[] = {
        {"sifra", edTemplate->text()}, {"desc", edDesc->text()}, {"cont", meTemplate->toPlainText()}};
    for (const auto& [name, value] : values) {
        quUpdate.DeclareVariable(QString::fromLatin1(name), otString);
        quUpdate.SetVariable(QString::fromLatin1(name), value);
    }
    quUpdate.Execute();
    // A saved template is the window's own change: nothing else may roll it back.
    MainLink::session()->Commit();
    dbgTemplate->hide();
    setTemplateState(true, false);
}

void TfmEditPL::btCopyTplClick()
{
    if (fmMain) appendText(fmMain->prepareInsertTemplate(true, meTemplate->toPlainText()));
}

// --- file tab

bool TfmEditPL::OpenFile()
{
    const QString start = fmMain ? fmMain->TmpCurrentEditInitDir : QString();
    const QString path = Dialogs::getOpenFileName(this, QString(), start, QString());
    const std::optional<QString> text = path.isEmpty() ? std::nullopt : win::readTextFile(path);
    if (!text) {
        meCompare->clear();
        return false;
    }
    meCompare->setPlainText(*text);
    sbCompare->setText(nizFile + u' ' + path);
    return true;
}
