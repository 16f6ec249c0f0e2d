/*
 * Builds the window that watches and stops the semaphore server job and lists the current
 * semaphores or alarms. The constructor creates queries, job header and tab pages first, then
 * wires signals and applies the language, and activation re-reads the data. The radio buttons
 * choose which dataset feeds the shared grid and which tables are counted. Summaries from the
 * counting step and from the history page meet in one text box, and p_lastTab remembers where Back
 * leads. TfmLockOra19 reuses the whole window and differs in the scheduler flag and in how the job
 * is stopped.
 */
#include "Lock.h"

#include "ActivationWatch.h"
#include "ColumnFitting.h"
#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "FieldTitles.h"
#include "FormWidgets.h"
#include "IDialogs.h"
#include "LockParamPage.h"
#include "MainLink.h"
#include "ServerJobHeader.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "dmUser.h"
#include "iZorvSQLUtils.h"

#include <QAbstractButton>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::named;
using FormWidgets::pushButton;

namespace {

// The members are filled by position, so their order here must follow the declaration of
// ServerJob.
const ServerJob kSemaphoreServer{
    QStringLiteral("LOCK_JOB"),
    QStringLiteral("PCKSEMAPHORSERVER.SERVER"),
    QStringLiteral("begin zarn.pckSemaphorServer.server; end;"),
    QStringLiteral("BEGIN ZARN.PCKSEMAPHORSERVER.SERVER; END;"),
    QStringLiteral("Job za zaklepanje. Stalno tece."),
    QStringLiteral("zarn.pckSemaphor.ShutdownSemaphor"),
    true,
};

// Pairs a column of zorvsemaphor with its grid title. The names must match the select list that
// RefreshSemAlm builds; SetLanguage leaves these titles in English.
const std::vector<std::pair<QString, QString>> kSemaphoreColumns = {
    {QStringLiteral("CONN_SEM"), QStringLiteral("Connection")},  {QStringLiteral("USER_SEM"), QStringLiteral("User")},
    {QStringLiteral("SEJA_SEM"), QStringLiteral("Oracle SID")},  {QStringLiteral("DATUMSEM"), QStringLiteral("Lock Date")},
    {QStringLiteral("TIP__SEM"), QStringLiteral("Lock Type")},   {QStringLiteral("VRED_SEM"), QStringLiteral("Lock Data")},
    {QStringLiteral("UUSERSEM"), QStringLiteral("Unlock User")}, {QStringLiteral("UDATUSEM"), QStringLiteral("Unlock Date")},
};

// Both statements return the connection first and its count second, because btListClick reads the
// fields by index 0 and 1. The busiest connections come first.
QString countsQuery(bool alarms)
{
    // substr(pipename,6) drops the five characters of the ALARM prefix, so ALARM12 is grouped and
    // shown as 12.
    return alarms ? QStringLiteral("  select * from    (select substr(pipename,6) conn,count(*) stevilo from "
                                   "zarn.zorv_alm      group by substr(pipename,6))order by stevilo desc ")
                  : QStringLiteral("  select * from    (select conn_sem conn,count(*) stevilo from zarn.zorvsemaphor "
                                   "     group by conn_sem)order by stevilo desc ");
}

} // namespace

namespace LockConsole {

// Returns true for mrYes alone; a dialog that ends with another result counts as a refusal.
bool AskYesNo(const QString& text)
{
    if (MainLink::slovenian()) return MsgDlg(text, mtConfirmation, {mbYes, mbNo}, 0) == mrYes;
    return Dialogs::messageBox(text, mtConfirmation, {mbYes, mbNo}) == mrYes;
}

void ShowNotice(const QString& text)
{
    if (MainLink::slovenian())
        MsgDlg(text, mtInformation, {mbYes}, 0);
    else
        Dialogs::messageBox(text, mtInformation, {mbYes});
}

// Finds the control by object name at any depth below the window, so a page must already be inside
// it. A name that is not found gives null, both casts then yield null, and nothing happens. A
// control that is neither a label nor a button is left alone too.
void setCaption(QWidget& window, const char* name, const QString& caption)
{
    QObject* control = window.findChild<QObject*>(QString::fromLatin1(name));
    if (auto* text = qobject_cast<QLabel*>(control)) text->setText(caption);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(caption);
}

} // namespace LockConsole

// The plain window runs with the scheduler flag off, which goes with StopJob below calling
// stopDbmsJob.
TfmLock::TfmLock(QWidget* parent) : TfmLock(parent, false) {}

// Order matters here: FdmUsers must exist before the parameter page takes a reference to it, and
// the pages must be in pcList before SetLanguage looks up their controls by name.
TfmLock::TfmLock(QWidget* parent, bool scheduler) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmLock"));
    buildQueries();
    FdmUsers = new TdmUsers(this);
    paJob = new TServerJobHeader(this, kSemaphoreServer, scheduler);
    paJob->failureText = QStringLiteral("SEMAPHOR JOB FAILURE");
    pcList = named<QTabWidget>("pcList", this);
    tabList = buildCurrentActions();
    tabHist = new TLockHistoryPage(pcList);
    tabParam = new TLockParamPage(pcList, *FdmUsers);
    tabMemo = buildResults();
    pcList->addTab(tabList, QStringLiteral("Browse current actions"));
    pcList->addTab(tabHist, QStringLiteral("Action history"));
    pcList->addTab(tabParam, QStringLiteral("Locking parameters"));
    pcList->addTab(tabMemo, QStringLiteral("Results"));
    btExit = pushButton(this, "btExit", QStringLiteral("Exit"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paJob);
    layout->addWidget(pcList, 1);
    layout->addLayout(bottom);
    resize(900, 600);

    FormWidgets::onClick(btExit, this, &TfmLock::btExitClick);
    FormWidgets::onClick(paJob->btStopJob, this, &TfmLock::btStopJobClick);
    FormWidgets::onClick(paJob->btJobRefresh, this, &TfmLock::btJobRefreshClick);
    // Connected after the tabs are added, since QTabWidget reports a change of page when it
    // receives its first tab.
    connect(pcList, &QTabWidget::currentChanged, this, [this] { FormWidgets::guarded([this] { pcListChange(); }); });
    connect(tabHist, &TLockHistoryPage::resultsReady, this, &TfmLock::showResults);

    // Gives Back a target even before showResults has run.
    p_lastTab = tabList;
    SetLanguage();
    pcList->setCurrentWidget(tabList);
    // Comes last because FormActivate uses the queries, the header and the pages created above.
    new ActivationWatch(*this, [this] { FormActivate(); });
}

void TfmLock::buildQueries()
{
    // Starts without a statement, since RefreshSemAlm composes one for each refresh from the
    // filters in use.
    quList = MainLink::dataSet(this, "quList", {});
    // Titles and time display are applied after opening, so they follow each new statement.
    quList->AfterOpen = [](TOracleDataSet& set) {
        FieldTitles::showFields(set, kSemaphoreColumns);
        FieldTitles::showTimes(set, {QStringLiteral("DATUMSEM"), QStringLiteral("UDATUSEM")});
    };
    // The conn value ALARM0 switches the connection filter off; another value must equal the whole
    // pipename.
    quZorv_alm = MainLink::dataSet(this, "quZorv_alm",
                                   {QStringLiteral("select substr(pipename,6) conn, tip__alm, vred_alm from zarn.zorv_alm"),
                                    QStringLiteral(" where (:conn = 'ALARM0' or pipename = :conn)"),
                                    QStringLiteral("   and tip__alm like :tip and vred_alm like :vred")});
    // Both datasets filter by tip and vred, so RefreshSemAlm can bind them without declaring them
    // again, even after it replaces the text of quList.
    for (TOracleDataSet* list : {quList, quZorv_alm})
        for (const char* name : {"tip", "vred"})
            list->DeclareVariable(QString::fromLatin1(name), otString);
    quZorv_alm->DeclareVariable(QStringLiteral("conn"), otString);
    // Its text is set in btListClick, which picks the semaphore or the alarm counts; quVseh is
    // handled the same way.
    quConnStevilo = MainLink::query(this, "quConnStevilo", {});
    quPrepSem = MainLink::query(this, "quPrepSem",
                                {QStringLiteral("begin"), QStringLiteral("  zarn.pcksemaphor.showAllSemaphor;"),
                                 QStringLiteral("end;")});
    quPrepAlm = MainLink::query(this, "quPrepAlm",
                                {QStringLiteral("begin"), QStringLiteral("  zarn.pcksemaphor.notifyShow;"),
                                 QStringLiteral("end;")});
    // RETVRED is cleared inside the block before the call, so an answer left from an earlier run
    // cannot be taken for the new one.
    quCloseConn = MainLink::query(this, "quCloseConn",
                                  {QStringLiteral("begin"), QStringLiteral("  :RETVRED := null;"),
                                   QStringLiteral("  zarn.PCKSEMAPHOR.CLOSEALLCONN(:conn,:RETVRED);"),
                                   QStringLiteral("end;")});
    quCloseConn->DeclareVariable(QStringLiteral("conn"), otString);
    quCloseConn->DeclareVariable(QStringLiteral("RETVRED"), otString);
    quVseh = MainLink::query(this, "quVseh", {});
}

QWidget* TfmLock::buildCurrentActions()
{
    auto* page = named<QWidget>("tabList");
    edConn = named<QLineEdit>("edConn", page);
    laUpor = label(page, "laUpor", QStringLiteral("User :"));
    edUpor = named<QLineEdit>("edUpor", page);
    edTip = named<QLineEdit>("edTip", page);
    edContent = named<QLineEdit>("edContent", page);
    // The two radio buttons share a parent and therefore exclude each other, which is why the
    // other methods need to test only rbAlarm.
    rbSemaphor = named<QRadioButton>("rbSemaphor", QStringLiteral("Semaphor"), page);
    // The semaphore list is the starting choice, matching the user filter, which is visible at
    // first.
    rbSemaphor->setChecked(true);
    rbAlarm = named<QRadioButton>("rbAlarm", QStringLiteral("Alarm"), page);
    dbgList = new TThemedDBGrid(page, TGridOrigin::Converted);
    dbgList->setObjectName(QStringLiteral("dbgList"));
    FitColumnsWhenOpened(dbgList);
    btRefresh = pushButton(page, "btRefresh", QStringLiteral("&Prepare"));
    btList = pushButton(page, "btList", QStringLiteral("&List"));
    btCloseConn = pushButton(page, "btCloseConn", QStringLiteral("&Erase current connection"));
    laVseh = label(page, "laVseh", {});
    QFont large = laVseh->font();
    large.setPointSize(large.pointSize() * 2);
    large.setBold(true);
    laVseh->setFont(large);
    btCheckResults = pushButton(page, "btCheckResults", QStringLiteral("Check summary"));

    auto* filters = new QGridLayout;
    filters->addWidget(label(page, "laConn", QStringLiteral("Connection : ")), 0, 0);
    filters->addWidget(edConn, 0, 1);
    filters->addWidget(laUpor, 0, 2);
    filters->addWidget(edUpor, 0, 3);
    filters->addWidget(label(page, "laTip", QStringLiteral("Type : ")), 1, 0);
    filters->addWidget(edTip, 1, 1);
    filters->addWidget(label(page, "laContent", QStringLiteral("Content: ")), 1, 2);
    filters->addWidget(edContent, 1, 3);
    filters->addWidget(rbSemaphor, 0, 4);
    filters->addWidget(rbAlarm, 1, 4);
    filters->addWidget(btRefresh, 0, 5);
    filters->addWidget(btList, 1, 5);
    auto* totals = new QHBoxLayout;
    totals->addWidget(btCloseConn);
    totals->addStretch();
    totals->addWidget(label(page, "laStAlarmov", QStringLiteral("All : ")));
    totals->addWidget(laVseh);
    totals->addWidget(btCheckResults);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addWidget(dbgList, 1);
    layout->addLayout(totals);

    FormWidgets::onClick(btRefresh, this, &TfmLock::btRefreshClick);
    FormWidgets::onClick(btList, this, &TfmLock::btListClick);
    FormWidgets::onClick(btCloseConn, this, &TfmLock::btCloseConnClick);
    FormWidgets::onClick(btCheckResults, this, &TfmLock::btCheckResultsClick);
    FormWidgets::onClick(rbAlarm, this, &TfmLock::rbAlarmClick);
    FormWidgets::onClick(rbSemaphor, this, &TfmLock::rbSemaphorClick);
    return page;
}

QWidget* TfmLock::buildResults()
{
    auto* page = named<QWidget>("tabMemo");
    // Filled by both btListClick and showResults; the later one replaces the earlier text.
    meTmp = FormWidgets::textBox(page, "meTmp", false);
    btNazaj = pushButton(page, "btNazaj", QStringLiteral("Back"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(meTmp, 1);
    layout->addWidget(btNazaj, 0, Qt::AlignLeft);
    FormWidgets::onClick(btNazaj, this, &TfmLock::btNazajClick);
    return page;
}

// The builders have already set English captions, so outside Slovenian only the job header and two
// pages get texts here and the method returns early. A caption added to a builder needs its
// Slovenian entry in the table below, under the same object name.
void TfmLock::SetLanguage()
{
    setWindowTitle(QStringLiteral("LOCKING"));
    const bool slovenian = MainLink::slovenian();
    paJob->SetLanguage(slovenian ? ServerJobTexts{QStringLiteral("Start Semaforjev"), QStringLiteral("Stop Semaforjev"),
                                                  QStringLiteral("Zagon semaforjev NEUSPEŠEN !"),
                                                  QStringLiteral("Ustavljanje semaforjev NEUSPEŠNO !"),
                                                  QStringLiteral("PROCES JE USTAVLJEN!")}
                                 : ServerJobTexts{QStringLiteral("&Start Semaphor Server"),
                                                  QStringLiteral("&Stop Semaphor Server"),
                                                  QStringLiteral("Cannot start semaphor server !"),
                                                  QStringLiteral("Cannot stop semaphor server !"),
                                                  QStringLiteral("JOB IS STOPPED !")});
    tabHist->SetLanguage(slovenian);
    tabParam->SetLanguage(slovenian);
    if (!slovenian) return;
    paJob->laStartDate->setText(QStringLiteral("Začetek :"));
    paJob->failureText = QStringLiteral("Napaka na opravilu SEMAPHOR STREŽNIK");
    // Tabs are addressed through indexOf, so changing their order in the constructor does not mix
    // up the titles.
    pcList->setTabText(pcList->indexOf(tabList), QStringLiteral("Trenutne akcije"));
    pcList->setTabText(pcList->indexOf(tabHist), QStringLiteral("Zgodovina zaklepanj"));
    pcList->setTabText(pcList->indexOf(tabParam), QStringLiteral("Parametri za zaklepanje"));
    pcList->setTabText(pcList->indexOf(tabMemo), QStringLiteral("Rezultati"));
    const std::pair<const char*, const char*> captions[] = {
        {"btRefresh", "Pripravi"},
        {"laConn", "Povezava : "},
        {"laTip", "Objekt : "},
        {"rbSemaphor", "Semafor"},
        {"btList", "Prikaži"},
        {"btExit", "Izhod"},
        {"btCloseConn", "Briši semaforje tren.povezave"},
        {"laStAlarmov", "Vseh:"},
        {"btCheckResults", "Poglej seštevek"},
        {"btNazaj", "Nazaj"},
    };
    LockConsole::setCaptions(*this, captions);
}

void TfmLock::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormWidgets::guarded([this] { FormShow(); });
}

void TfmLock::FormShow()
{
    tabHist->FormShow();
}

void TfmLock::FormActivate()
{
    setWindowTitle(QStringLiteral("LOCK ") + fmMain->connUser + u'@' + fmMain->connServer);
    // Clears the earlier failure message before the job state is read again.
    paJob->laJobFailure->clear();
    // The three steps share one guarded call, so an exception in one skips those after it.
    FormWidgets::guarded([this] {
        btRefreshClick();
        tabHist->btLRefreshClick();
        pcListChange();
    });
}

void TfmLock::btRefreshClick()
{
    paJob->RefreshJobs();
    RefreshSemAlm();
}

// Reopens the grid's dataset with the current filters. Closing it first makes the new text and
// variables apply to the next open.
void TfmLock::RefreshSemAlm()
{
    // The filters match by prefix: AB becomes AB% and an empty box becomes %, which accepts every
    // value except null. A % or _ typed by the user also works as a wildcard.
    const QString tip = edTip->text() + u'%';
    const QString vred = edContent->text() + u'%';
    if (rbAlarm->isChecked()) {
        dbgList->SetDataSet(quZorv_alm);
        quZorv_alm->Close();
        // An empty box gives ALARM0, which the query treats as all connections, while 12 gives
        // ALARM12 and selects that one pipe.
        const QString connection = edConn->text().trimmed();
        quZorv_alm->SetVariable(QStringLiteral("conn"),
                                QStringLiteral("ALARM") + (connection.isEmpty() ? QStringLiteral("0") : connection));
        quZorv_alm->SetVariable(QStringLiteral("tip"), tip);
        quZorv_alm->SetVariable(QStringLiteral("vred"), vred);
        quZorv_alm->Open();
        return;
    }
    dbgList->SetDataSet(quList);
    quList->Close();
    const QString users = edUpor->text().trimmed();
    const QString connections = edConn->text().trimmed();
    // Users and connections may be comma-separated lists, so they enter the text as in-lists,
    // while type and content stay bound. The first part ends in where and each optional part ends
    // in and, so the closing like conditions fit with both filters, one or none.
    quList->SetSQL({
        QStringLiteral("select conn_sem, user_sem, seja_sem, datumsem, tip__sem, vred_sem, uusersem, udatusem"),
        QStringLiteral("  from zarn.zorvsemaphor where"),
        users.isEmpty() ? QString()
                        : QStringLiteral(" user_sem in (") + TZorvSqlHelper::String2SQlString(users, u',') +
                              QStringLiteral(") and"),
        connections.isEmpty() ? QString()
                              : QStringLiteral(" conn_sem in (") + TZorvSqlHelper::String2SQlString(connections, u',') +
                                    QStringLiteral(") and"),
        QStringLiteral(" tip__sem like :tip and vred_sem like :vred"),
        QStringLiteral(" order by datumsem desc"),
    });
    quList->SetVariable(QStringLiteral("tip"), tip);
    quList->SetVariable(QStringLiteral("vred"), vred);
    quList->Open();
}

// The alarm query has no user condition, so the user filter is hidden. The grid keeps its rows
// until the next refresh.
void TfmLock::rbAlarmClick()
{
    laUpor->hide();
    edUpor->hide();
}

void TfmLock::rbSemaphorClick()
{
    laUpor->show();
    edUpor->show();
}

// Runs the preparing procedure first, then counts per connection, reloads the grid and reads the
// total, so all three readings come after that call. The summary gets lines such as "conn:12 : 3"
// but is not brought to the front; btCheckResultsClick does that.
void TfmLock::btListClick()
{
    const bool alarms = rbAlarm->isChecked();
    meTmp->clear();
    quConnStevilo->SetSQLText(countsQuery(alarms));
    (alarms ? quPrepAlm : quPrepSem)->Execute();
    QStringList lines;
    for (quConnStevilo->Execute(); !quConnStevilo->Eof(); quConnStevilo->Next())
        lines << QStringLiteral("conn:") + quConnStevilo->FieldAsString(0) + QStringLiteral(" : ") +
                     quConnStevilo->FieldAsString(1);
    meTmp->setPlainText(lines.join(u'\n'));
    RefreshSemAlm();
    // Counts the whole table without the filters, so the total can exceed the rows in the grid.
    quVseh->SetSQLText(alarms ? QStringLiteral("select count(*) from zarn.zorv_alm")
                              : QStringLiteral("select count(*) from zarn.zorvsemaphor"));
    quVseh->Execute();
    laVseh->setText(quVseh->FieldAsString(0));
}

// Works on the connection of the current row in quList and does nothing when that list is closed
// or empty.
void TfmLock::btCloseConnClick()
{
    if (!quList->Active() || quList->IsEmpty()) return;
    const QString conn = quList->FieldByName(QStringLiteral("CONN_SEM")).AsString();
    if (!LockConsole::AskYesNo(QStringLiteral("POTRDI BRISANJE POVEZAVE ") + conn + QStringLiteral(" !"))) return;
    quCloseConn->SetVariable(QStringLiteral("conn"), conn);
    quCloseConn->Execute();
    // A null answer is turned into empty text and so fails the comparison with OK. On failure the
    // method stops before the refresh, leaving the list as it was.
    const ora::Value answer = quCloseConn->GetVariable(QStringLiteral("RETVRED"));
    const QString response = answer.isNull() ? QString() : answer.asText();
    if (response != u"OK") {
        Dialogs::showError(QStringLiteral("Brisanje zaklepanja ni uspešno: %1").arg(response));
        return;
    }
    btRefreshClick();
    btListClick();
}

void TfmLock::btCheckResultsClick()
{
    pcList->setCurrentWidget(tabMemo);
}

// Parameters are loaded only while their page is in front. Tab changes, activation and the job
// refresh button all come through here.
void TfmLock::pcListChange()
{
    if (pcList->currentWidget() == tabParam) tabParam->LoadParams();
}

// The history page states where Back should lead; a value other than these two keeps the previous
// target.
void TfmLock::showResults(const QStringList& lines, TLockHistoryPage::Back back)
{
    if (back == TLockHistoryPage::Back::CurrentActions) p_lastTab = tabList;
    if (back == TLockHistoryPage::Back::History) p_lastTab = tabHist;
    meTmp->setPlainText(lines.join(u'\n'));
    pcList->setCurrentWidget(tabMemo);
}

void TfmLock::btNazajClick()
{
    pcList->setCurrentWidget(p_lastTab);
}

// The header receives StopJob as a callback and supplies the name and reason, so the way of ending
// the job stays with the window.
void TfmLock::btStopJobClick()
{
    paJob->btStopJobClick([this](const QString& name, const QString& reason) { StopJob(name, reason); }, true);
}

void TfmLock::btJobRefreshClick()
{
    pcListChange();
    paJob->RefreshJobs();
}

void TfmLock::StopJob(const QString& SurnameName, const QString& Reason)
{
    paJob->stopDbmsJob(SurnameName, Reason);
}

void TfmLock::btExitClick()
{
    FormWidgets::closeToolWindow(*this);
}

// Passes true for the scheduler flag, which must stay paired with stopSchedulerJob in this class's
// StopJob.
TfmLockOra19::TfmLockOra19(QWidget* parent) : TfmLock(parent, true) {}

void TfmLockOra19::StopJob(const QString& SurnameName, const QString& Reason)
{
    paJob->stopSchedulerJob(SurnameName, Reason);
}
