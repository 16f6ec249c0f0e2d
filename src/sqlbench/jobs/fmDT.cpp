/*
 * Manages the ZORV_DT job that counts table records and shows how the tables grew over a period.
 * The first tab edits the parameter row quParam and controls the job; its DT_TIMEFROM gives the
 * start hour, and its memo holds the predefined tables for the second tab. There, btOsveziClick
 * turns the typed dates into a range of count indexes, reads the counts in it, passes them through
 * GrowthOverview and fills the grid. btJobRefreshClick brings job, buttons and parameters up to
 * date, and the start and stop handlers end with it.
 */
#include "fmDT.h"

#include "DBControls.h"
#include "DBNavigator.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "GrowthOverview.h"
#include "JobHeader.h"
#include "MainLink.h"
#include "ParamPage.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;

namespace {

// The captions are UTF-8 and fix the number of grid columns. resetGrid indexes this array by
// column, so the grid must not get more columns than there are entries here.
const char* const kHeader[] = {"Tabela", "Vseh zapisov", "Vseh tednov", "Novih zapisov", "Povprečno na teden"};

} // namespace

TFmDolTabel::TFmDolTabel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FmDolTabel"));
    // The first run falls on today's midnight plus the given hours: 22 gives 22:00 today, and an
    // hour already past makes the job due at once. Oracle evaluates 'sysdate+1' when a run begins,
    // so the next one is set a day after that moment. The job queue sees the job only after the
    // commit.
    quStart = MainLink::query(this, "quStart",
                              {QStringLiteral("declare"), QStringLiteral("  st binary_integer;"), QStringLiteral("begin"),
                               QStringLiteral("  dbms_job.submit(st, 'begin ZORV_DT_COUNT; end;', "
                                              "trunc(sysdate)+:startnaUra/24, 'sysdate+1');"),
                               QStringLiteral("  commit;"), QStringLiteral("end;")});
    quStart->DeclareVariable(QStringLiteral("startnaUra"), otInteger);
    // Row '1' carries the last index before the period, the baseline for growth, and row '2' the
    // last index inside it. With indexes 10, 11 and 12, of which 11 and 12 fall in the period, the
    // rows are 10 and 12. max over no records still yields a row, holding null, so both rows come
    // back even for an empty period.
    quStevec = MainLink::query(
        this, "quStevec",
        {QStringLiteral("select max(idxOfDT) stevec, '1' vrsta  from zorv_util.zorv_dt_main where idxOfDT <"),
         QStringLiteral("(select min(idxOfDT)  from zorv_util.zorv_dt_main"),
         QStringLiteral("     where dateofDT between :DatOD and :DatDO)"), QString(), QStringLiteral("union"), QString(),
         QStringLiteral("select max(idxOfDT) stevec,'2' vrsta  from zorv_util.zorv_dt_main"),
         QStringLiteral("     where dateofDT between :DatOD and :DatDO")});
    for (const char* name : {"DatOD", "DatDO"})
        quStevec->DeclareVariable(QString::fromLatin1(name), otString);
    // A '*' in cVse lets every table through; otherwise the table's name must occur somewhere in
    // cTabele. In 'A_TAB,B_TAB' instr finds B_TAB at position 7, so the list needs no particular
    // separator. The ordering keeps each table's counts together, oldest index first, which is how
    // btOsveziClick hands them on.
    quVrednosti = MainLink::query(
        this, "quVrednosti",
        {QStringLiteral("select idxofDT, tableOfDT,recOfDT,to_char(recOfDT,'999,999,999') cRrecOfDT  "),
         QStringLiteral("from zorv_util.zorv_dt_col "), QStringLiteral("  where idxOfDT between :iZacetek and :iKonec"),
         QStringLiteral("            and (:cVse='*' or  instr( :cTabele,tableOfDT)>0  )"),
         QStringLiteral("order by tableOfDT,idxOfDT")});
    quVrednosti->DeclareVariable(QStringLiteral("iZacetek"), otInteger);
    quVrednosti->DeclareVariable(QStringLiteral("iKonec"), otInteger);
    quVrednosti->DeclareVariable(QStringLiteral("cVse"), otString);
    quVrednosti->DeclareVariable(QStringLiteral("cTabele"), otString);

    pcDT = named<QTabWidget>("pcDT", this);
    pcDT->addTab(buildSetup(), QStringLiteral("Nastavitve"));
    pcDT->addTab(buildOverview(), QStringLiteral("Pregledi"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcDT, 1);
    layout->addLayout(buildBottom());
    resize(720, 540);
    // Follows the three builders because it writes to the labels and buttons they create.
    SetLanguage();
    // Comes last, as it uses quParam, paJob and the job buttons, all made in buildSetup.
    FormWidgets::guarded([this] { btJobRefreshClick(); });
}

QWidget* TFmDolTabel::buildSetup()
{
    auto* page = named<QWidget>("tsNastavitve");
    // Created before the editors, since each of them is bound to one column of this row.
    quParam = paramRow(this);
    dbeOwners = boundTo<TDBEdit>(page, "dbeOwners", quParam, "DT_OWNERS");
    dbcDay = boundTo<TDBComboBox>(page, "dbcDay", quParam, "DT_DAY");
    // These are values offered for DT_DAY, not captions, so SetLanguage leaves them as they are in
    // either language.
    dbcDay->addItems({QStringLiteral("PONEDELJEK"), QStringLiteral("TOREK"), QStringLiteral("SREDA"),
                      QStringLiteral("ČETRTEK"), QStringLiteral("PETEK"), QStringLiteral("SOBOTA"),
                      QStringLiteral("NEDELJA")});
    dbeTimeFrom = boundTo<TDBEdit>(page, "dbeTimeFrom", quParam, "DT_TIMEFROM");
    dbeTimeTo = boundTo<TDBEdit>(page, "dbeTimeTo", quParam, "DT_TIMETO");
    dbeRecords = boundTo<TDBEdit>(page, "dbeRecords", quParam, "DT_RECORDS");
    dbmViewTables = boundTo<TDBMemo>(page, "dbmViewTables", quParam, "DT_VIEW_TABLES");
    dbmViewTables->setMaximumHeight(70);
    onParam = paramNavigator(page, quParam);
    // The pressed button is ignored: whichever it is, the job is read again and quParam is closed
    // and reopened.
    onParam->OnClick = [this](TNavigateBtn) { btJobRefreshClick(); };

    laSetup = label(page, "laSetup", QStringLiteral("SETUP"));
    laOwners = label(page, "laOwners", QStringLiteral("Owners:"));
    laDay = label(page, "laDay", QStringLiteral("Day:"));
    laFrom = label(page, "laFrom", QStringLiteral("From  (hour): "));
    laTo = label(page, "laTo", QStringLiteral("To  (hour) :"));
    laRecords = label(page, "laRecords", QStringLiteral("Records >:"));
    auto* fields = new QFormLayout;
    fields->addRow(laOwners, dbeOwners);
    fields->addRow(laDay, dbcDay);
    fields->addRow(laFrom, dbeTimeFrom);
    fields->addRow(laTo, dbeTimeTo);
    fields->addRow(laRecords, dbeRecords);
    fields->addRow(label(page, "laViewTables", QStringLiteral("Predefined tables:")), dbmViewTables);

    paJob = new TJobHeader(page, TJobHeader::readableJobs(), QStringLiteral("ZORV_DT"),
                           {{"JOB", QStringLiteral("JOB : ")},
                            {"BROKEN", QStringLiteral("Broken :")},
                            {"LOG_USER", QStringLiteral("User : ")},
                            {"LAST_DATE", QStringLiteral("Last Date: ")},
                            {"NEXT_DATE", QStringLiteral("Next Date: ")},
                            {"WHAT", {}}});
    const TJobHeader::Buttons jobButtons = TJobHeader::jobButtons(page);
    btStart = jobButtons.start;
    btStop = jobButtons.stop;
    btJobRefresh = jobButtons.refresh;

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(laSetup);
    layout->addLayout(fields);
    layout->addWidget(onParam);
    layout->addSpacing(12);
    layout->addWidget(label(page, "laOverview", QStringLiteral("OVERVIEW")));
    layout->addWidget(paJob);
    layout->addLayout(jobButtons.row);
    layout->addStretch();
    FormWidgets::onClick(btStart, this, &TFmDolTabel::btStartClick);
    FormWidgets::onClick(btStop, this, &TFmDolTabel::btStopClick);
    FormWidgets::onClick(btJobRefresh, this, &TFmDolTabel::btJobRefreshClick);
    return page;
}

QWidget* TFmDolTabel::buildOverview()
{
    auto* page = named<QWidget>("tsPregledi");
    sgRez = named<QTableWidget>("sgRez", page);
    sgRez->setColumnCount(int(std::size(kHeader)));
    // Both built-in headers are hidden; row 0 of the grid holds the captions instead, so data
    // begins at row 1.
    sgRez->horizontalHeader()->hide();
    sgRez->verticalHeader()->hide();
    sgRez->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgRez->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Needs the column count set above, because it writes one caption per existing column.
    resetGrid();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(sgRez);
    return page;
}

QLayout* TFmDolTabel::buildBottom()
{
    edDatumOD = named<QLineEdit>("edDatumOD", QStringLiteral("1.5.2010"), this);
    edDatumDo = named<QLineEdit>("edDatumDo", QStringLiteral("1.6.2010"), this);
    edTabela = FormWidgets::upperEdit(this, "edTabela");
    // X stands for the predefined tables and * for all; btOsveziClick takes other text as the
    // tables to show in detail.
    edTabela->setText(QStringLiteral("X"));
    edZapisov = named<QLineEdit>("edZapisov", this);
    btOsvezi = pushButton(this, "btOsvezi", QStringLiteral("&Osvezi"));
    btExit = pushButton(this, "btExit", QStringLiteral("Exit"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(label(this, "laOd", QStringLiteral("Od:")));
    bottom->addWidget(edDatumOD);
    bottom->addWidget(label(this, "laDo", QStringLiteral("Do:")));
    bottom->addWidget(edDatumDo);
    bottom->addWidget(label(this, "laTabela", QStringLiteral("Tabela( X-predef, * vse ):")));
    bottom->addWidget(edTabela);
    bottom->addWidget(label(this, "laZapisov", QStringLiteral("Večje Od:")));
    bottom->addWidget(edZapisov);
    bottom->addWidget(btOsvezi);
    bottom->addWidget(btExit);
    FormWidgets::onClick(btOsvezi, this, &TFmDolTabel::btOsveziClick);
    FormWidgets::onClick(btExit, this, &TFmDolTabel::btExitClick);
    return bottom;
}

void TFmDolTabel::SetLanguage()
{
    const QString user = fmMain ? fmMain->connUser : QString();
    nizStartGrant = QStringLiteral("User ") + user + QStringLiteral(" need EXECUTE ANY PROCEDURE privilegee");
    setWindowTitle(QStringLiteral("Calculate Tables size"));
    if (!MainLink::slovenian()) return;
    setWindowTitle(QStringLiteral("Izračunaj dolžine tabel"));
    nizKillMess = QStringLiteral("ALI ZARES USTAVLJAŠ PROCESS?");
    nizKillUser = QStringLiteral("PROCESS LAHKO USTAVI SAMO UPORABNIK, KI GA JE KREIRAL !");
    nizStartJobYN = QStringLiteral("POTRDI ZAGON OPRAVILA ZA DOLŽINE TABEL !");
    // Only a template here: %1 follows the word for the job and %2 the word for the user, so a new
    // wording must keep both.
    nizJobExists = QStringLiteral("OPRAVILO %1 UPORABNIKA %2 ŽE OBSTAJA !");
    paJob->label("LAST_DATE")->setText(QStringLiteral("Zadnji datum:"));
    paJob->label("NEXT_DATE")->setText(QStringLiteral("Naslednji datum:"));
    laSetup->setText(QStringLiteral("NASTAVITVE"));
    btExit->setText(QStringLiteral("Izhod"));
    laOwners->setText(QStringLiteral("Lastniki:"));
    laDay->setText(QStringLiteral("Dan:"));
    laFrom->setText(QStringLiteral("OD  (ura):"));
    laTo->setText(QStringLiteral("DO  (ura):"));
    laRecords->setText(QStringLiteral("Zapisov> :"));
    btStart->setText(QStringLiteral("Vključi opravilo"));
    btStop->setText(QStringLiteral("Zaključi opravilo"));
    paJob->label("JOB")->setText(QStringLiteral("Opravilo:"));
    paJob->label("LOG_USER")->setText(QStringLiteral("Uporabnik :"));
    paJob->label("BROKEN")->setText(QStringLiteral("Ukinjen :"));
    btJobRefresh->setText(QStringLiteral("Osveži"));
}

void TFmDolTabel::btJobRefreshClick()
{
    paJob->refresh();
    // Despite its name the flag says that a job is queued, not that it is executing now. hasJob is
    // tested first so that JOB is read only when there is a row. Job number 42 enables the stop
    // button and disables the start button; no row does the reverse.
    p_jobIsRunning = paJob->hasJob() && paJob->quJobs->FieldByName(QStringLiteral("JOB")).AsInteger() > 0;
    btStart->setEnabled(!p_jobIsRunning);
    btStop->setEnabled(p_jobIsRunning);
    // Reopening runs the query again, so the editors show the row as the database now has it, and
    // btStartClick finds an open dataset to take the hour from.
    quParam->Close();
    quParam->Open();
}

void TFmDolTabel::btStartClick()
{
    if (!paJob->mayStart(nizStartGrant)) return;
    // The button state may be out of date if a job was added since the last refresh, so this is
    // checked again on the click, and the refresh then shows that job.
    if (paJob->refuseSecondJob(nizJobExists)) {
        btJobRefreshClick();
        return;
    }
    if (!fmMain->sporocilo(nizStartJobYN)) return;
    try {
        // Only the start hour goes to the job; the day and the end hour are not passed here.
        // Reading the field inside the try block gives a failure there the same message as a
        // failed submit.
        quStart->SetVariable(QStringLiteral("startnaUra"),
                             ora::Value(quParam->FieldByName(QStringLiteral("DT_TIMEFROM")).AsInteger()));
        quStart->Execute();
    } catch (const std::exception&) {
        Dialogs::showMessage(nizStartError);
    }
    btJobRefreshClick();
}

void TFmDolTabel::btStopClick()
{
    // The last two texts, for done and not done, are left empty; after an accepted stop the
    // refreshed header and buttons show the result.
    if (TJobHeader::asked(paJob->stop({nizKillUser, nizKillMess, {}, {}}))) btJobRefreshClick();
}

void TFmDolTabel::resetGrid()
{
    // Clears the caption row as well, which is why the captions are written again each time. Two
    // rows remain, the captions and one blank line. The grid takes ownership of the new items.
    sgRez->clearContents();
    sgRez->setRowCount(2);
    for (int column = 0; column < sgRez->columnCount(); ++column)
        sgRez->setItem(0, column, new QTableWidgetItem(QString::fromUtf8(kHeader[column])));
}

void TFmDolTabel::btOsveziClick()
{
    const QString tables = edTabela->text();
    // True only for tables typed by name; * and X ask for the summary.
    const bool detail = tables != u"*" && tables != u"X";
    resetGrid();

    quStevec->SetVariable(QStringLiteral("DatOD"), edDatumOD->text());
    quStevec->SetVariable(QStringLiteral("DatDO"), edDatumDo->text());
    quStevec->Execute();
    std::int64_t first = 0;
    std::int64_t last = 0;
    for (; !quStevec->Eof(); quStevec->Next()) {
        // Null becomes 0. If no count precedes the period, first is 0 and the range starts with
        // the earliest index there is; if the period is empty, both ends are 0.
        const std::int64_t index = quStevec->FieldIsNull(0) ? 0 : quStevec->FieldAsInteger(0);
        (quStevec->FieldAsString(1) == u"1" ? first : last) = index;
    }
    std::int64_t threshold = 0;
    if (!edZapisov->text().isEmpty()) {
        bool whole = false;
        // An empty field means a threshold of 0. Text such as 12a leaves whole false and the
        // exception passes to the caller; the grid has been reset by then and shows only its
        // captions.
        threshold = edZapisov->text().toLongLong(&whole);
        if (!whole) throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value")
                                                 .arg(edZapisov->text())
                                                 .toStdString());
    }

    quVrednosti->SetVariable(QStringLiteral("iZacetek"), ora::Value(first));
    quVrednosti->SetVariable(QStringLiteral("iKonec"), ora::Value(last));
    // In X mode the list is taken from the memo itself, not from quParam, so tables typed there
    // count even before they are saved. For * the list is bound too but has no effect.
    quVrednosti->SetVariable(QStringLiteral("cTabele"), detail ? tables : dbmViewTables->toPlainText());
    quVrednosti->SetVariable(QStringLiteral("cVse"), tables == u"*" ? QStringLiteral("*") : QString());
    quVrednosti->Execute();
    // Each count goes in twice, as a number and as the text formatted by the query. The records
    // must be added in the query's order, and the rows are read only after finish.
    GrowthOverview overview(detail, threshold);
    for (; !quVrednosti->Eof(); quVrednosti->Next())
        overview.add(quVrednosti->FieldAsString(QStringLiteral("TABLEOFDT")),
                     quVrednosti->FieldAsInteger(QStringLiteral("RECOFDT")),
                     quVrednosti->FieldAsString(QStringLiteral("CRRECOFDT")));
    overview.finish();

    const auto& rows = overview.rows();
    // One row more than the data, for the captions, and never fewer than two: 0 or 1 data rows
    // give 2, and 5 give 6. Data row 0 therefore lands in grid row 1, and each row fills only as
    // many columns as it has.
    sgRez->setRowCount(std::max<int>(2, int(rows.size()) + 1));
    for (int row = 0; row < int(rows.size()); ++row)
        for (int column = 0; column < rows[row].size(); ++column)
            sgRez->setItem(row + 1, column, new QTableWidgetItem(rows[row][column]));
}

void TFmDolTabel::btExitClick()
{
    FormWidgets::closeToolWindow(*this);
}
