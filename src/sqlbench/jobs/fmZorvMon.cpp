#include "fmZorvMon.h"

#include "ActivationWatch.h"
#include "ColumnFitting.h"
#include "CThemedDBGrid.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "Dialogs.h"
#include "FiveMinuteMark.h"
#include "FormWidgets.h"
#include "JobHeader.h"
#include "MainLink.h"
#include "ParamPage.h"
#include "ReturnKey.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;

namespace {

// The sort orders of the long statements, in the order of their radio buttons.
const std::pair<const char*, const char*> kLongSorts[] = {
    {"QU", "QU"},
    {"executions", "executions desc"},
    {"rowsperexec", "rowsPerExec desc"},
    {"buffergets", "BufferGets desc"},
    {"rowsprocessed", "RowsProcessed desc"},
};

TThemedDBGrid* gridOn(QWidget* parent, const char* name, TOracleDataSet* data)
{
    auto* grid = new TThemedDBGrid(parent, TGridOrigin::Converted);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetDataSet(data);
    FitColumnsWhenOpened(grid);
    return grid;
}

} // namespace

TfmZorvMonitor::TfmZorvMonitor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmZorvMonitor"));
    setWindowTitle(QStringLiteral("ZorvMon"));
    quUra = MainLink::query(this, "quUra",
                            {QStringLiteral("select to_char(sysdate,'DD.MM.YYYY') dat,"),
                             QStringLiteral("           to_char(sysdate,'HH24') ura,"),
                             QStringLiteral("           to_char(sysdate,'MI') min  "), QStringLiteral("from dual")});
    quStart = MainLink::query(this, "quStart",
                              {QStringLiteral("declare"), QStringLiteral("  st binary_integer;"), QStringLiteral("begin"),
                               QStringLiteral("  dbms_job.submit(st, 'begin ZORV_UTIL.ZORV_MONITOR; end;',"),
                               QStringLiteral("                  to_date(:startnaUra,'DD.MM.YYYY HH24:MI'), "
                                              "'sysdate+1/(24*12)');"),
                               QStringLiteral("  commit;"), QStringLiteral("end;")});
    quStart->DeclareVariable(QStringLiteral("startnaUra"), otString);

    pcMonitor = named<QTabWidget>("pcMonitor", this);
    pcMonitor->addTab(buildWarnings(), QStringLiteral("Opozorila"));
    pcMonitor->addTab(buildSetup(), QStringLiteral("Nastavitve"));
    pcMonitor->addTab(buildTransactions(), QStringLiteral("Pregled transakcij"));
    pcMonitor->addTab(buildLongStatements(), QStringLiteral("DolgePoizvedbe"));
    pcMonitor->setCurrentIndex(1);
    btKonec = pushButton(this, "btKonec", QStringLiteral("&Konec"));
    btKonec->setShortcut(QKeySequence(Qt::Key_Escape));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btKonec);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcMonitor, 1);
    layout->addLayout(bottom);
    FormWidgets::onClick(btKonec, this, &TfmZorvMonitor::btKonecClick);
    resize(760, 520);

    FormWidgets::guarded([this] { btJobRefreshClick(); });
    new ActivationWatch(*this, [this] { FormActivate(); });
}

QWidget* TfmZorvMonitor::buildWarnings()
{
    auto* page = named<QWidget>("tsWarnings");
    quWarnings = MainLink::dataSet(this, "quWarnings",
                                   {QStringLiteral("select messType,WriteDate, readDate,Priority, deleted, messTxt"),
                                    QStringLiteral("from ZORV_UTIL.ZMON_WARNING"), QString(),
                                    QStringLiteral("ORDER BY Priority,writeDate")});
    dbgWarnings = gridOn(page, "dbgWarnings", quWarnings);
    cbTip = named<QComboBox>("cbTip", page);
    cbTip->addItems({QStringLiteral("*"), QStringLiteral("TS_FREESPACE"), QStringLiteral("DOLGEPOIZVEDBE"),
                     QStringLiteral("TRANSAKCIJE")});
    edDatumOD = named<QLineEdit>("edDatumOD", page);
    cbBrisani = named<QCheckBox>("cbBrisani", QStringLiteral("tudi brisani"), page);
    btRFWarnings = pushButton(page, "btRFWarnings", QStringLiteral("&Osvezi"));
    auto* filter = new QHBoxLayout;
    filter->addWidget(label(page, "laTip", QStringLiteral("Tip: ")));
    filter->addWidget(cbTip);
    filter->addWidget(label(page, "laDatumOD", QStringLiteral("Od Datuma:")));
    filter->addWidget(edDatumOD);
    filter->addWidget(cbBrisani);
    filter->addStretch();
    filter->addWidget(btRFWarnings);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(dbgWarnings, 1);
    layout->addLayout(filter);
    FormWidgets::onClick(btRFWarnings, this, &TfmZorvMonitor::btRFWarningsClick);
    return page;
}

QWidget* TfmZorvMonitor::buildSetup()
{
    auto* page = named<QWidget>("tsSetup");
    quParam = paramRow(this);
    dbeTablespaces = boundTo<TDBEdit>(page, "dbeTablespaces", quParam, "TS_TABLESPACES");
    dbeMalaMeja = boundTo<TDBEdit>(page, "dbeMalaMeja", quParam, "TS_MALAMEJA");
    dbeVelikaMeja = boundTo<TDBEdit>(page, "dbeVelikaMeja", quParam, "TS_VELIKAMEJA");
    onParam = paramNavigator(page, quParam);
    const auto withUnit = [page](QWidget* field, const char* name, const QString& unit) {
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        row->addWidget(label(page, name, unit));
        row->addStretch();
        return row;
    };
    auto* limits = new QFormLayout;
    limits->addRow(label(page, "laTablespaces", QStringLiteral("TableSpaces : ")), dbeTablespaces);
    limits->addRow(QString(), label(page, "laTsHint", QStringLiteral("(  ZARN_INX; ZARN_KAT; ZARN_PR; .....  )")));
    limits->addRow(label(page, "laMalaMeja", QStringLiteral("Meja za manjše TS:")),
                   withUnit(dbeMalaMeja, "laMalaMb", QStringLiteral("Mb")));
    limits->addRow(label(page, "laVelikaMeja", QStringLiteral("Meja za velike TS:")),
                   withUnit(dbeVelikaMeja, "laVelikaMb", QStringLiteral("Mb")));

    paJob = new TJobHeader(page, TJobHeader::readableJobs(), QStringLiteral("ZORV_MONITOR"),
                           {{"JOB", QStringLiteral("JOB : ")},
                            {"BROKEN", QStringLiteral("Broken :")},
                            {"LOG_USER", QStringLiteral("User : ")},
                            {"LAST_DATE", QStringLiteral("Last Date: ")},
                            {"NEXT_DATE", QStringLiteral("Next Date: ")},
                            {"FAILURES", QStringLiteral("Napak:")},
                            {"WHAT", {}}});
    const TJobHeader::Buttons jobButtons = TJobHeader::jobButtons(page);
    btStart = jobButtons.start;
    btStop = jobButtons.stop;
    btJobRefresh = jobButtons.refresh;

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label(page, "laSetup", QStringLiteral("SETUP")));
    layout->addLayout(limits);
    layout->addWidget(onParam);
    layout->addSpacing(12);
    layout->addWidget(paJob);
    layout->addLayout(jobButtons.row);
    layout->addStretch();
    FormWidgets::onClick(btStart, this, &TfmZorvMonitor::btStartClick);
    FormWidgets::onClick(btStop, this, &TfmZorvMonitor::btStopClick);
    FormWidgets::onClick(btJobRefresh, this, &TfmZorvMonitor::btJobRefreshClick);
    return page;
}

QWidget* TfmZorvMonitor::buildTransactions()
{
    auto* page = named<QWidget>("tsTrans");
    quPTrans = MainLink::dataSet(this, "quPTrans", {QStringLiteral("select * from zorv_util.zMon_trans")});
    dbgTrans = gridOn(page, "dbgTrans", quPTrans);
    meTables = boundTo<TDBMemo>(page, "meTables", quPTrans, "TABLES");
    btRefreshTrans = pushButton(page, "btRefreshTrans", QStringLiteral("&Osveži"));
    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(dbgTrans);
    split->addWidget(meTables);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(split, 1);
    layout->addWidget(btRefreshTrans, 0, Qt::AlignRight);
    FormWidgets::onClick(btRefreshTrans, this, &TfmZorvMonitor::btRefreshTransClick);
    return page;
}

QWidget* TfmZorvMonitor::buildLongStatements()
{
    auto* page = named<QWidget>("tsLongQU");
    quPLongQU = MainLink::dataSet(this, "quPLongQU",
                                  {QStringLiteral("select * from zorv_util.zMon_longQU"), QStringLiteral("where 1=1"),
                                   QStringLiteral("order by qu")});
    quPLongQU->DeclareVariable(QStringLiteral("pogoj"), otString);
    dbgLongQU = gridOn(page, "dbgLongQU", quPLongQU);
    meQU = boundTo<TDBMemo>(page, "meQU", quPLongQU, "QU");
    rgSort = new QButtonGroup(page);
    auto* sorts = new QHBoxLayout;
    sorts->addWidget(label(page, "laRazvrsceno", QStringLiteral("Razvrščeno:")));
    for (const auto& [caption, order] : kLongSorts) {
        auto* button = new QRadioButton(QString::fromLatin1(caption), page);
        button->setObjectName(QStringLiteral("rb") + QString::fromLatin1(caption));
        rgSort->addButton(button, rgSort->buttons().size());
        sorts->addWidget(button);
        FormWidgets::onClick(button, this, &TfmZorvMonitor::btOsveziDQClick);
    }
    rgSort->button(0)->setChecked(true);
    edPogoj = named<QLineEdit>("edPogoj", QStringLiteral("%"), page);
    btOsveziDQ = pushButton(page, "btOsveziDQ", QStringLiteral("&Osveži"));
    ReturnKey::setDefaultButton(*this, btOsveziDQ);
    connect(edPogoj, &QLineEdit::returnPressed, btOsveziDQ, &QPushButton::click);
    sorts->addStretch();
    auto* condition = new QHBoxLayout;
    condition->addWidget(label(page, "laPogoj", QStringLiteral("Pogoj:")));
    condition->addWidget(edPogoj, 1);
    condition->addWidget(btOsveziDQ);
    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(dbgLongQU);
    split->addWidget(meQU);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(split, 1);
    layout->addLayout(sorts);
    layout->addLayout(condition);
    FormWidgets::onClick(btOsveziDQ, this, &TfmZorvMonitor::btOsveziDQClick);
    return page;
}

void TfmZorvMonitor::FormActivate()
{
    FormWidgets::guarded([this] {
        btRefreshTransClick();
        btOsveziDQClick();
        btRFWarningsClick();
    });
}

void TfmZorvMonitor::btJobRefreshClick()
{
    paJob->refresh();
    quParam->Close();
    quParam->Open();
}

void TfmZorvMonitor::btStartClick()
{
    quUra->Execute();
    const QDateTime now(QDate::fromString(quUra->FieldAsString(QStringLiteral("DAT")), QStringLiteral("dd.MM.yyyy")),
                        QTime(int(quUra->FieldAsInteger(QStringLiteral("URA"))),
                              int(quUra->FieldAsInteger(QStringLiteral("MIN")))),
                        Qt::UTC);
    if (!paJob->mayStart(QStringLiteral("Nimate pravice da zaženete opravilo: EXECUTE ANY PROCEDURE"))) return;
    if (paJob->refuseSecondJob(QStringLiteral("Opravilo %1 uporabnika %2 že obstaja, drugo ni zagnano!"))) return;
    try {
        quStart->SetVariable(QStringLiteral("startnaUra"),
                             nextFiveMinuteMark(now).toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        quStart->Execute();
    } catch (const std::exception&) {
        Dialogs::showMessage(QStringLiteral("Opravilo ni zagnano!"));
    }
    btJobRefreshClick();
}

void TfmZorvMonitor::btStopClick()
{
    if (TJobHeader::asked(paJob->stop({QStringLiteral("Prijavite se kot uporabnik, ki je zagnal proces!"),
                                       QStringLiteral("Ali res ustavljate opravilo?"), {}, {}})))
        btJobRefreshClick();
}

void TfmZorvMonitor::btRFWarningsClick()
{
    QStringList conditions;
    quWarnings->Close();
    quWarnings->DeleteVariables();
    if (cbTip->currentText() != u"*") {
        conditions << QStringLiteral("messType=:tip");
        quWarnings->DeclareVariable(QStringLiteral("tip"), otString);
        quWarnings->SetVariable(QStringLiteral("tip"), cbTip->currentText());
    }
    if (!cbBrisani->isChecked()) conditions << QStringLiteral("deleted='N'");
    if (!edDatumOD->text().isEmpty()) {
        conditions << QStringLiteral("writeDate>=:datum");
        quWarnings->DeclareVariable(QStringLiteral("datum"), otString);
        quWarnings->SetVariable(QStringLiteral("datum"), edDatumOD->text());
    }
    quWarnings->SQL()[2] = conditions.isEmpty() ? QString() : QStringLiteral("where ") + conditions.join(QStringLiteral(" and "));
    quWarnings->Open();
}

void TfmZorvMonitor::btRefreshTransClick()
{
    quPTrans->Close();
    quPTrans->Open();
}

void TfmZorvMonitor::btOsveziDQClick()
{
    quPLongQU->Close();
    quPLongQU->SQL()[1] = QStringLiteral("where upper(qu) like upper(:pogoj)");
    quPLongQU->SQL()[2] = QStringLiteral("order by ") + QString::fromLatin1(kLongSorts[qMax(0, rgSort->checkedId())].second);
    quPLongQU->SetVariable(QStringLiteral("pogoj"), edPogoj->text());
    quPLongQU->Open();
}

void TfmZorvMonitor::btKonecClick()
{
    FormWidgets::closeToolWindow(*this);
}
