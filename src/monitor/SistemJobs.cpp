/*
 * Shows Oracle's jobs in two monitor tabs, one for the older dbms_job queue and one for the
 * scheduler, and ends jobs of the first kind. The constructors define the queries and lay out the
 * grids; refresh() then closes and reopens the datasets to read the rows. On the first tab a click
 * in either grid decides, through setKillMode(), what the shared button does, and btKoncajClick()
 * acts on the current record of the matching dataset. A successful removal refreshes that tab
 * itself. The scheduler tab offers no action besides refreshing, and its log follows the job that
 * is current in the job list.
 */
#include "SistemJobs.h"

#include "CThemedDBGrid.h"
#include "Dialogs.h"
#include "MonitorForms.h"
#include "Sistem.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "fmMonitor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

JobsTab::JobsTab(TfmSistem& sistem) : SistemTab(sistem, QStringLiteral("tabJobs"))
{
    quJobs =
        dataset("quJobs",
                {QStringLiteral("select "),
                 QStringLiteral("JOB,LOG_USER, PRIV_USER,SCHEMA_USER,LAST_DATE,LAST_SEC,THIS_DATE,THIS_SEC,"),
                 QStringLiteral("NEXT_DATE ,NEXT_SEC ,TOTAL_TIME,BROKEN ,INTERVAL,FAILURES,WHAT,NLS_ENV"),
                 QStringLiteral("from dba_jobs")});
    // These are inner joins, so a row appears when both the session and its server process are
    // found. Each listed job therefore has the SID and SERIAL# that btKoncajClick() passes to
    // killSession().
    quJobsRunning = dataset(
        "quJobsRunning", {QStringLiteral("select r.job, r.sid, s.serial#, p.spid, r.last_date, r.last_sec,"),
                          QStringLiteral("r.this_date, r.this_sec"),
                          QStringLiteral("from dba_jobs_running r, v$session s, v$process p"),
                          QStringLiteral("where s.sid = r.sid and p.addr = s.paddr")});
    dbgJobs = grid(quJobs, "dbgJobs");
    dbgJobsRunning = grid(quJobsRunning, "dbgJobsRunning");
    dbgJobsRunning->hide();
    // Created without a caption, since setKillMode(false) at the end of the constructor writes it.
    btKoncaj = button(QString(), "btKoncaj", [this] { btKoncajClick(); });
    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(button(QStringLiteral("&Osveži"), "btOsvezi", [this] { refresh(); }));
    top->addWidget(btKoncaj);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(dbgJobs);
    split->addWidget(dbgJobsRunning);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    connect(dbgJobs, &QAbstractItemView::clicked, this, [this] { setKillMode(false); });
    connect(dbgJobsRunning, &QAbstractItemView::clicked, this, [this] { setKillMode(true); });
    setKillMode(false);
}

// Flag and caption change together, so the button always names the action that the next click
// performs.
void JobsTab::setKillMode(bool on)
{
    p_killJob = on;
    btKoncaj->setText(on ? QStringLiteral("Zaustavi delujoči process (KILL SESSION)")
                         : QStringLiteral("Končaj opravilo(REMOVE)"));
}

void JobsTab::refresh()
{
    // Closing first makes Open() run the query again instead of keeping the rows already read.
    quJobs->Close();
    quJobs->Open();
    quJobsRunning->Close();
    quJobsRunning->Open();
    // The lower grid takes up room only while some job is running.
    dbgJobsRunning->setVisible(!quJobsRunning->IsEmpty());
}

void JobsTab::btKoncajClick()
{
    if (p_killJob) {
        // The mode can still be on after a refresh has emptied the list of running jobs, so the
        // dataset is checked again here.
        if (!quJobsRunning->Active() || quJobsRunning->IsEmpty()) return;
        sistem().killSession(quJobsRunning->FieldByName(QStringLiteral("SID")).AsString(), true,
                             quJobsRunning->FieldByName(QStringLiteral("SERIAL#")).AsString());
        return;
    }
    if (!quJobs->Active() || quJobs->IsEmpty() || quJobs->FieldByName(QStringLiteral("JOB")).IsNull()) return;
    const qlonglong job = quJobs->FieldByName(QStringLiteral("JOB")).AsInteger();
    TfmMonitor& monitor = sistem().monitor();
    TOracleQuery& dyn = *sistem().quDyn;
    try {
        // The removal counts once it is committed; another session sees the job gone.
        MonitorForms::committed(*monitor.osOracle, [&] {
            // The number goes into the text because both places use the same %1, and arg() fills
            // each of them: job 42 gives "begin dbms_job.broken(42,true); dbms_job.remove(42);
            // end;". Marking the job broken first keeps the queue from starting it again.
            dyn.SetSQLText(QStringLiteral("begin dbms_job.broken(%1,true); dbms_job.remove(%1); end;").arg(job));
            dyn.Execute();
        });
    } catch (const std::exception&) {
        Dialogs::showMessage(QStringLiteral("DELETING OF JOB %1 UNSUCCESSFULY").arg(job));
        return;
    }
    // Stands outside the try block, so an error while rereading the lists is not reported as a
    // failed removal.
    refresh();
    Dialogs::showMessage(QStringLiteral("%1 IS DELETED").arg(job));
}

SchedulerTab::SchedulerTab(TfmSistem& sistem) : SistemTab(sistem, QStringLiteral("TabScheduler"))
{
    quScheduler = dataset(
        "quScheduler",
        {QStringLiteral("select owner, job_name, comments, job_type, job_action, schedule_type, start_date,"),
         QStringLiteral(
             "last_start_date, last_run_duration, next_run_date, nls_env, repeat_interval, enabled,"),
         QStringLiteral("run_count, failure_count"), QStringLiteral("from dba_scheduler_jobs"),
         QStringLiteral("where owner not in ('SYS','ORACLE_OCM')"),
         QStringLiteral("order by owner, job_name")});
    // The log is the detail of the job list: JOB_NAME of the current job fills :JOB_NAME, and the
    // newest run comes first. log_id settles the order of runs with the same date.
    quSchedulerLog =
        dataset("quSchedulerLog",
                {QStringLiteral("select LOG_ID, LOG_DATE, OWNER, JOB_NAME, STATUS, ERROR#, REQ_START_DATE,"),
                 QStringLiteral("ACTUAL_START_DATE, RUN_DURATION, CPU_USED"),
                 QStringLiteral("from DBA_SCHEDULER_JOB_RUN_DETAILS"),
                 QStringLiteral("where owner not in ('SYS','ORACLE_OCM') and job_name = :JOB_NAME"),
                 QStringLiteral("order by log_date desc, log_id desc")});
    quSchedulerLog->DeclareVariable(QStringLiteral("JOB_NAME"), otString);
    quSchedulerLog->SetMaster(quScheduler);
    quSchedulerLog->SetMasterFields(QStringLiteral("JOB_NAME"));
    // The (+) marks make these outer joins, unlike the query of JobsTab: a running job without a
    // matching session or process stays in the list with SERIAL# and SPID empty.
    quSchedulerRunning = dataset(
        "quSchedulerRunning",
        {QStringLiteral("select r.owner, r.job_name, r.session_id sid, s.serial#, p.spid, r.elapsed_time,"),
         QStringLiteral("r.cpu_used"),
         QStringLiteral("from dba_scheduler_running_jobs r, v$session s, v$process p"),
         QStringLiteral("where s.sid (+) = r.session_id and p.addr (+) = s.paddr"),
         QStringLiteral("and r.owner not in ('SYS','ORACLE_OCM')"),
         QStringLiteral("order by r.owner, r.job_name")});

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(grid(quScheduler, "dbgScheduler"));
    split->addWidget(grid(quSchedulerLog, "dbgSchedulerLog"));
    split->addWidget(grid(quSchedulerRunning, "dbgSchedulerRunning"));
    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(button(QStringLiteral("&Osveži"), "btOsvezi", [this] { refresh(); }));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
}

void SchedulerTab::refresh()
{
    // The job list comes first because the log takes its :JOB_NAME from the current record there.
    for (TOracleDataSet* dataSet : {quScheduler, quSchedulerLog, quSchedulerRunning}) {
        dataSet->Close();
        dataSet->Open();
    }
}
