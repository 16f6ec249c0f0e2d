/*
 * Runs the console of the job that fills the warehouse cube. It watches two things: the job in the
 * job dictionary, through the header, and the process log in the warehouse, read over a database
 * link. btRZadnjiClick reads the newest process and leaves its number in edID and nJobZadnji,
 * which the status update, the stop request and the history filter use later. The state found
 * there also switches the auto-refresh box, and the box in turn runs both timers.
 */
#include "Kocka.h"

#include "ColumnFitting.h"
#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "JobHeader.h"
#include "MainLink.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;

namespace {

QLineEdit* readOnlyEdit(QWidget* parent, const char* name)
{
    auto* edit = named<QLineEdit>(name, parent);
    edit->setReadOnly(true);
    return edit;
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& text)
{
    return named<QLineEdit>(name, text, parent);
}

} // namespace

TfmKocka::TfmKocka(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmKocka"));
    setWindowTitle(QStringLiteral("Kocka strežnik"));
    buildQueries();
    // Both timers are only prepared here; cbAutoOsveziClick starts and stops them. The state is
    // read every ten seconds, the progress message every half second.
    tiOsvezi = named<QTimer>("tiOsvezi", this);
    tiOsvezi->setInterval(10000);
    tiPipe = named<QTimer>("tiPipe", this);
    tiPipe->setInterval(500);
    // A timer's slot has no caller that could handle an exception, so the work runs inside
    // guarded.
    connect(tiOsvezi, &QTimer::timeout, this, [this] { FormWidgets::guarded([this] { btRZadnjiClick(); }); });
    connect(tiPipe, &QTimer::timeout, this, [this] { FormWidgets::guarded([this] { tiPipeTimer(); }); });

    auto* top = new QHBoxLayout;
    top->addWidget(buildJob(), 3);
    top->addWidget(buildLastProcess(), 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buildHistory(), 1);
    resize(860, 600);
    // Comes last because it runs the queries and fills the widgets made above.
    FormCreate();
}

QString TfmKocka::warehouse(const char* table) const
{
    const QString link = fmMain ? fmMain->currCubeLink : QString();
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z][A-Za-z0-9_$#]*)*$"));
    if (!plainName.match(link).hasMatch())
        throw std::runtime_error(QStringLiteral("Invalid database link name: %1").arg(link).toStdString());
    return QString::fromLatin1(table) + u'@' + link;
}

void TfmKocka::buildQueries()
{
    // Check and submission are one block, so a single call answers through :rez with OK or NOK.
    // The doubled quotes put the company into the job's text as a literal: company A1 gives begin
    // zarn.FILL_ETL_MDW('A1', 'TRUE'); end;. The first run is at :Datum; the interval sets later
    // ones to the coming midnight.
    quStart = MainLink::query(
        this, "quStart",
        {QStringLiteral("declare"), QStringLiteral("  n number;"), QStringLiteral("begin"),
         QStringLiteral("  select count(*) into n from dba_jobs where upper(what) like '%FILL_ETL_MDW%';"),
         QStringLiteral("  if n > 0 then"), QStringLiteral("    :rez := 'NOK';"), QStringLiteral("  else"),
         QStringLiteral("    SYS.DBMS_JOB.SUBMIT(job => :nJob,"),
         QStringLiteral("      what => 'begin zarn.FILL_ETL_MDW(''' || :Podjetje || ''', ''TRUE''); end;',"),
         QStringLiteral("      next_date => to_date(:Datum,'DD.MM.YYYY HH24:MI'),"),
         QStringLiteral("      interval => 'TRUNC(SYSDATE+1)', no_parse => FALSE);"), QStringLiteral("    commit;"),
         QStringLiteral("    :rez := 'OK';"), QStringLiteral("  end if;"), QStringLiteral("end;")});
    for (const char* name : {"rez", "Podjetje", "Datum"})
        quStart->DeclareVariable(QString::fromLatin1(name), otString);
    quStart->DeclareVariable(QStringLiteral("nJob"), otInteger);
    // The pattern is wider than the header's marker: jobs whose text has another ending after
    // FILL_ETL count as running too.
    quRunning = MainLink::query(this, "quRunning",
                                {QStringLiteral("select count(*) from dba_jobs_running where job in"),
                                 QStringLiteral("  (select job from dba_jobs where upper(what) like '%FILL_ETL_%')")});
    // This query and the next three get their text at each use, because it contains the link from
    // warehouse, which can throw.
    quZadnji = MainLink::query(this, "quZadnji", {});
    quProces = MainLink::query(this, "quProces", {});
    quProces->DeclareVariable(QStringLiteral("ID"), otInteger);
    quStatus = MainLink::query(this, "quStatus", {});
    for (const char* name : {"status", "delnoIzvedeno", "trenutnoStanjeProcesa"})
        quStatus->DeclareVariable(QString::fromLatin1(name), otString);
    quStatus->DeclareVariable(QStringLiteral("ID"), otInteger);
    quUstavi = MainLink::query(this, "quUstavi", {});
    quUstavi->DeclareVariable(QStringLiteral("ID"), otInteger);
    // Waits at most a tenth of a second for a message, so the half-second timer hardly holds up
    // the window. A result of 0 means that a message came; otherwise the block assigns nothing to
    // :cNiz.
    quPipe = MainLink::query(this, "quPipe",
                             {QStringLiteral("declare"), QStringLiteral("  r integer;"), QStringLiteral("begin"),
                              QStringLiteral("  r := dbms_pipe.receive_message('ZORV_KOCKA_MESS', 0.1);"),
                              QStringLiteral("  if r = 0 then"), QStringLiteral("    dbms_pipe.unpack_message(:cNiz);"),
                              QStringLiteral("  end if;"), QStringLiteral("end;")});
    quPipe->DeclareVariable(QStringLiteral("cNiz"), otString);
    quZgodovina = MainLink::dataSet(this, "quZgodovina", {});
    for (const char* name : {"datumOD", "datumDO", "aktivnost", "status"})
        quZgodovina->DeclareVariable(QString::fromLatin1(name), otString);
    for (const char* name : {"cas", "zadnjiProces"})
        quZgodovina->DeclareVariable(QString::fromLatin1(name), otInteger);
}

QWidget* TfmKocka::buildJob()
{
    auto* box = named<QGroupBox>("gbJob", QStringLiteral("Opravilo"), this);
    // Reads dba_jobs directly, as the check in quStart does, so both see the jobs of all users.
    paJob = new TJobHeader(box, QStringLiteral("dba_jobs"), QStringLiteral("FILL_ETL_MDW"),
                           {{"JOB", QStringLiteral("JOB : ")},
                            {"LOG_USER", QStringLiteral("User : ")},
                            {"NEXT_DATE", QStringLiteral("Naslednji dat.: ")},
                            {"BROKEN", QStringLiteral("Broken :")},
                            {"LAST_DATE", QStringLiteral("Zadnji dat.:")},
                            {"THIS_DATE", QStringLiteral("Trenutni dat.:")},
                            {"TOTAL_TIME", QStringLiteral("Celotni čas:")},
                            {"FAILURES", QStringLiteral("Napak:")},
                            {"WHAT", {}}});
    paJob->label("FAILURES")->setStyleSheet(QStringLiteral("color: red"));
    edPodjetje = edit(box, "edPodjetje", fmMain ? fmMain->currCubeCompany : QString());
    edDatum = edit(box, "edDatum", {});
    btStart = pushButton(box, "btStart", QStringLiteral("&Zagon procesa"));
    btJobRefresh = pushButton(box, "btJobRefresh", QStringLiteral("Osveži"));
    btStopJob = pushButton(box, "btStopJob", QStringLiteral("Prekini proces"));
    // Escape triggers the stop of the job here, not the closing of the window; btStopJobClick
    // still asks before it acts.
    btStopJob->setShortcut(QKeySequence(Qt::Key_Escape));
    auto* start = new QHBoxLayout;
    start->addWidget(label(box, "laPodjetje", QStringLiteral("Podjetje : ")));
    start->addWidget(edPodjetje);
    start->addWidget(label(box, "laDatum", QStringLiteral("Datum:")));
    start->addWidget(edDatum);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btStart, btJobRefresh, btStopJob})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(paJob);
    layout->addLayout(start);
    layout->addLayout(buttons);
    FormWidgets::onClick(btStart, this, &TfmKocka::btStartClick);
    FormWidgets::onClick(btJobRefresh, this, &TfmKocka::btJobRefreshClick);
    FormWidgets::onClick(btStopJob, this, &TfmKocka::btStopJobClick);
    return box;
}

QWidget* TfmKocka::buildLastProcess()
{
    auto* box = named<QGroupBox>("gbZadnji", QStringLiteral("Zadnji proces "), this);
    edID = readOnlyEdit(box, "edID");
    edStatus = readOnlyEdit(box, "edStatus");
    edAkcija = readOnlyEdit(box, "edAkcija");
    edStevec = readOnlyEdit(box, "edStevec");
    btRZadnji = pushButton(box, "btRZadnji", QStringLiteral("Osveži"), QStringLiteral("Osvežitev zadnjega procesa"));
    cbAutoOsvezi = named<QCheckBox>("cbAutoOsvezi", QStringLiteral("Automatsko osveževanje"), box);
    btUstaviProces = pushButton(box, "btUstaviProces", QStringLiteral("&Ustavi izvajanje celotne kocke"),
                                QStringLiteral("Nastavi UstaviProces na 'D' v dnevniku procesa"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("ID:"), edID);
    fields->addRow(QStringLiteral("Status:"), edStatus);
    // This row and the next have no caption, so that hiding the controls while nothing runs leaves
    // no label behind.
    fields->addRow(edAkcija);
    fields->addRow(edStevec);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(fields);
    layout->addWidget(btRZadnji);
    layout->addWidget(cbAutoOsvezi);
    layout->addWidget(btUstaviProces);
    layout->addStretch();
    FormWidgets::onClick(btRZadnji, this, &TfmKocka::btRZadnjiClick);
    FormWidgets::onClick(btUstaviProces, this, &TfmKocka::btUstaviProcesClick);
    // Connected to toggled rather than clicked, so that a change made by btRZadnjiClick through
    // setChecked starts or stops the timers as well.
    connect(cbAutoOsvezi, &QCheckBox::toggled, this, &TfmKocka::cbAutoOsveziClick);
    return box;
}

QWidget* TfmKocka::buildHistory()
{
    auto* box = named<QGroupBox>("gbZgodovina", QStringLiteral("Zgodovina"), this);
    // A percent sign in the dates or the activity switches that condition off in the history
    // query, so the window opens without these limits.
    edDatOD = edit(box, "edDatOD", QStringLiteral("%"));
    edDatDO = edit(box, "edDatDO", QStringLiteral("%"));
    edCas = edit(box, "edCas", QStringLiteral("60"));
    edAktivnost = FormWidgets::upperEdit(box, "edAktivnost");
    edAktivnost->setText(QStringLiteral("%"));
    cbZadnjiProces = named<QCheckBox>("cbZadnjiProces", QStringLiteral("prikaz samo zadnjega procesa"), box);
    cbStatus = named<QCheckBox>("cbStatus", QStringLiteral("samo napake"), box);
    btRefreshZgod = pushButton(box, "btRefreshZgod", QStringLiteral("&Osveži zgodovino"));
    btKonec = pushButton(box, "btKonec", QStringLiteral("&Konec"));
    dbgZgodovina = new TThemedDBGrid(box, TGridOrigin::Converted);
    dbgZgodovina->setObjectName(QStringLiteral("dbgZgodovina"));
    // The data set has no statement yet; btRefreshZgodClick gives it one before opening it.
    dbgZgodovina->SetDataSet(quZgodovina);
    FitColumnsWhenOpened(dbgZgodovina);
    auto* filters = new QHBoxLayout;
    filters->addWidget(label(box, "laDatOD", QStringLiteral("Datum od :")));
    filters->addWidget(edDatOD);
    filters->addWidget(label(box, "laDatDO", QStringLiteral("do:")));
    filters->addWidget(edDatDO);
    filters->addWidget(label(box, "laCas", QStringLiteral("Cas>=")));
    filters->addWidget(edCas);
    filters->addWidget(label(box, "laAktivnost", QStringLiteral("Aktivnost :")));
    filters->addWidget(edAktivnost);
    auto* options = new QHBoxLayout;
    options->addWidget(cbZadnjiProces);
    options->addWidget(cbStatus);
    options->addStretch();
    options->addWidget(btRefreshZgod);
    options->addWidget(btKonec);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(filters);
    layout->addLayout(options);
    layout->addWidget(dbgZgodovina, 1);
    FormWidgets::onClick(btRefreshZgod, this, &TfmKocka::btRefreshZgodClick);
    FormWidgets::onClick(btKonec, this, &TfmKocka::btKonecClick);
    return box;
}

void TfmKocka::FormCreate()
{
    // The date has a guarded block of its own, so that a failure there does not keep the job and
    // the log from loading.
    FormWidgets::guarded([this] {
        TOracleQuery today;
        today.SetSession(MainLink::session());
        today.SetSQLText(QStringLiteral("select to_char(sysdate,'DD.MM.YYYY') from dual"));
        today.Execute();
        // Takes the day from the server's clock, not the workstation's. The text must match the
        // format DD.MM.YYYY HH24:MI that quStart converts with.
        edDatum->setText(today.FieldAsString(0) + QStringLiteral(" 23:55"));
    });
    FormWidgets::guarded([this] {
        RefreshJobs();
        btRefreshZgodClick();
        btRZadnjiClick();
        // A process still marked running while no fill job runs ended without saying so.
        quRunning->Execute();
        // Relies on btRZadnjiClick having just run quProces. An empty edID means that no row was
        // found, so it is tested before the STATUS field is read.
        if (quRunning->FieldAsInteger(0) == 0 && !edID->text().isEmpty() &&
            quProces->FieldAsString(QStringLiteral("STATUS")) == u"I") {
            // Marks the process as partly done with errors; the second read then shows DELNO
            // IZVEDENO Z NAPAKAMI.
            SetProcessStatus(QStringLiteral("N"), QStringLiteral("P"), {});
            btRZadnjiClick();
        }
    });
}

void TfmKocka::RefreshJobs()
{
    paJob->refresh();
    const QString failures = paJob->jobText("FAILURES");
    // A count of failures that is empty or 0 is no failure, and neither is a header without a job.
    p_jobFailure = paJob->hasJob() && !failures.isEmpty() && failures != u"0";
}

// Updates the process whose number stands in edID and closes it with the server's time. Callers
// check edID first, because an empty text would turn into 0. An empty step clears the column,
// since Oracle stores an empty string as null.
void TfmKocka::SetProcessStatus(const QString& status, const QString& partDone, const QString& step)
{
    quStatus->SetSQL({QStringLiteral("update ") + warehouse("zgodovina_log"),
                      QStringLiteral("   set status = :status, delnoIzvedeno = :delnoIzvedeno,"),
                      QStringLiteral("       trenutnoStanjeProcesa = :trenutnoStanjeProcesa, datumDO = sysdate"),
                      QStringLiteral(" where proces_id = :ID")});
    quStatus->SetVariable(QStringLiteral("status"), status);
    quStatus->SetVariable(QStringLiteral("delnoIzvedeno"), partDone);
    quStatus->SetVariable(QStringLiteral("trenutnoStanjeProcesa"), step);
    quStatus->SetVariable(QStringLiteral("ID"), ora::Value(std::int64_t(edID->text().toLongLong())));
    quStatus->Execute();
    MainLink::session()->Commit();
}

void TfmKocka::btStartClick()
{
    // The right to start is checked before the question, so a user without it is not asked for a
    // confirmation that would lead nowhere.
    if (!paJob->mayStart(QStringLiteral("NIMATE DOVOLJENJA ZA ZAGON KOCKA STREŽNIKA"))) return;
    if (!fmMain->sporocilo(QStringLiteral("POTRDI ZAGON KOCKA STREŽNIKA !"))) return;
    static const QRegularExpression companyCode(QStringLiteral("^[A-Za-z0-9_]+$"));
    try {
        // The company code becomes part of the job's text.
        if (!companyCode.match(edPodjetje->text()).hasMatch())
            throw std::invalid_argument("company code is not letters, digits and _");
        quStart->SetVariable(QStringLiteral("Podjetje"), edPodjetje->text());
        quStart->SetVariable(QStringLiteral("Datum"), edDatum->text());
        quStart->Execute();
        // NOK is a normal answer of the block, not an exception: a fill job was already there and
        // nothing was submitted.
        if (quStart->GetVariable(QStringLiteral("rez")).asText() == u"NOK")
            Dialogs::showMessage(QStringLiteral("NEUPEŠEN ZAGON! KOCKA STREŽNIK JE ŽE V TEKU!"));
    } catch (const std::exception&) {
        // A company code that does not fit, a date the server cannot convert and a failed
        // submission all end with this one message.
        Dialogs::showMessage(QStringLiteral("NEUSPEŠEN ZAGON KOCKA STREŽNIKA"));
    }
    // Runs after success and failure alike, so the header shows the job that exists now, whether
    // new or old.
    RefreshJobs();
}

void TfmKocka::btJobRefreshClick()
{
    RefreshJobs();
}

void TfmKocka::btStopJobClick()
{
    const TJobHeader::Stop outcome =
        paJob->stop({QStringLiteral("Proces lahko prekine samo lastnik!"), QStringLiteral("Zaustavljate proces?"),
                     QStringLiteral("Uspešno ustavljen proces"), QStringLiteral("Neuspešno ustavljen proces")});
    // The process ends with its job, not before.
    if (outcome == TJobHeader::Stop::Stopped && !edID->text().isEmpty())
        SetProcessStatus(QStringLiteral("N"), QStringLiteral("P"), {});
    // Reads again also after a declined or failed stop, because the job may have changed while the
    // question was open.
    if (TJobHeader::asked(outcome)) RefreshJobs();
}

void TfmKocka::btRZadnjiClick()
{
    // Until the process log says otherwise, nothing is known to run.
    for (QWidget* running : std::initializer_list<QWidget*>{edAkcija, edStevec, btUstaviProces})
        running->hide();
    quZadnji->SetSQL({QStringLiteral("select max(proces_id) from ") + warehouse("zgodovina_log")});
    quZadnji->Execute();
    // The maximum over an empty log is null; 0 then stands for no process.
    nJobZadnji = quZadnji->FieldIsNull(0) ? 0 : quZadnji->FieldAsInteger(0);
    // For 0 the second condition lets every row through, and the descending order puts the newest
    // process first. The single variable :ID fills both places.
    quProces->SetSQL({QStringLiteral("select * from ") + warehouse("zgodovina_log"),
                      QStringLiteral(" where proces_id = :ID or :ID = 0 order by proces_id desc")});
    quProces->SetVariable(QStringLiteral("ID"), ora::Value(nJobZadnji));
    quProces->Execute();
    const bool found = !quProces->Eof();
    const QString status = found ? quProces->FieldAsString(QStringLiteral("STATUS")) : QString();
    edID->setText(found ? quProces->FieldAsString(QStringLiteral("PROCES_ID")) : QString());
    QString text;
    if (status == u"I") {
        text = QStringLiteral("V IZVAJANJU");
        edAkcija->setText(quProces->FieldAsString(QStringLiteral("TRENUTNOSTANJEPROCESA")));
        edAkcija->show();
        edStevec->show();
        // Turning the box on starts the timers, so a running process is followed without a click.
        // When it is on already, no signal is sent and the timers keep their pace.
        cbAutoOsvezi->setChecked(true);
        // D means that a stop has already been requested, so the button is not offered again.
        btUstaviProces->setVisible(quProces->FieldAsString(QStringLiteral("USTAVIPROCES")) != u"D");
    }
    const QString partDone = found ? quProces->FieldAsString(QStringLiteral("DELNOIZVEDENO")) : QString();
    // The prefix belongs to the finished states below: status O with P gives DELNO IZVEDENO, while
    // O without P or U gives IZVEDENO.
    const QString part = partDone == u"P" || partDone == u"U" ? QStringLiteral("DELNO ") : QString();
    if (status == u"O") text = part + QStringLiteral("IZVEDENO");
    if (status == u"N") text = part + QStringLiteral("IZVEDENO Z NAPAKAMI");
    // These states end the automatic refresh; U and P get no text of their own, so the status
    // field is empty. With another status, or with no process at all, the box stays as the user
    // set it.
    if (status == u"U" || status == u"P" || status == u"O" || status == u"N") cbAutoOsvezi->setChecked(false);
    edStatus->setText(text);
}

void TfmKocka::btUstaviProcesClick()
{
    // Sets a mark in the process log and leaves the job itself alone, unlike btStopJobClick. The
    // row is the one last read by btRZadnjiClick, and the button disappears when the state is read
    // again.
    quUstavi->SetSQL({QStringLiteral("update ") + warehouse("zgodovina_log") +
                      QStringLiteral(" set ustaviProces = 'D' where proces_id = :ID")});
    quUstavi->SetVariable(QStringLiteral("ID"), ora::Value(nJobZadnji));
    quUstavi->Execute();
    MainLink::session()->Commit();
}

// Starting a timer that already runs would begin its interval anew; toggled comes only on a
// change, so this does not happen here.
void TfmKocka::cbAutoOsveziClick()
{
    const bool on = cbAutoOsvezi->isChecked();
    for (QTimer* timer : {tiOsvezi, tiPipe})
        on ? timer->start() : timer->stop();
}

void TfmKocka::tiPipeTimer()
{
    quPipe->Execute();
    const QString message = quPipe->GetVariable(QStringLiteral("cNiz")).asText();
    // An empty text or "*" is not shown as progress, so the last message stays visible until
    // another arrives.
    if (!message.isEmpty() && message != u"*") edStevec->setText(message);
}

void TfmKocka::btRefreshZgodClick()
{
    // The data set is closed before its statement and variables change; Open at the end runs the
    // new query. If something throws in between, the history stays closed and the grid has no
    // rows.
    quZgodovina->Close();
    quZgodovina->SetSQL(
        {QStringLiteral("select * from ") + warehouse("zgodovina"),
         QStringLiteral(" where proces not in ('LOGOUT','LOGIN')"),
         QStringLiteral("   and (:datumOD='%' or datum >= to_date(:datumOD,'DD.MM.YYYY'))"),
         QStringLiteral("   and (:datumDO='%' or datum <= to_date(:datumDO,'DD.MM.YYYY'))"),
         QStringLiteral("   and cas >= :cas"), QStringLiteral("   and (:aktivnost='%' or upper(aktivnost) like :aktivnost)"),
         QStringLiteral("   and (:status='%' or substr(status,1,3)='NOK')"),
         QStringLiteral("   and (:zadnjiProces=0 or proces_id=:zadnjiProces)"),
         QStringLiteral(" order by ZGODOVINA_ID desc")});
    bool number = false;
    const std::int64_t minutes = edCas->text().toLongLong(&number);
    // A text that is no whole number throws here, before the variables are set, instead of being
    // taken as 0.
    if (!number) throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(edCas->text()).toStdString());
    quZgodovina->SetVariable(QStringLiteral("datumOD"), edDatOD->text());
    quZgodovina->SetVariable(QStringLiteral("datumDO"), edDatDO->text());
    quZgodovina->SetVariable(QStringLiteral("cas"), ora::Value(minutes));
    quZgodovina->SetVariable(QStringLiteral("aktivnost"), edAktivnost->text());
    // The value NOK is not compared with the column; it merely differs from the percent sign and
    // so switches on the test of the first three characters.
    quZgodovina->SetVariable(QStringLiteral("status"), cbStatus->isChecked() ? QStringLiteral("NOK") : QStringLiteral("%"));
    quZgodovina->SetVariable(QStringLiteral("zadnjiProces"),
                             ora::Value(cbZadnjiProces->isChecked() ? std::int64_t(edID->text().toLongLong()) : std::int64_t(0)));
    quZgodovina->Open();
}

void TfmKocka::btKonecClick()
{
    FormWidgets::closeToolWindow(*this);
}
