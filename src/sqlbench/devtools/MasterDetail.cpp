#include "MasterDetail.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "MainLink.h"
#include "Paths.h"
#include "PendingWork.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TextFile.h"
#include "ToolWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

const QStringList kUsers = {QStringLiteral("select username from all_users order by username")};
const QStringList kTables = {QStringLiteral("select table_name from all_tables where owner = :upor order by 1")};
const QStringList kTabCol = {QStringLiteral("select column_name, data_type from all_tab_columns"),
                             QStringLiteral("where owner = :upor and table_name = :tabela order by column_id")};
const QStringList kPKFields = {
    QStringLiteral("select c.column_name, t.data_type from all_constraints k, all_cons_columns c, all_tab_columns t"),
    QStringLiteral("where k.owner = :upor and k.table_name = :tabela and k.constraint_type = 'P'"),
    QStringLiteral("  and c.owner = k.owner and c.constraint_name = k.constraint_name"),
    QStringLiteral("  and t.owner = c.owner and t.table_name = c.table_name and t.column_name = c.column_name"),
    QStringLiteral("order by c.position")};
const QStringList kPK = {
    QStringLiteral("select table_name from all_tab_columns where owner = :upor and column_name = :kolona order by 1")};
const QString kMdqFilter = QStringLiteral("Master/Detail FILES |*.mdq");

// The rows of a dictionary query with the given string variables.
std::vector<QStringList> dictionary(const QStringList& sql, const std::vector<std::pair<QString, QString>>& values)
{
    TOracleQuery query;
    query.SetSession(MainLink::session());
    query.SetSQL(sql);
    for (const auto& [name, value] : values) {
        query.DeclareVariable(name, otString);
        query.SetVariable(name, value);
    }
    query.Execute();
    std::vector<QStringList> rows;
    for (; !query.Eof(); query.Next()) {
        QStringList row;
        for (int field = 0; field < query.FieldCount(); ++field)
            row << query.FieldAsString(field);
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TfmMasterDetail::TfmMasterDetail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmMasterDetail"));
    for (size_t level = 0; level < quD.size(); ++level) {
        quD[level] = FormWidgets::named<TOracleDataSet>(QStringLiteral("quD%1").arg(level + 1).toLatin1().constData(), this);
        quD[level]->SetSession(MainLink::session());
    }
    buildLayout();
    connectHandlers();
    SetLanguage();
    SetTransactionButtons(false);
    for (const QStringList& row : dictionary(kUsers, {}))
        cbUser->addItem(row.first());
    OpenLevelDefinition(1);
    pages->setCurrentWidget(TabNull);
    if (fmMain && !fmMain->CurrentMDQInitDir.isEmpty() && !fmMain->CurrentMDQLast.isEmpty())
        FormWidgets::guarded(
            [this] { LoadMDQFile(win::joinPath(fmMain->CurrentMDQInitDir, fmMain->CurrentMDQLast)); });
}

// ------------------------------------------------------------------ definitions

void TfmMasterDetail::OpenLevelDefinition(int level)
{
    currAction = level;
    currWherePogoj.clear();
    pages->setCurrentWidget(tabMakeQuery);
    const bool detail = level > 1;
    laMaster->setVisible(detail);
    cbMaster->setVisible(detail);
    cbMaster->clear();
    if (detail)
        for (int earlier = 1; earlier < level; ++earlier)
            if (!definition(earlier).table.isEmpty()) cbMaster->addItem(definition(earlier).table);
    const MasterDetailText::LevelDefinition& stored = definition(level);
    cbUser->setEditText(stored.owner.isEmpty() && fmMain ? fmMain->connUser.toUpper() : stored.owner);
    // A new detail level hangs on the first table of the earlier levels.
    cbMaster->setEditText(stored.master.isEmpty() ? cbMaster->itemText(0) : stored.master);
    cbTabela->setEditText(stored.table);
    meMastQuery->setPlainText(stored.query);
    sgMastCol->setVisible(!stored.query.isEmpty());
    sgMastCol->setRowCount(0);
    if (!stored.table.isEmpty()) ShowTableColumns();
    if (detail && !cbMaster->currentText().isEmpty()) LinkToMaster();
}

void TfmMasterDetail::tbD2Click()
{
    if (quD[0]->Active()) OpenLevelDefinition(2);
}

void TfmMasterDetail::tbD3Click()
{
    if (quD[1]->Active()) OpenLevelDefinition(3);
}

void TfmMasterDetail::tbGridClick()
{
    pages->setCurrentWidget(tabGrid);
}

void TfmMasterDetail::cbTabelaEnter()
{
    if (currAction != 1) return;
    const QString text = cbTabela->currentText();
    const QSignalBlocker block(cbTabela);
    cbTabela->clear();
    for (const QStringList& row : dictionary(kTables, {{"upor", cbUser->currentText()}}))
        cbTabela->addItem(row.first());
    cbTabela->setEditText(text);
}

void TfmMasterDetail::BtKoloneClick()
{
    BuildColumnList(true);
    sgMastCol->show();
    BtKolone->setEnabled(false);
}

void TfmMasterDetail::ShowTableColumns()
{
    BuildColumnList(false);
}

void TfmMasterDetail::BuildColumnList(bool whole)
{
    const QString owner = cbUser->currentText();
    const QString table = cbTabela->currentText().toUpper();
    if (whole) meMastQuery->setPlainText(MasterDetailText::TableQuery(owner, table, currWherePogoj).join(u'\n'));
    currMastCol = QStringLiteral("*");
    const std::vector<QStringList> columns = dictionary(kTabCol, {{"upor", owner}, {"tabela", table}});
    sgMastCol->setRowCount(int(columns.size()));
    for (int row = 0; row < int(columns.size()); ++row)
        for (int column = 0; column < 2; ++column)
            sgMastCol->setItem(row, column, new QTableWidgetItem(columns[size_t(row)][column]));
}

void TfmMasterDetail::sgMastColClick(int row)
{
    QStringList lines = meMastQuery->toPlainText().split(u'\n');
    if (lines.size() < 2 || !sgMastCol->item(row, 0)) return;
    lines[1] = MasterDetailText::ToggleColumn(lines[1], sgMastCol->item(row, 0)->text());
    currMastCol = lines[1];
    meMastQuery->setPlainText(lines.join(u'\n'));
}

void TfmMasterDetail::LinkToMaster()
{
    TOracleDataSet* detail = current();
    detail->DeleteVariables();
    const int masterIndex = cbMaster->findText(cbMaster->currentText());
    if (masterIndex < 0) {
        Dialogs::showMessage(QStringLiteral("\"%1\" is no table of an earlier level.").arg(cbMaster->currentText()));
        detail->SetMaster(nullptr);
        return;
    }
    QStringList fields;
    QStringList condition;
    const auto keys =
        dictionary(kPKFields, {{"upor", cbUser->currentText()}, {"tabela", cbMaster->currentText().toUpper()}});
    for (const QStringList& key : keys) {
        detail->DeclareVariable(key[0], key[1] == u"INTEGER" ? otInteger : otString);
        fields << key[0];
        condition << key[0] + QStringLiteral("=:") + key[0];
    }
    detail->SetMaster(masterIndex == 0 ? quD[0] : quD[1]);
    detail->SetMasterFields(fields.join(u';'));
    detail->SetDetailFields({});
    currWherePogoj = QStringLiteral("WHERE ") + condition.join(QStringLiteral(" and "));
    if (!keys.empty()) {
        const QString text = cbTabela->currentText();
        const QSignalBlocker block(cbTabela);
        cbTabela->clear();
        for (const QStringList& row : dictionary(kPK, {{"upor", cbUser->currentText()}, {"kolona", keys.front()[0]}}))
            cbTabela->addItem(row.first());
        cbTabela->setEditText(text);
    }
}

void TfmMasterDetail::cbMasterExit()
{
    if (currAction > 1) LinkToMaster();
}

// ------------------------------------------------------------------ running levels

bool TfmMasterDetail::ExecuteLevel()
{
    btRefresh->setDefault(false);
    TOracleDataSet* dataSet = current();
    const QString text = meMastQuery->toPlainText();
    bool withVariables = false;
    if (currAction == 1) {
        for (size_t slot = 0; slot < laGet.size(); ++slot) {
            laGet[slot]->hide();
            edGet[slot]->hide();
            edGet[slot]->clear();
        }
        const MasterDetailText::Scan scan = MasterDetailText::ScanVariables(text);
        if (scan.problem == MasterDetailText::Scan::Problem::WrongLetter) {
            Dialogs::showMessage(nizErrVar);
            return false;
        }
        if (scan.problem == MasterDetailText::Scan::Problem::TooMany) {
            Dialogs::showMessage(QStringLiteral("At most %1 variables.").arg(MasterDetailText::kMaxVariables));
            return false;
        }
        dataSet->Close();
        dataSet->DeleteVariables();
        aQVariables = scan.variables;
        for (size_t slot = 0; slot < aQVariables.size(); ++slot) {
            const MasterDetailText::Variable& variable = aQVariables[slot];
            dataSet->DeclareVariable(variable.name, variable.integer ? otInteger : otString);
            dataSet->SetVariable(variable.name, variable.defaultValue());
            laGet[slot]->setText(variable.label());
            edGet[slot]->setText(variable.defaultValue());
            laGet[slot]->show();
            edGet[slot]->show();
        }
        withVariables = !aQVariables.empty();
        btRefresh->setDefault(withVariables);
    }
    dataSet->Close();
    dataSet->SetSQLText(text);
    const bool editable = text.contains(QStringLiteral("ROWID"), Qt::CaseInsensitive);
    dataSet->SetCachedUpdates(editable);
    dataSet->SetReadOnly(!editable);
    definition(currAction) = {cbUser->currentText(), currAction > 1 ? cbMaster->currentText() : QString(),
                              cbTabela->currentText().toUpper(), text};
    try {
        openLevel(currAction);
        pages->setCurrentWidget(tabGrid);
    } catch (const std::exception& error) {
        Dialogs::showException(error);
    }
    UpdateDetailPanels();
    if (currAction == 1) paBott->setVisible(withVariables);
    return withVariables;
}

void TfmMasterDetail::openLevel(int level)
{
    TOracleDataSet* dataSet = quD[size_t(level - 1)];
    dataSet->Open();
}

void TfmMasterDetail::btRefreshClick()
{
    quD[0]->Close();
    for (size_t slot = 0; slot < aQVariables.size(); ++slot)
        quD[0]->SetVariable(aQVariables[slot].name, edGet[slot]->text());
    quD[0]->Open();
}

void TfmMasterDetail::CloseLevel(int level)
{
    TOracleDataSet* dataSet = quD[size_t(level - 1)];
    dataSet->Close();
    dataSet->DeleteVariables();
    dataSet->SetMaster(nullptr);
    dataSet->SetMasterFields({});
    dataSet->SetDetailFields({});
    definition(level) = {};
    UpdateDetailPanels();
}

void TfmMasterDetail::tbCloseQueryClick()
{
    CloseLevel(currAction);
    pages->setCurrentWidget(tabGrid);
}

void TfmMasterDetail::UpdateDetailPanels()
{
    dbgD[1]->setVisible(quD[1]->Active());
    paD1Ost->setVisible(quD[1]->Active() || quD[2]->Active());
    paD2Ost->setVisible(quD[2]->Active());
    dbgD[2]->setVisible(quD[2]->Active());
}

void TfmMasterDetail::tbClearClick()
{
    currWherePogoj.clear();
    for (int level = 3; level >= 1; --level)
        CloseLevel(level);
    aQVariables.clear();
    for (TOracleDataSet* dataSet : quD)
        dataSet->SetSQLText({});
    pages->setCurrentWidget(TabNull);
}

// ------------------------------------------------------------------ files

void TfmMasterDetail::tbSaveClick()
{
    QString file = Dialogs::getSaveFileName(this, tbSave->toolTip(), fmMain ? fmMain->CurrentMDQInitDir : QString(),
                                            QStringLiteral("Master/Detail Files|*.mdq"));
    if (file.isEmpty()) return;
    if (win::fileNamePart(file).indexOf(u'.') < 0) file += QStringLiteral(".MDQ");
    if (fmMain) {
        fmMain->CurrentMDQInitDir = win::folderPart(file);
        fmMain->CurrentMDQLast = win::fileNamePart(file);
    }
    if (const QString problem = win::writeAnsiLines(file, MasterDetailText::FileLines(aQuerry)); !problem.isEmpty())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\"").arg(problem).toStdString());
}

void TfmMasterDetail::tbLoadClick()
{
    const QString file =
        Dialogs::getOpenFileName(this, tbLoad->toolTip(), fmMain ? fmMain->CurrentMDQInitDir : QString(), kMdqFilter);
    if (!file.isEmpty()) {
        if (!definition(1).owner.isEmpty()) tbClearClick();
        if (fmMain) {
            fmMain->CurrentMDQInitDir = win::folderPart(file);
            fmMain->CurrentMDQLast = win::fileNamePart(file);
        }
        paBott->hide();
        QCoreApplication::processEvents();
        LoadMDQFile(file);
    }
    pages->setCurrentWidget(tabGrid);
}

void TfmMasterDetail::LoadMDQFile(const QString& file)
{
    const std::optional<QString> text = win::readTextFile(file);
    if (!text) throw std::runtime_error(QStringLiteral("Cannot open file \"%1\"").arg(file).toStdString());
    QString lines = *text;
    lines.remove(u'\r');
    const auto levels = MasterDetailText::ReadFile(lines.split(u'\n'));
    if (!levels) throw std::runtime_error(QStringLiteral("\"%1\" holds no three levels").arg(file).toStdString());
    aQuerry = *levels;
    ApplyLoadedDefinitions();
}

void TfmMasterDetail::ApplyLoadedDefinitions()
{
    cbMaster->clear();
    bool withVariables = false;
    const MasterDetailText::Definitions loaded = aQuerry;
    for (int level = 1; level <= 3; ++level) {
        const MasterDetailText::LevelDefinition& stored = loaded[size_t(level - 1)];
        if (stored.owner.isEmpty() || stored.query.isEmpty()) continue;
        SelectLevel(level);
        cbUser->setEditText(stored.owner);
        cbTabela->setEditText(stored.table);
        meMastQuery->setPlainText(stored.query);
        cbMaster->addItem(stored.table);
        const qsizetype where = stored.query.indexOf(QStringLiteral("WHERE"), 0, Qt::CaseInsensitive);
        currWherePogoj = where < 0 ? QString() : stored.query.mid(where, 5000);
        if (level > 1) {
            cbMaster->setEditText(stored.master);
            cbMasterExit();
        }
        ShowTableColumns();
        if (level == 1) {
            withVariables = ExecuteLevel();
        } else {
            ExecuteLevel();
        }
    }
    SelectLevel(1);
    paBott->setVisible(withVariables);
}

// ------------------------------------------------------------------ transactions and closing

void TfmMasterDetail::SetTransactionButtons(bool enabled)
{
    spCommit->setEnabled(enabled);
    spRollback->setEnabled(enabled);
}

void TfmMasterDetail::spCommitClick()
{
    for (TOracleDataSet* dataSet : quD)
        if (dataSet->State() == dsEdit || dataSet->State() == dsInsert) dataSet->Post();
    PendingWork::commit(*MainLink::session(), {quD[0], quD[1], quD[2]});
    SetTransactionButtons(false);
}

void TfmMasterDetail::spRollbackClick()
{
    PendingWork::rollback(MainLink::session(), {quD[0], quD[1], quD[2]});
    SetTransactionButtons(false);
}

void TfmMasterDetail::spLiveClick()
{
    if (fmMain) meMastQuery->setPlainText(fmMain->postaviLiveQuery(meMastQuery->toPlainText()));
}

void TfmMasterDetail::closeEvent(QCloseEvent* event)
{
    for (TOracleDataSet* dataSet : quD) {
        if (dataSet->State() != dsEdit && dataSet->State() != dsInsert) continue;
        try {
            dataSet->Post();
        } catch (const std::exception&) {
            dataSet->Cancel();
        }
    }
    if (spCommit->isEnabled() || PendingWork::pending(MainLink::session(), {quD[0], quD[1], quD[2]}))
        PendingWork::settleOnClose(MainLink::session(), {quD[0], quD[1], quD[2]}, nizCommit);
    event->accept();
}

void registerMasterDetailWindow()
{
    ToolWindows::registerWindow(QStringLiteral("TfmMasterDetail"), [](const QVariantMap&) { return new TfmMasterDetail; });
}
