#include "Analyze.h"

#include "BorrowedWindows.h"
#include "ColumnFitting.h"
#include "CThemedDBGrid.h"
#include "DdlNames.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "MonitorForms.h"
#include "MonitorQueries.h"
#include "ReturnKey.h"
#include "SistemTab.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "fmMonitor.h"
#include "monTableContent.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using FormWidgets::named;

TfmAnalyze::TfmAnalyze(TfmMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor)
{
    setObjectName(QStringLiteral("fmAnalyze"));
    setWindowTitle(QStringLiteral("Analiza tabel"));
    quTabela =
        MonitorForms::dataset(this, monitor, "quTabela",
                              {QStringLiteral("select * from dba_tables"),
                               QStringLiteral("where ((:upor = '*' )or (owner like :upor ) )"),
                               QStringLiteral("  and   ((:tabela = '*' ) or (table_name like :tabela))")});
    quTabela->DeclareVariable(QStringLiteral("upor"), otString);
    quTabela->DeclareVariable(QStringLiteral("tabela"), otString);
    quLastAnalyze =
        MonitorForms::dataset(this, monitor, "quLastAnalyze",
                              {QStringLiteral("select max(last_analyzed) last from dba_tab_columns"),
                               QStringLiteral("  where owner=:owner and table_name=:table_name")});
    quLastAnalyze->DeclareVariable(QStringLiteral("owner"), otString);
    quLastAnalyze->DeclareVariable(QStringLiteral("table_name"), otString);

    edUpor = FormWidgets::upperEdit(this, "edUpor");
    edTabela = FormWidgets::upperEdit(this, "edTabela");
    btRefresh =
        new QPushButton(QApplication::style()->standardIcon(QStyle::SP_BrowserReload), QString(), this);
    btRefresh->setObjectName(QStringLiteral("btRefresh"));
    ReturnKey::setDefaultButton(*this, btRefresh);
    btEstimate = FormWidgets::pushButton(this, "btEstimate", QStringLiteral("Izvedi statistike"));
    btDelete = FormWidgets::pushButton(this, "btDelete", QStringLiteral("Briši Statistike"));
    btIzhod = FormWidgets::pushButton(this, "btIzhod", QStringLiteral("Izhod"));
    laProgress = FormWidgets::label(this, "laProgress", {});
    laBlockSize = FormWidgets::label(this, "laBlockSize", {});
    laLast = FormWidgets::label(this, "laLast", {});
    dbgTabela = NewDBGrid(this);
    dbgTabela->setObjectName(QStringLiteral("dbgTabela"));
    dbgTabela->SetDataSet(quTabela);
    FitColumnsWhenOpened(dbgTabela);
    dbgTabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTabela->setToolTip(QStringLiteral("Dvojni klik: struktura tabele"));

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Lastnik:"), this));
    filters->addWidget(edUpor);
    filters->addWidget(new QLabel(QStringLiteral("Tabela:"), this));
    filters->addWidget(edTabela);
    filters->addWidget(btRefresh);
    auto* left = new QVBoxLayout;
    left->addLayout(filters);
    left->addWidget(dbgTabela, 1);

    const std::pair<const char*, const char*> storage[] = {
        {"Tablespace:", "TABLESPACE_NAME"}, {"Cluster:", "CLUSTER_NAME"},
        {"Pct Free:", "PCT_FREE"},          {"Pct Used:", "PCT_USED"},
        {"Pct incr:", "PCT_INCREASE"},      {"Init.Extent:", "INITIAL_EXTENT"},
        {"Next Extent:", "NEXT_EXTENT"},    {"Min Extents:", "MIN_EXTENTS"},
        {"Max Extents:", "MAX_EXTENTS"}};
    const std::pair<const char*, const char*> statistics[] = {
        {"Blocks:", "BLOCKS"},       {"Empty Blocks:", "EMPTY_BLOCKS"}, {"Avg.Row Len:", "AVG_ROW_LEN"},
        {"Chain Cnt:", "CHAIN_CNT"}, {"Nr.Rows:", "NUM_ROWS"},          {"Avg.Space:", "AVG_SPACE"}};
    auto group = [this](const QString& title, const auto& rows) {
        auto* box = new QGroupBox(title, this);
        auto* form = new QFormLayout(box);
        for (const auto& [caption, field] : rows) {
            QLineEdit* edit = MonitorForms::shownValue(box, field);
            form->addRow(QString::fromLatin1(caption), edit);
            fields_.append({QString::fromLatin1(field), edit});
        }
        return box;
    };
    auto* right = new QVBoxLayout;
    right->addWidget(group(QStringLiteral("Storage"), storage));
    QGroupBox* stats = group(QStringLiteral("Statistika"), statistics);
    static_cast<QFormLayout*>(stats->layout())->addRow(QStringLiteral("Datum nastanka statistike:"), laLast);
    right->addWidget(stats);
    right->addWidget(laBlockSize);
    right->addWidget(laProgress);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btEstimate);
    buttons->addWidget(btDelete);
    buttons->addStretch();
    buttons->addWidget(btIzhod);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    resize(900, 560);

    FormWidgets::onClick(btRefresh, this, &TfmAnalyze::btRefreshClick);
    FormWidgets::onClick(btEstimate, this, &TfmAnalyze::btEstimateClick);
    FormWidgets::onClick(btDelete, this, &TfmAnalyze::btDeleteClick);
    connect(btIzhod, &QPushButton::clicked, this, [this] { FormWidgets::closeToolWindow(*this); });
    connect(quTabela, &TOracleDataSet::CurrentChanged, this, [this] {
        FormWidgets::guarded([this] {
            showFields();
            readLastAnalyze();
        });
    });
    connect(dbgTabela, &QAbstractItemView::doubleClicked, this,
            [this] { FormWidgets::guarded([this] { showTableContent(); }); });

    laProgress->clear();
    laBlockSize->setText(
        QStringLiteral("Dolžina bloka: ") +
        MonitorQueries::firstRow(monitor, QStringLiteral("select name Name,Value from v$parameter\n"
                                                         "where name='db_block_size'"))
            .value(QStringLiteral("VALUE")));
}

void TfmAnalyze::FormActivate()
{
    quTabela->SetDebug(monitor_.debugFlag);
    quLastAnalyze->SetDebug(monitor_.debugFlag);
}

void TfmAnalyze::btRefreshClick()
{
    auto pattern = [](const QLineEdit* box) {
        return box->text().isEmpty() ? QStringLiteral("*") : box->text() + u'%';
    };
    quTabela->Close();
    quTabela->SetVariable(QStringLiteral("upor"), pattern(edUpor));
    quTabela->SetVariable(QStringLiteral("tabela"), pattern(edTabela));
    quTabela->Open();
    for (int column = 0; column < quTabela->FieldCount(); ++column) {
        const QString name = quTabela->Fields(column).FieldName();
        dbgTabela->setColumnHidden(column, name != u"TABLE_NAME" && name != u"OWNER");
    }
    const int tableColumn = quTabela->FieldByName(QStringLiteral("TABLE_NAME")).Index();
    const int ownerColumn = quTabela->FieldByName(QStringLiteral("OWNER")).Index();
    dbgTabela->setColumnWidth(tableColumn, 150);
    dbgTabela->setColumnWidth(ownerColumn, 110);
    // The name first, as the list is read.
    dbgTabela->horizontalHeader()->moveSection(dbgTabela->horizontalHeader()->visualIndex(tableColumn), 0);
    showFields();
    readLastAnalyze();
}

void TfmAnalyze::showFields()
{
    const bool current = quTabela->Active() && !quTabela->IsEmpty();
    for (const auto& [field, edit] : fields_)
        edit->setText(current ? quTabela->FieldByName(field).AsString() : QString());
}

void TfmAnalyze::readLastAnalyze()
{
    quLastAnalyze->Close();
    laLast->clear();
    if (!quTabela->Active() || quTabela->IsEmpty()) return;
    quLastAnalyze->SetVariable(QStringLiteral("owner"),
                               quTabela->FieldByName(QStringLiteral("OWNER")).AsString());
    quLastAnalyze->SetVariable(QStringLiteral("table_name"),
                               quTabela->FieldByName(QStringLiteral("TABLE_NAME")).AsString());
    quLastAnalyze->Open();
    if (!quLastAnalyze->IsEmpty())
        laLast->setText(quLastAnalyze->FieldByName(QStringLiteral("LAST")).AsString());
}

void TfmAnalyze::runAnalyze(const QString& progress, const QString& action, const QString& hint)
{
    if (!quTabela->Active() || quTabela->IsEmpty()) return;
    laProgress->setText(progress);
    laProgress->repaint();
    const QString statement =
        QStringLiteral("ANALYZE TABLE ") +
        DdlNames::dictionaryName(quTabela->FieldByName(QStringLiteral("OWNER")).AsString()) + u'.' +
        DdlNames::dictionaryName(quTabela->FieldByName(QStringLiteral("TABLE_NAME")).AsString()) + action;
    try {
        TOracleQuery query;
        query.SetSession(monitor_.osOracle);
        query.SetDebug(monitor_.debugFlag);
        query.SetSQLText(statement);
        query.Execute();
    } catch (const std::exception&) {
        Dialogs::showMessage(QStringLiteral("SQL NAPAKA:") + statement + QStringLiteral("\r\n") + hint);
    }
    laProgress->clear();
    btRefreshClick();
}

void TfmAnalyze::btEstimateClick()
{
    runAnalyze(QStringLiteral("ANALIZA TABEL"), QStringLiteral(" ESTIMATE STATISTICS"),
               QStringLiteral("NIMATE PRAVICE ZA IZVAJANJE STATISTIK"));
}

void TfmAnalyze::btDeleteClick()
{
    runAnalyze(QStringLiteral("DELETING STATISTICS IN PROGRESS"), QStringLiteral(" DELETE STATISTICS"),
               QStringLiteral("NIMATE PRAVICE ZA BRISANJE STATISTIK"));
}

void TfmAnalyze::showTableContent()
{
    if (!quTabela->Active() || quTabela->IsEmpty()) return;
    mon::TfmTableContent window(monitorOpener(monitor_), this);
    window.cUpor = quTabela->FieldByName(QStringLiteral("OWNER")).AsString();
    window.cTabela = quTabela->FieldByName(QStringLiteral("TABLE_NAME")).AsString();
    Dialogs::execModal(window);
}
