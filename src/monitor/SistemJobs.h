#pragma once

#include "SistemTab.h"

// "Opravila": the jobs of the job queue and the jobs running now; the button removes the
// chosen job or kills the session of the chosen running job.
class JobsTab : public SistemTab
{
    Q_OBJECT

public:
    explicit JobsTab(TfmSistem& sistem);

    void refresh() override;
    // On: the button kills the running job's session; off: it removes the job.
    void setKillMode(bool on);
    bool killMode() const { return p_killJob; }
    void btKoncajClick();

    TOracleDataSet* quJobs = nullptr;
    TThemedDBGrid* dbgJobs = nullptr;
    TOracleDataSet* quJobsRunning = nullptr;
    TThemedDBGrid* dbgJobsRunning = nullptr;
    QPushButton* btKoncaj = nullptr;

private:
    bool p_killJob = false;
};

// "Opravila-Scheduler": the scheduler's jobs, the run log of the chosen job and the jobs
// running now, without those of SYS and ORACLE_OCM.
class SchedulerTab : public SistemTab
{
    Q_OBJECT

public:
    explicit SchedulerTab(TfmSistem& sistem);

    void refresh() override;

    TOracleDataSet* quScheduler = nullptr;
    TOracleDataSet* quSchedulerLog = nullptr;
    TOracleDataSet* quSchedulerRunning = nullptr;
};
