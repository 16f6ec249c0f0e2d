/*
 * Shows one server job and starts, stops or kills it, either through DBMS_SCHEDULER or through the
 * older DBMS_JOB. The constructor's scheduler flag decides which: it selects the SQL in
 * buildQueries, the columns behind the boxes and the failure column in RefreshJobs. A button
 * handler asks for confirmation, runs its block, writes a row to the start log and starts a timer,
 * and the timer refreshes the display. SetLanguage has to run before the header is used, since the
 * captions of Start and Stop and the message texts come from there.
 */
#include "ServerJobHeader.h"

#include "DBControls.h"
#include "Dialogs.h"
#include "FormWidgets.h"
#include "JobHeader.h"
#include "MainLink.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "dConfirm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

using FormWidgets::label;
using FormWidgets::pushButton;

// The queries come before the layout because the boxes are bound to quJobs as they are created.
TServerJobHeader::TServerJobHeader(QWidget* parent, const ServerJob& job, bool scheduler)
    : QWidget(parent), job_(job), scheduler_(scheduler)
{
    setObjectName(QStringLiteral("paJob"));
    buildQueries();
    buildLayout();
    tiRefreshJobs = FormWidgets::named<QTimer>("tiRefreshJobs", this);
    // The refresh runs once, half a second after the last action. Starting the timer again while
    // it is running begins the wait anew, so two quick actions lead to one refresh.
    tiRefreshJobs->setInterval(500);
    tiRefreshJobs->setSingleShot(true);
    // An exception must not leave a slot and reach Qt's event loop, and closing or opening quJobs
    // can throw, so the refresh runs through guarded.
    connect(tiRefreshJobs, &QTimer::timeout, this, [this] { FormWidgets::guarded([this] { RefreshJobs(); }); });
}

// Job texts are joined into the SQL and not bound. The action, comment and body land inside quoted
// PL/SQL literals, so any quote in them must already be doubled: a body p('x'); has to arrive as
// p(''x'');.
void TServerJobHeader::buildQueries()
{
    const QString name = job_.name;
    const QString qualified = QStringLiteral("'ZARN.") + name + u'\'';
    if (scheduler_) {
        // Just a running job is selected. When it is idle the boxes are empty, job() returns an
        // empty string, and btStopJobClick has nothing to act on. The name is compared exactly, so
        // it must have the case the dictionary stores.
        quJobs = MainLink::dataSet(this, "quJobs",
                                   {QStringLiteral("select job_name, owner, last_start_date, state, job_action, failure_count"),
                                    QStringLiteral("  from all_scheduler_jobs"),
                                    QStringLiteral(" where job_name = '") + name + QStringLiteral("' and state = 'RUNNING'")});
        // max(state) gives null instead of raising an error when the job does not exist. Null
        // leads to creating it: CREATE_JOB leaves a job disabled by default, so the attributes are
        // set first and ENABLE comes last. AUTO_DROP is FALSE, so the job outlives its run, and a
        // later start finds it as SUCCEEDED, for instance, and takes the second branch, which runs
        // it in a background session. Any other state, such as RUNNING, answers NOK and changes
        // nothing.
        quStart = MainLink::query(
            this, "quStart",
            {QStringLiteral("declare"), QStringLiteral("  st varchar2(30);"), QStringLiteral("begin"),
             QStringLiteral("  select max(state) into st from all_scheduler_jobs where job_name = '") + name + "';",
             QStringLiteral("  if st is null then"),
             QStringLiteral("    SYS.DBMS_SCHEDULER.CREATE_JOB(job_name => ") + qualified +
                 QStringLiteral(", start_date => SYSDATE, repeat_interval => NULL, end_date => NULL,"),
             QStringLiteral("      job_class => 'DEFAULT_JOB_CLASS', job_type => 'PLSQL_BLOCK', job_action => '") +
                 job_.action + QStringLiteral("', comments => '") + job_.comment + "');",
             QStringLiteral("    SYS.DBMS_SCHEDULER.SET_ATTRIBUTE(") + qualified + QStringLiteral(", 'RESTARTABLE', TRUE);"),
             QStringLiteral("    SYS.DBMS_SCHEDULER.SET_ATTRIBUTE(") + qualified +
                 QStringLiteral(", 'LOGGING_LEVEL', SYS.DBMS_SCHEDULER.LOGGING_RUNS);"),
             QStringLiteral("    SYS.DBMS_SCHEDULER.SET_ATTRIBUTE(") + qualified + QStringLiteral(", 'MAX_FAILURES', 10);"),
             QStringLiteral("    SYS.DBMS_SCHEDULER.SET_ATTRIBUTE(") + qualified + QStringLiteral(", 'AUTO_DROP', FALSE);"),
             QStringLiteral("    SYS.DBMS_SCHEDULER.SET_ATTRIBUTE(") + qualified +
                 QStringLiteral(", 'RESTART_ON_RECOVERY', TRUE);"),
             QStringLiteral("    SYS.DBMS_SCHEDULER.SET_ATTRIBUTE(") + qualified +
                 QStringLiteral(", 'RESTART_ON_FAILURE', FALSE);"),
             QStringLiteral("    SYS.DBMS_SCHEDULER.SET_ATTRIBUTE(") + qualified +
                 QStringLiteral(", 'STOP_ON_WINDOW_CLOSE', FALSE);"),
             QStringLiteral("    SYS.DBMS_SCHEDULER.ENABLE(") + qualified + ");", QStringLiteral("    :rez := 'OK';"),
             QStringLiteral("  elsif st in ('STOPPED', 'SUCCEEDED', 'DISABLED') then"),
             QStringLiteral("    dbms_scheduler.run_job(job_name => ") + qualified +
                 QStringLiteral(", USE_CURRENT_SESSION => FALSE);"),
             QStringLiteral("    dbms_scheduler.enable(") + qualified + ");", QStringLiteral("    :rez := 'OK';"),
             QStringLiteral("  else"), QStringLiteral("    :rez := 'NOK';"), QStringLiteral("  end if;"),
             QStringLiteral("end;")});
    } else {
        // Here the job is listed whether it is running or waiting. The job text is put in upper
        // case before the comparison, so the marker must be in upper case to match.
        quJobs = MainLink::dataSet(this, "quJobs",
                                   {QStringLiteral("select job, log_user, next_date, broken, what, failures from dba_jobs"),
                                    QStringLiteral(" where upper(what) like '%") + job_.marker + "%'"});
        // Submits the job when no listed job contains the marker; with one already there n is 1
        // and the answer is NOK. No interval is passed, so the job runs once and leaves the queue
        // when it succeeds, after which a new start is possible. The commit is needed because the
        // queue does not see a submitted job before it.
        quStart = MainLink::query(
            this, "quStart",
            {QStringLiteral("declare"), QStringLiteral("  n number;"), QStringLiteral("  st binary_integer;"),
             QStringLiteral("begin"),
             QStringLiteral("  select count(*) into n from ") + TJobHeader::readableJobs() +
                 QStringLiteral(" where upper(what) like '%") + job_.marker + "%';",
             QStringLiteral("  if n > 0 then"), QStringLiteral("    :rez := 'NOK';"), QStringLiteral("  else"),
             QStringLiteral("    dbms_job.submit(st, '") + job_.body + QStringLiteral("', sysdate);"),
             QStringLiteral("    commit;"), QStringLiteral("    :rez := 'OK';"), QStringLiteral("  end if;"),
             QStringLiteral("end;")});
    }
    // Both forms of the start block report through :rez, which lets btStartClick treat them alike.
    quStart->DeclareVariable(QStringLiteral("rez"), otString);
    // Counts a grant made directly to the user; one received through a role has the role as
    // grantee and is not counted. A count gives one row in every case, so the result can be read
    // without testing for Eof.
    quGrant = MainLink::query(this, "quGrant",
                              {QStringLiteral("select count(*) stevilo from dba_sys_privs"),
                               QStringLiteral("   where grantee= :upor  and"),
                               QStringLiteral("             privilege='EXECUTE ANY PROCEDURE'")});
    quGrant->DeclareVariable(QStringLiteral("upor"), otString);
    // The block commits by itself for a scheduler job that asks for it. Otherwise it leaves the
    // transaction open, and the commit in logJob ends it.
    quStop = MainLink::query(this, "quStop",
                             {QStringLiteral("begin"), QStringLiteral("  ") + job_.stopCall + u';',
                              scheduler_ && job_.commitStopCall ? QStringLiteral("  commit;") : QString(),
                              QStringLiteral("end;")});
    // STOP_JOB raises an error for a job that is not running, so the state is tested first, and a
    // job that has just ended makes the block do nothing. Disabling the job after the stop leaves
    // it in the state DISABLED, one of those from which quStart runs it again.
    quStopJob = MainLink::query(
        this, "quStopJob",
        {QStringLiteral("declare"), QStringLiteral("  n number;"), QStringLiteral("begin"),
         QStringLiteral("  select count(*) into n from all_scheduler_jobs where job_name = '") + name +
             QStringLiteral("' and state = 'RUNNING';"),
         QStringLiteral("  if n > 0 then"),
         QStringLiteral("    dbms_scheduler.stop_job(job_name => ") + qualified + QStringLiteral(", force => TRUE);"),
         QStringLiteral("    DBMS_SCHEDULER.DISABLE(name => ") + qualified + ");", QStringLiteral("    COMMIT;"),
         QStringLiteral("  end if;"), QStringLiteral("end;")});
    // The job is first marked broken and committed, which keeps the queue from starting it again
    // before it is removed. Both calls use the same variable, so it is set once.
    quDyn = MainLink::query(this, "quDyn",
                            {QStringLiteral("begin dbms_job.broken(:job,true); commit; "
                                            "dbms_job.remove(:job); commit; end;")});
    quDyn->DeclareVariable(QStringLiteral("job"), otInteger);
    // The key is taken before the insert: the instance refuses a sequence advanced by
    // dynamic SQL inside the insert itself (ORA-00054).
    quLog = MainLink::query(this, "quLog",
                            {QStringLiteral("declare"), QStringLiteral("  id number := zarn.getsequence('JOB_START_LOG');"),
                             QStringLiteral("begin"), QStringLiteral("  insert into zarn.JOB_START_LOG"),
                             QStringLiteral("    (LOG_ID, JOB_NAME, JOB_DATE, JOB_ACTION, ACTOR_NAME, JOB_INFO)"),
                             QStringLiteral("  values (id, '") + name +
                                 QStringLiteral("', SYSDATE, :ACTION, :PRIIMEKINIME, :RAZLOG);"),
                             QStringLiteral("end;")});
    for (const char* variable : {"ACTION", "PRIIMEKINIME", "RAZLOG"})
        quLog->DeclareVariable(QString::fromLatin1(variable), otString);
}

void TServerJobHeader::buildLayout()
{
    // The same five boxes serve both kinds of job. Each column name must be one that the matching
    // quJobs select returns. The first two boxes are also read back by job() and jobUser().
    dbeJob = jobField(this, QStringLiteral("dbeJob"), quJobs, scheduler_ ? "JOB_NAME" : "JOB");
    dbeUser = jobField(this, QStringLiteral("dbeUser"), quJobs, scheduler_ ? "OWNER" : "LOG_USER");
    dbeStart = jobField(this, QStringLiteral("dbeStart"), quJobs, scheduler_ ? "LAST_START_DATE" : "NEXT_DATE");
    dbeBroken = jobField(this, QStringLiteral("dbeBroken"), quJobs, scheduler_ ? "STATE" : "BROKEN");
    dbeWhat = jobField(this, QStringLiteral("dbeWhat"), quJobs, scheduler_ ? "JOB_ACTION" : "WHAT");
    laJob = label(this, "laJob", QStringLiteral("JOB : "));
    laUser = label(this, "laUser", QStringLiteral("User : "));
    laStartDate = label(this, "laStartDate", QStringLiteral("Start Date: "));
    laBroken = label(this, "laBroken", scheduler_ ? QStringLiteral("State:") : QStringLiteral("Broken :"));
    laJobFailure = label(this, "laJobFailure", {});
    laJobFailure->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    btStart = pushButton(this, "btStart", {});
    btStop = pushButton(this, "btStop", {});
    btJobRefresh = pushButton(this, "btJobRefresh", QStringLiteral("Refresh"));
    btStopJob = pushButton(this, "btStopJob", QStringLiteral("Stop job"));
    // Escape acts like a click on the button. In btStopJobClick the confirmation still stands
    // between the key and the stop.
    btStopJob->setShortcut(QKeySequence(Qt::Key_Escape));

    auto* grid = new QGridLayout;
    grid->addWidget(laJob, 0, 0);
    grid->addWidget(dbeJob, 0, 1);
    grid->addWidget(laUser, 0, 2);
    grid->addWidget(dbeUser, 0, 3);
    grid->addWidget(laStartDate, 1, 0);
    grid->addWidget(dbeStart, 1, 1);
    grid->addWidget(laBroken, 1, 2);
    grid->addWidget(dbeBroken, 1, 3);
    grid->addWidget(dbeWhat, 2, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btStart, btStop, btJobRefresh, btStopJob})
        buttons->addWidget(button);
    buttons->addWidget(laJobFailure);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Start and Stop can be connected here because their handlers need no arguments.
    // btStopJobClick has to be given the function that does the stopping.
    FormWidgets::onClick(btStart, this, &TServerJobHeader::btStartClick);
    FormWidgets::onClick(btStop, this, &TServerJobHeader::btStopClick);
}

// Returns what the last refresh put into the box, which may be behind the database. It is a number
// for DBMS_JOB and a name for the scheduler.
QString TServerJobHeader::job() const
{
    return dbeJob->text();
}

QString TServerJobHeader::jobUser() const
{
    return dbeUser->text();
}

// The user name is built into nizStartGrant at this moment, so the method should run after the
// connection is made and again if the user changes. Without a main form the name stays empty.
void TServerJobHeader::SetLanguage(const ServerJobTexts& texts)
{
    const QString user = fmMain ? fmMain->connUser : QString();
    const bool slovenian = MainLink::slovenian();
    nizStartGrant = slovenian ? QStringLiteral("Uporabnik ") + user + QStringLiteral(" potrebuje EXECUTE ANY PROCEDURE pravico")
                              : QStringLiteral("User ") + user + QStringLiteral(" need EXECUTE ANY PROCEDURE privilegee");
    nizStartError = texts.nizStartError;
    nizStopError = texts.nizStopError;
    nizKillUser = slovenian ? QStringLiteral("PROCESS LAHKO USTAVI SAMO UPORABNIK, KI GA JE KREIRAL !")
                            : QStringLiteral("JOB CAN BE STOP ONLY BY USER, WHO CREATE IT !");
    nizKillJobNo = slovenian ? QStringLiteral("PROCES NI USTAVLJEN !") : QStringLiteral("JOB SE UGAŠA. POČAKAJ IN OSVEŽI PODATKE...");
    nizKillJobYes = texts.nizKillJobYes;
    btStart->setText(texts.btStart);
    btStop->setText(texts.btStop);
    if (!slovenian) return;
    laJob->setText(QStringLiteral("OPRAVILO:"));
    laUser->setText(QStringLiteral("Uporabnik :"));
    laBroken->setText(QStringLiteral("Ukinjen :"));
    btJobRefresh->setText(QStringLiteral("Osveži"));
    btStopJob->setText(QStringLiteral("Nasilno ustavi"));
}

// Reads the job again and sets the red failure text. A call that arrives while another is still at
// work returns at once, so the dataset is not closed under the first one. The scope guard clears
// the flag on an exception too; otherwise one failed refresh would block all later ones.
void TServerJobHeader::RefreshJobs()
{
    if (FbRefreshingJobs) return;
    FbRefreshingJobs = true;
    p_jobFailure = false;
    // A refresh that fails shows no failures it could not read.
    const auto done = qScopeGuard([this] {
        FbRefreshingJobs = false;
        laJobFailure->setText(p_jobFailure ? QStringLiteral("FAILURES ") + failureText : QString());
    });
    quJobs->Close();
    quJobs->Open();
    if (!quJobs->IsEmpty()) {
        const QString failures =
            quJobs->FieldByName(scheduler_ ? QStringLiteral("FAILURE_COUNT") : QStringLiteral("FAILURES")).AsString();
        // An empty value, which is how a null reads, and 0 both mean no failures. A value of 3
        // sets the flag, and the label then shows FAILURES followed by failureText, not the
        // number.
        p_jobFailure = !failures.isEmpty() && failures != u"0";
    }
}

void TServerJobHeader::btStartClick()
{
    const QString user = fmMain->connUser;
    // The ZARN user skips the privilege check. Other users need the direct grant counted by
    // quGrant, and without it they get the message before any confirmation is asked.
    if (user != u"ZARN") {
        quGrant->SetVariable(QStringLiteral("upor"), user);
        quGrant->Execute();
        if (quGrant->FieldAsInteger(0) == 0) {
            Dialogs::showMessage(nizStartGrant);
            return;
        }
    }
    const TConfirmOutput confirmation = TdlgConfirm::GetConfirmation(false);
    if (!confirmation.Confirm) return;
    try {
        quStart->Execute();
        // The block can refuse without raising an error, so its answer has to be read as well. NOK
        // and an exception show the same message, and neither is logged as a start.
        if (quStart->GetVariable(QStringLiteral("rez")).asText() == u"NOK") {
            Dialogs::showMessage(nizStartError);
        } else {
            logJob(QStringLiteral("START"), confirmation.SurnameName, confirmation.Reason);
        }
    } catch (const std::exception&) {
        Dialogs::showMessage(nizStartError);
    }
    tiRefreshJobs->start();
}

// Runs the job's own stop call. Unlike btStopJobClick it does not compare the user with the job's
// owner. The log row is written if the call raised no error, while the refresh follows in both
// cases.
void TServerJobHeader::btStopClick()
{
    const TConfirmOutput confirmation = TdlgConfirm::GetConfirmation(true);
    if (!confirmation.Confirm) return;
    try {
        quStop->Execute();
        logJob(QStringLiteral("STOP"), confirmation.SurnameName, confirmation.Reason);
    } catch (const std::exception&) {
        Dialogs::showMessage(nizStopError);
    }
    tiRefreshJobs->start();
}

// Does nothing, without a message, when no job is shown. The connected user must equal the
// displayed owner exactly, letter case included. After a cancelled confirmation StopJob is not
// called, and the refresh depends on refreshWhenCancelled.
void TServerJobHeader::btStopJobClick(const std::function<void(const QString&, const QString&)>& StopJob,
                                      bool refreshWhenCancelled)
{
    if (job().isEmpty()) return;
    if (fmMain->connUser != jobUser()) {
        Dialogs::showMessage(nizKillUser);
        return;
    }
    const TConfirmOutput confirmation = TdlgConfirm::GetConfirmation(true);
    if (confirmation.Confirm) StopJob(confirmation.SurnameName, confirmation.Reason);
    if (confirmation.Confirm || refreshWhenCancelled) tiRefreshJobs->start();
}

// Fits a DBMS_JOB header, where job() holds a number. A scheduler header shows a name, which
// toLongLong would turn into 0, so it needs stopSchedulerJob.
void TServerJobHeader::stopDbmsJob(const QString& SurnameName, const QString& Reason)
{
    quDyn->SetVariable(QStringLiteral("job"), ora::Value(std::int64_t(job().toLongLong())));
    forceStop(*quDyn, SurnameName, Reason);
}

void TServerJobHeader::stopSchedulerJob(const QString& SurnameName, const QString& Reason)
{
    forceStop(*quStopJob, SurnameName, Reason);
}

// The common end of both forced stops. If the block fails, the database error is shown first, then
// the general message, and the method returns before logging, so the log holds no forced stop that
// failed.
void TServerJobHeader::forceStop(TOracleQuery& stop, const QString& SurnameName, const QString& Reason)
{
    try {
        stop.Execute();
    } catch (const std::exception& error) {
        Dialogs::showException(error);
        Dialogs::showMessage(nizKillJobNo);
        return;
    }
    Dialogs::showMessage(nizKillJobYes);
    logJob(QStringLiteral("STOP JOB"), SurnameName, Reason);
}

// Writes and commits the log row. An error is shown but not passed on: the job has already been
// started or stopped by then, and the callers must still reach their timer. It also keeps a failed
// log entry from being reported as a failed start or stop.
void TServerJobHeader::logJob(const QString& action, const QString& SurnameName, const QString& Reason)
{
    try {
        quLog->SetVariable(QStringLiteral("ACTION"), action);
        quLog->SetVariable(QStringLiteral("PRIIMEKINIME"), SurnameName);
        quLog->SetVariable(QStringLiteral("RAZLOG"), Reason);
        quLog->Execute();
        MainLink::session()->Commit();
    } catch (const std::exception& error) {
        Dialogs::showException(error);
    }
}
