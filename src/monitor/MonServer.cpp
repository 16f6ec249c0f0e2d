// The server half of the statistics monitor: the statistic definitions of the utility
// schema, the jobs that read them and the chart of their stored readings.
#include "CThemedDBGrid.h"
#include "DBControls.h"
#include "DBNavigator.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "Mon.h"
#include "MonitorForms.h"
#include "SistemTab.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "Utils.h"
#include "fmMonitor.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using FormWidgets::named;

namespace {

// Describes one column of the definitions. titleDefinitions takes field and title for the grid
// headings, and buildServerSettingsPage makes an edit box for each row that has a control; an
// empty label, as for STAT__X0, still gets its box.
struct DefinitionColumn
{
    const char* field;
    const char* title;
    const char* label; // nothing: shown, not edited
    const char* control;
};
const DefinitionColumn kDefinitionColumns[] = {
    {"STATNRX0", "NR", "Statistic nr:", "edStatNr"},
    {"URARODX0", "From/R", "Rush Hour      From:", "edUraROd"},
    {"URARDOX0", "To/R", "To:", "edUraRDo"},
    {"INTMR_X0", "Int/R", "Interval :", "edIntR"},
    {"URANODX0", "From/N", "Normal            From:", "edUraNOd"},
    {"URANDOX0", "To/N", "To:", "edUraNDo"},
    {"INTMN_X0", "Int/N", "Interval:", "edIntN"},
    {"JOBNR_X0", "JobNr", nullptr, nullptr},
    {"NASL__X0", "Next Time", nullptr, nullptr},
    {"STAT__X0", "Statistics", "", "edStat"},
    {"DNEVI_X0", "Days", "Days (first 2 char) :", "edDnevi"},
};

// The shared start of both definition queries; each adds its own where line. The alias st is
// needed because Oracle takes no bare * after another column, and the rowid identifies the row
// when a change is written.
const QStringList kDefinitionsSql = {QStringLiteral("select rowid,st.* from zorv_util.zorv_stat st")};

// Runs after each open of a definition dataset. A column that FindField does not find is skipped,
// and the rowid is hidden because it means nothing to the user.
void titleDefinitions(TOracleDataSet& definitions)
{
    for (const DefinitionColumn& column : kDefinitionColumns)
        if (TField* field = definitions.FindField(QString::fromLatin1(column.field)))
            field->SetDisplayLabel(QString::fromLatin1(column.title));
    if (TField* rowId = definitions.FindField(QStringLiteral("ROWID"))) rowId->SetVisible(false);
}

// A null job number counts as 0, the value ntKillJobClick writes, so both read as no job.
qlonglong jobNumberOf(const TOracleDataSet& definitions)
{
    const TField& job = definitions.FieldByName(QStringLiteral("JOBNR_X0"));
    return job.IsNull() ? 0 : job.AsInteger();
}

} // namespace

// Builds the page in three steps: datasets, widgets, then handlers. serverView opens the data
// later. From then on control runs down a chain: a row of quJobs opens its definitions in
// quMonStatJob, and a row of quMonStatJob fills the figures from quStatStat. quStatInfo stands
// apart and is read only for the chart.
QWidget* TfmMon::buildServerPage()
{
    auto* page = named<QWidget>("TabMonServer");
    quDyn = named<TOracleQuery>("quDyn", this);
    quDyn->SetSession(monitor_.osOracle);
    quJobs = MonitorForms::dataset(this, monitor_, "quJobs",
                                   {QStringLiteral("select job,broken,next_date,next_sec,what  from dba_jobs "),
                                    QStringLiteral("  where WHAT like '%GET_STATISTIC%' ")});
    // A job of -1 takes every definition, any other value only those with that job number. A
    // definition whose job number is null equals no number and so appears only with -1.
    quMonStatJob = MonitorForms::dataset(this, monitor_, "quMonStatJob",
                                         kDefinitionsSql + QStringList{QStringLiteral(" where :job=-1 or jobNr_x0=:job")});
    quMonStatJob->DeclareVariable(QStringLiteral("job"), otInteger);
    quMonStatJob->AfterOpen = titleDefinitions;
    // An aggregate without group by returns one row even when the statistic has no readings: both
    // dates are null and the count is 0, so showReadings needs no test for an empty result.
    quStatStat = MonitorForms::dataset(
        this, monitor_, "quStatStat",
        {QStringLiteral("select to_char(min(datum_x1),'DD.MM.YYYY HH:MI') zacetek,"),
         QStringLiteral("  to_char(max(datum_x1),'DD.MM.YYYY HH:MI') konec, count(*) stevec"),
         QStringLiteral(" from zorv_util.zorv_stat_rez where statnrX0=:statNR")});
    quStatStat->DeclareVariable(QStringLiteral("statNR"), otInteger);
    // The bounds are texts in the form DD.MM.YYYY; Oracle takes an empty text as null, so an empty
    // box finds no readings. The order by date matters to spShowGrafClick, which puts the day on a
    // label when it differs from the day before it.
    quStatInfo = MonitorForms::dataset(
        this, monitor_, "quStatInfo",
        {QStringLiteral("select  datum_x1,rezultX1"), QStringLiteral(" from zorv_util.zorv_stat_rez"),
         QStringLiteral(" where statnrX0=:statNR"), QStringLiteral("   and datum_X1 >= to_date(:datOD,'DD.MM.YYYY')"),
         // The whole "To" day.
         QStringLiteral("   and datum_X1 < to_date(:datDO,'DD.MM.YYYY') + 1"), QStringLiteral(" order by datum_x1")});
    quStatInfo->DeclareVariable(QStringLiteral("statNR"), otInteger);
    quStatInfo->DeclareVariable(QStringLiteral("datOD"), otString);
    quStatInfo->DeclareVariable(QStringLiteral("datDO"), otString);

    paJob = named<QWidget>("paJob", page);
    dbgJobs = fittedGrid(paJob, quJobs, "dbgJobs");
    btStopJob = FormWidgets::pushButton(paJob, "btStopJob", QStringLiteral("Stop"));
    btRunJob = FormWidgets::pushButton(paJob, "btRunJob", QStringLiteral("Activate"));
    ntKillJob = FormWidgets::pushButton(paJob, "ntKillJob", QStringLiteral("Kill Job"));
    btJobRefresh = FormWidgets::pushButton(paJob, "btJobRefresh", QStringLiteral("Refresh"));
    auto* jobButtons = new QVBoxLayout;
    for (QPushButton* button : {btStopJob, btRunJob, ntKillJob, btJobRefresh})
        jobButtons->addWidget(button);
    jobButtons->addStretch();
    auto* jobLayout = new QHBoxLayout(paJob);
    jobLayout->setContentsMargins(0, 0, 0, 0);
    jobLayout->addWidget(dbgJobs, 1);
    jobLayout->addLayout(jobButtons);

    DBGrid1 = fittedGrid(page, quMonStatJob, "DBGrid1");
    edStatOd = MonitorForms::shownValue(page, "edStatOd");
    edStatDO = MonitorForms::shownValue(page, "edStatDO");
    edStatStev = MonitorForms::shownValue(page, "edStatStev");
    edGrafOD = named<QLineEdit>("edGrafOD", page);
    edGrafDo = named<QLineEdit>("edGrafDo", page);
    for (QLineEdit* box : {edGrafOD, edGrafDo}) {
        // Ten characters hold a date as DD.MM.YYYY, the form quStatInfo converts.
        box->setMaxLength(10);
        FormWidgets::widthFor(box, QStringLiteral("00.00.0000"));
    }
    for (QLineEdit* box : {edStatOd, edStatDO})
        FormWidgets::widthFor(box, QStringLiteral("00.00.0000 00:00"));
    spCopyDat = FormWidgets::toolButton(page, "spCopyDat", QStyle::SP_ArrowDown, QStringLiteral("Copy Start/End date"));
    vbPanelJob = named<QCheckBox>("vbPanelJob", QStringLiteral("Jobs View ON"), page);
    vbPanelJob->setChecked(true);
    spShowGraf = FormWidgets::pushButton(page, "spShowGraf", QStringLiteral("Graf"));
    spClearStatDO = FormWidgets::toolButton(page, "spClearStatDO", QStyle::SP_TrashIcon,
                                            QStringLiteral("Clear Statistic Until Desired Date"));
    auto* readings = new QHBoxLayout;
    const std::pair<const char*, QWidget*> fields[] = {{"Statistics From:", edStatOd}, {"To:", edStatDO},
                                                       {"Number:", edStatStev},       {"Graf From:", edGrafOD},
                                                       {"To:", edGrafDo}};
    int index = 0;
    for (const auto& [caption, field] : fields) {
        readings->addWidget(new QLabel(QString::fromLatin1(caption), page));
        readings->addWidget(field);
        if (++index == 3) readings->addWidget(spCopyDat);
    }
    readings->addWidget(spShowGraf);
    readings->addWidget(spClearStatDO);
    readings->addStretch();
    readings->addWidget(vbPanelJob);

    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(paJob);
    split->addWidget(DBGrid1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(split, 1);
    layout->addLayout(readings);

    // An empty job list has no JOB to read and is left to btJobRefreshClick, which opens the
    // definitions itself in that case.
    quJobs->AfterScroll = [this](TOracleDataSet& jobs) {
        if (jobs.IsEmpty()) return;
        FormWidgets::guarded([this, &jobs] { openJobDefinitions(jobs.FieldByName(QStringLiteral("JOB")).AsInteger()); });
    };
    quMonStatJob->AfterScroll = [this](TOracleDataSet&) { FormWidgets::guarded([this] { showReadings(); }); };
    FormWidgets::onClick(btStopJob, this, &TfmMon::btStopJobClick);
    FormWidgets::onClick(btRunJob, this, &TfmMon::btRunJobClick);
    FormWidgets::onClick(ntKillJob, this, &TfmMon::ntKillJobClick);
    FormWidgets::onClick(btJobRefresh, this, &TfmMon::btJobRefreshClick);
    FormWidgets::onClick(spCopyDat, this, &TfmMon::spCopyDatClick);
    FormWidgets::onClick(spShowGraf, this, &TfmMon::spShowGrafClick);
    FormWidgets::onClick(spClearStatDO, this, &TfmMon::spClearStatDOClick);
    FormWidgets::onClick(vbPanelJob, this, &TfmMon::vbPanelJobClick);
    return page;
}

// Builds the page where the definitions are edited. The grid, the navigator and the edit boxes all
// work on quMonStat, so they share one current row and their changes are all written by the same
// apply handler.
QWidget* TfmMon::buildServerSettingsPage()
{
    auto* page = named<QWidget>("tabMonServerSettings");
    // With N every definition is taken, with D only those whose job number is not null;
    // openDefinitions sets the variable from cbActive.
    quMonStat = MonitorForms::dataset(this, monitor_, "quMonStat",
                                      kDefinitionsSql +
                                          QStringList{QStringLiteral(" where (:zadnji='N' or not jobNr_X0 is null)")});
    quMonStat->DeclareVariable(QStringLiteral("zadnji"), otString);
    quMonStat->SetReadOnly(false);
    quMonStat->SetCachedUpdates(true);
    quMonStat->AfterOpen = titleDefinitions;
    // Every post, and every deletion, writes all cached changes and commits them, so the
    // job queue and other sessions see them at once.
    const auto apply = [](TOracleDataSet& definitions) { definitions.Session()->ApplyUpdates({&definitions}, true); };
    quMonStat->AfterPost = apply;
    quMonStat->AfterDelete = apply;

    DBGrid2 = fittedGrid(page, quMonStat, "DBGrid2");
    navigator = named<TDBNavigator>("DBNavigator1", page);
    navigator->SetDataSet(quMonStat);
    navigator->SetVisibleButtons({nbPrior, nbNext, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh});
    btStartServer = FormWidgets::pushButton(page, "btStartServer", QStringLiteral("Start"));
    cbActive = named<QCheckBox>("cbActive", QStringLiteral("Active"), page);
    cbActive->setChecked(true);
    laJobNr = named<QLabel>("laJobNr", page);
    laNext = named<QLabel>("laNext", page);

    auto* form = new QFormLayout;
    for (const DefinitionColumn& column : kDefinitionColumns) {
        // JOBNR_X0 and NASL__X0 have no control; the labels laJobNr and laNext show them instead.
        if (!column.control) continue;
        auto* edit = new TDBEdit(page);
        edit->setObjectName(QString::fromLatin1(column.control));
        edit->SetDataSet(quMonStat);
        edit->SetDataField(QString::fromLatin1(column.field));
        // With automatic editing off, typing does not start a change; the row must first be put
        // into edit or insert state, as with the navigator's buttons.
        edit->DataLink()->SetAutoEdit(false);
        form->addRow(QString::fromLatin1(column.label), edit);
    }
    form->addRow(QStringLiteral("Active :"), laJobNr);
    form->addRow(QStringLiteral("Next Execution:"), laNext);
    auto* tools = new QHBoxLayout;
    tools->addWidget(navigator);
    tools->addWidget(btStartServer);
    tools->addWidget(cbActive);
    tools->addStretch();
    auto* side = new QVBoxLayout;
    side->addLayout(form);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(DBGrid2, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(tools);
    layout->addLayout(body, 1);

    quMonStat->AfterScroll = [this](TOracleDataSet& definitions) {
        const bool row = definitions.Active() && !definitions.IsEmpty();
        laJobNr->setText(row ? definitions.FieldByName(QStringLiteral("JOBNR_X0")).DisplayText() : QString());
        laNext->setText(row ? definitions.FieldByName(QStringLiteral("NASL__X0")).DisplayText() : QString());
    };
    FormWidgets::onClick(btStartServer, this, &TfmMon::btStartServerClick);
    FormWidgets::onClick(cbActive, this, &TfmMon::cbActiveClick);
    return page;
}

// Closes before it sets the variable, so the new filter holds for the query that opens next. The
// scroll handler is then called by hand, which brings the two labels up to date even when the
// result has no rows.
void TfmMon::openDefinitions()
{
    quMonStat->Close();
    quMonStat->SetVariable(QStringLiteral("zadnji"), cbActive->isChecked() ? QStringLiteral("D") : QStringLiteral("N"));
    quMonStat->Open();
    if (quMonStat->AfterScroll) quMonStat->AfterScroll(*quMonStat);
}

void TfmMon::cbActiveClick()
{
    openDefinitions();
}

// Shows the definitions of one job, or all of them for -1. The closing showReadings fills the
// figures for the new current row, or clears them when there are no definitions.
void TfmMon::openJobDefinitions(qlonglong job)
{
    quMonStatJob->Close();
    quMonStatJob->SetVariable(QStringLiteral("job"), std::int64_t(job));
    quMonStatJob->Open();
    showReadings();
}

// Reads the span and number of the readings for the current definition. Without a definition the
// boxes are cleared, since they would otherwise keep the figures of the row shown before.
void TfmMon::showReadings()
{
    if (!quMonStatJob->Active() || quMonStatJob->IsEmpty()) {
        for (QLineEdit* edit : {edStatOd, edStatDO, edStatStev})
            edit->clear();
        return;
    }
    quStatStat->Close();
    quStatStat->SetVariable(QStringLiteral("statNR"), quMonStatJob->FieldByName(QStringLiteral("STATNRX0")).AsInteger());
    quStatStat->Open();
    // Oracle folds unquoted aliases to upper case, so zacetek, konec and stevec are read as
    // ZACETEK, KONEC and STEVEC.
    edStatOd->setText(quStatStat->FieldByName(QStringLiteral("ZACETEK")).AsString());
    edStatDO->setText(quStatStat->FieldByName(QStringLiteral("KONEC")).AsString());
    edStatStev->setText(quStatStat->FieldByName(QStringLiteral("STEVEC")).AsString());
}

void TfmMon::serverView()
{
    pcMon->setCurrentWidget(TabMonServer);
    // With the job panel on, the definitions follow the current job; with it off no job is chosen,
    // so all definitions are opened.
    if (vbPanelJob->isChecked())
        btJobRefreshClick();
    else
        openJobDefinitions(-1);
}

void TfmMon::serverSettings()
{
    pcMon->setCurrentWidget(tabMonServerSettings);
}

void TfmMon::btJobRefreshClick()
{
    MonitorForms::reopen(quJobs);
    // With jobs in the list, the AfterScroll of quJobs opens the definitions. An empty list has no
    // job to follow: the page then shows the definitions with job number 0, such as those of a
    // killed job, or all of them when the panel is off.
    if (quJobs->IsEmpty()) openJobDefinitions(vbPanelJob->isChecked() ? 0 : -1);
}

void TfmMon::vbPanelJobClick()
{
    paJob->setVisible(vbPanelJob->isChecked());
    if (vbPanelJob->isChecked())
        btJobRefreshClick();
    else
        openJobDefinitions(-1);
}

// Wraps the call in an anonymous block and adds the last semicolon, so callers leave it off:
// dbms_job.broken(12,TRUE) runs as "begin dbms_job.broken(12,TRUE); end;". The job queue sees a
// change only after the commit, which committed makes when the block succeeds. The call becomes
// part of the SQL text itself; the callers insert nothing but a job number.
void TfmMon::runJobCall(const QString& call)
{
    quDyn->SetSQL({QStringLiteral("begin"), QStringLiteral("  ") + call + u';', QStringLiteral("end;")});
    MonitorForms::committed(*monitor_.osOracle, [this] { quDyn->Execute(); });
}

namespace {

// The job of the current row of the job list; nothing when the list is empty.
std::optional<qlonglong> currentJob(const TOracleDataSet& jobs)
{
    if (!jobs.Active() || jobs.IsEmpty()) return std::nullopt;
    return jobs.FieldByName(QStringLiteral("JOB")).AsInteger();
}

} // namespace

void TfmMon::btStopJobClick()
{
    const std::optional<qlonglong> job = currentJob(*quJobs);
    if (!job) return;
    // A job marked broken stays in the list, but the queue no longer runs it.
    runJobCall(QStringLiteral("dbms_job.broken(%1,TRUE)").arg(*job));
    btJobRefreshClick();
}

void TfmMon::btRunJobClick()
{
    const std::optional<qlonglong> job = currentJob(*quJobs);
    if (!job) return;
    runJobCall(QStringLiteral("zorv_util.zorv_mon.change_job_stat_next(%1)").arg(*job));
    btJobRefreshClick();
}

void TfmMon::ntKillJobClick()
{
    // The job is read before the question, so the answer applies to that job. %1 stands twice in
    // the call below, and arg fills both places.
    const std::optional<qlonglong> job = currentJob(*quJobs);
    if (!job) return;
    if (Dialogs::messageBox(QStringLiteral("DELETE JOB?"), mtInformation, {mbYes, mbNo}) != mrYes) return;
    // The definitions the removed job served lose their job number in the same transaction.
    runJobCall(QStringLiteral("dbms_job.remove(%1);\n  update zorv_util.zorv_stat set jobnr_x0 = 0 where jobnr_x0 = %1")
                   .arg(*job));
    btJobRefreshClick();
    openDefinitions();
}

void TfmMon::btStartServerClick()
{
    if (!quMonStat->Active() || quMonStat->IsEmpty()) return;
    // A job number above 0 means that a job already serves this statistic, so no second one is
    // started.
    if (jobNumberOf(*quMonStat) > 0) {
        Dialogs::showMessage(QStringLiteral("STATISTICS IS RUNNING!"));
        return;
    }
    if (!spStartMonitor) {
        spStartMonitor = named<TOracleQuery>("spStartMonitor", this);
        spStartMonitor->SetSession(monitor_.osOracle);
        spStartMonitor->SetSQL({QStringLiteral("begin"), QStringLiteral("  zorv_util.zorv_mon.start_monitor(:statnr,:ret);"),
                                QStringLiteral("end;")});
        spStartMonitor->DeclareVariable(QStringLiteral("statnr"), otInteger);
        spStartMonitor->DeclareVariable(QStringLiteral("ret"), otString);
    }
    spStartMonitor->SetVariable(QStringLiteral("statnr"), quMonStat->FieldByName(QStringLiteral("STATNRX0")).AsInteger());
    spStartMonitor->Execute();
    // Both pages are read again to show what the call changed on the server.
    openDefinitions();
    btJobRefreshClick();
}

// The figures hold date and time; their first ten characters are the DD.MM.YYYY part that
// quStatInfo expects. Without readings both boxes become empty.
void TfmMon::spCopyDatClick()
{
    edGrafOD->setText(edStatOd->text().left(10));
    edGrafDo->setText(edStatDO->text().left(10));
}

void TfmMon::spShowGrafClick()
{
    if (!quMonStatJob->Active() || quMonStatJob->IsEmpty()) return;
    // The field lists statistic numbers with a comma after each: "12, 40," splits into "12", " 40"
    // and an empty text, which leaves 12 and 40 after the drop and the trim. An empty field leaves
    // no numbers.
    QStringList numbers = quMonStatJob->FieldByName(QStringLiteral("STAT__X0")).AsString().split(u',');
    // Text after the last "," is no item.
    numbers.removeLast();
    for (QString& number : numbers)
        number = number.trimmed();
    fillMonitoredList(numbers);
    quStatInfo->Close();
    quStatInfo->SetVariable(QStringLiteral("datOD"), edGrafOD->text());
    quStatInfo->SetVariable(QStringLiteral("datDO"), edGrafDo->text());
    quStatInfo->SetVariable(QStringLiteral("statNR"), quMonStatJob->FieldByName(QStringLiteral("STATNRX0")).AsInteger());
    quStatInfo->Open();
    // The readings replace the samples; they are drawn by Paint.
    p_grafActive = false;
    clearSeries();
    clearSamples();
    p_ponovitve = 0;
    p_stevecGraf = 1;
    // No day label equals "*", so the first reading always carries its day.
    p_labDat = QStringLiteral("*");
    for (; !quStatInfo->Eof(); quStatInfo->Next()) {
        // Tested before storing, so the index below stays at 999 or less. Exactly 1000 readings
        // pass without a message; the 1001st brings it and ends the loop, and the first 1000 are
        // still drawn.
        if (p_ponovitve == MonSamples::kMaxSamples) {
            Dialogs::showMessage(QStringLiteral("MORE THAN 1000 STATISTICS!"));
            break;
        }
        ++p_ponovitve;
        p_bufPonovitve[p_ponovitve - 1] = quStatInfo->FieldByName(QStringLiteral("REZULTX1")).AsString();
        p_bufPonovitveDat[p_ponovitve - 1] =
            MonSamples::readingLabel(quStatInfo->FieldByName(QStringLiteral("DATUM_X1")).AsDateTime(), p_labDat);
    }
    quStatInfo->Close();
    laPonovitve->setText(QString::number(p_ponovitve));
    showChart();
}

// The dialog gets the statistic number before it opens. The figures are read again once it closes,
// whatever the answer, because readings may have been deleted.
void TfmMon::spClearStatDOClick()
{
    if (!quMonStatJob->Active() || quMonStatJob->IsEmpty()) return;
    TfmUtils utils(monitor_, this);
    utils.p_statNR = quMonStatJob->FieldByName(QStringLiteral("STATNRX0")).AsInteger();
    utils.setWindowTitle(QStringLiteral("DELETE STATISTICS"));
    Dialogs::execModal(utils);
    showReadings();
}
