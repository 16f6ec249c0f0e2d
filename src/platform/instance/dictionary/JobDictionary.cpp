#include "JobDictionary.h"

#include "DictionaryFamilies.h"

namespace inst {

namespace {

const char* const kJobTable =
    "CREATE TABLE SYS.JOB$ (JOB NUMBER PRIMARY KEY, KIND VARCHAR2(1) NOT NULL, LOWNER VARCHAR2(128) NOT "
    "NULL, "
    "POWNER VARCHAR2(128) NOT NULL, COWNER VARCHAR2(128) NOT NULL, JOB_NAME VARCHAR2(128), WHAT "
    "VARCHAR2(4000), "
    "INTERVAL# VARCHAR2(4000), NEXT_DATE DATE, LAST_DATE DATE, THIS_DATE DATE, THIS_SID NUMBER, "
    "TOTAL_TIME NUMBER DEFAULT 0 NOT NULL, BROKEN VARCHAR2(1) DEFAULT 'N' NOT NULL, "
    "FAILURES NUMBER DEFAULT 0 NOT NULL, NLS_ENV VARCHAR2(4000), JOB_TYPE VARCHAR2(16), JOB_CLASS "
    "VARCHAR2(128), "
    "START_DATE DATE, END_DATE DATE, ENABLED VARCHAR2(5), STATE VARCHAR2(15), RUN_COUNT NUMBER DEFAULT 0 NOT "
    "NULL, "
    "MAX_FAILURES NUMBER, AUTO_DROP VARCHAR2(5), LOGGING_LEVEL NUMBER, COMMENTS VARCHAR2(240), "
    "LAST_START_DATE DATE, LAST_RUN_DURATION NUMBER, RUN_NOW NUMBER DEFAULT 0 NOT NULL, "
    "STOP_REQ NUMBER DEFAULT 0 NOT NULL)";

const char* const kLogTable =
    "CREATE TABLE SYS.SCHEDULER_LOG$ (LOG_ID NUMBER PRIMARY KEY, LOG_DATE DATE, OWNER VARCHAR2(128), "
    "JOB_NAME VARCHAR2(128), STATUS VARCHAR2(30), ERROR# NUMBER, REQ_START_DATE DATE, ACTUAL_START_DATE "
    "DATE, "
    "RUN_DURATION NUMBER, CPU_USED NUMBER, ADDITIONAL_INFO VARCHAR2(4000))";

// Seconds as the text of an INTERVAL DAY TO SECOND ("+000 00:00:05").
std::string durationText(const std::string& seconds)
{
    return "CASE WHEN " + seconds + " IS NOT NULL THEN '+' || LPAD(TRUNC(" + seconds +
           " / 86400), 3, '0') || ' ' || " + "TO_CHAR(TRUNC(SYSDATE) + MOD(" + seconds +
           ", 86400) / 86400, 'HH24:MI:SS') END";
}

std::string jobColumns()
{
    return "j.JOB JOB, j.LOWNER LOG_USER, j.POWNER PRIV_USER, j.COWNER SCHEMA_USER, j.LAST_DATE LAST_DATE, "
           "TO_CHAR(j.LAST_DATE, 'HH24:MI:SS') LAST_SEC, j.THIS_DATE THIS_DATE, TO_CHAR(j.THIS_DATE, "
           "'HH24:MI:SS') "
           "THIS_SEC, j.NEXT_DATE NEXT_DATE, TO_CHAR(j.NEXT_DATE, 'HH24:MI:SS') NEXT_SEC, j.TOTAL_TIME "
           "TOTAL_TIME, "
           "j.BROKEN BROKEN, j.INTERVAL# INTERVAL, j.FAILURES FAILURES, j.WHAT WHAT, j.NLS_ENV NLS_ENV, "
           "CAST(NULL AS RAW(32)) MISC_ENV, 0 INSTANCE FROM SYS.JOB$ j WHERE j.KIND = 'J'";
}

std::string schedulerColumns(bool withOwner)
{
    return std::string("SELECT ") + (withOwner ? "j.COWNER OWNER, " : "") +
           "j.JOB_NAME JOB_NAME, CAST(NULL AS VARCHAR2(128)) JOB_SUBNAME, 'REGULAR' JOB_STYLE, "
           "j.LOWNER JOB_CREATOR, j.JOB_TYPE JOB_TYPE, j.WHAT JOB_ACTION, 0 NUMBER_OF_ARGUMENTS, "
           "CASE WHEN j.INTERVAL# IS NULL THEN 'ONCE' WHEN UPPER(j.INTERVAL#) LIKE 'FREQ=%' THEN 'CALENDAR' "
           "ELSE 'PLSQL' END SCHEDULE_TYPE, j.START_DATE START_DATE, j.INTERVAL# REPEAT_INTERVAL, "
           "j.END_DATE END_DATE, j.JOB_CLASS JOB_CLASS, j.ENABLED ENABLED, j.AUTO_DROP AUTO_DROP, j.STATE "
           "STATE, "
           "j.RUN_COUNT RUN_COUNT, j.FAILURES FAILURE_COUNT, j.MAX_FAILURES MAX_FAILURES, "
           "DECODE(j.LOGGING_LEVEL, 32, 'OFF', 64, 'RUNS', 128, 'FAILED RUNS', 256, 'FULL', 'RUNS') "
           "LOGGING_LEVEL, "
           "j.LAST_START_DATE LAST_START_DATE, " +
           durationText("j.LAST_RUN_DURATION") +
           " LAST_RUN_DURATION, CASE WHEN j.ENABLED = 'TRUE' THEN j.NEXT_DATE END NEXT_RUN_DATE, "
           "j.COMMENTS COMMENTS, j.NLS_ENV NLS_ENV FROM SYS.JOB$ j WHERE j.KIND = 'S'";
}

const char* const kOwnJob = "(j.LOWNER = USER OR j.POWNER = USER OR j.COWNER = USER)";

void addJobViews(std::vector<DictionaryView>& views)
{
    views.push_back({"DBA_JOBS", "SELECT " + jobColumns(), "All jobs in the database"});
    views.push_back({"ALL_JOBS", "SELECT " + jobColumns() + " AND " + kOwnJob, "Synonym for USER_JOBS"});
    views.push_back(
        {"USER_JOBS", "SELECT " + jobColumns() + " AND " + kOwnJob, "All jobs owned by this user"});
    views.push_back({"DBA_JOBS_RUNNING",
                     "SELECT s.SID SID, j.JOB JOB, j.FAILURES FAILURES, j.LAST_DATE LAST_DATE, "
                     "TO_CHAR(j.LAST_DATE, 'HH24:MI:SS') LAST_SEC, j.THIS_DATE THIS_DATE, "
                     "TO_CHAR(j.THIS_DATE, 'HH24:MI:SS') THIS_SEC, 0 INSTANCE "
                     "FROM SYS.JOB$ j, SYS.X$SESSION s WHERE j.KIND = 'J' AND s.SID = j.THIS_SID",
                     "All jobs in the database which are currently running"});

    views.push_back({"DBA_SCHEDULER_JOBS", schedulerColumns(true), "All scheduler jobs in the database"});
    views.push_back({"ALL_SCHEDULER_JOBS",
                     schedulerColumns(true) +
                         " AND (j.COWNER = USER OR EXISTS (SELECT 1 FROM SYS.SESSION_PRIVS p "
                         "WHERE p.PRIVILEGE IN ('CREATE ANY JOB', 'SELECT ANY DICTIONARY')))",
                     "All scheduler jobs visible to the user"});
    views.push_back({"USER_SCHEDULER_JOBS", schedulerColumns(false) + " AND j.COWNER = USER",
                     "Scheduler jobs owned by the current user"});
    views.push_back({"DBA_SCHEDULER_JOB_RUN_DETAILS",
                     "SELECT l.LOG_ID LOG_ID, l.LOG_DATE LOG_DATE, l.OWNER OWNER, l.JOB_NAME JOB_NAME, "
                     "CAST(NULL AS VARCHAR2(128)) JOB_SUBNAME, l.STATUS STATUS, l.ERROR# ERROR#, "
                     "l.REQ_START_DATE REQ_START_DATE, l.ACTUAL_START_DATE ACTUAL_START_DATE, " +
                         durationText("l.RUN_DURATION") + " RUN_DURATION, 0 INSTANCE_ID, " +
                         durationText("l.CPU_USED") +
                         " CPU_USED, l.ADDITIONAL_INFO ADDITIONAL_INFO FROM SYS.SCHEDULER_LOG$ l",
                     "The details of a job run"});
    views.push_back(
        {"DBA_SCHEDULER_RUNNING_JOBS",
         "SELECT j.COWNER OWNER, j.JOB_NAME JOB_NAME, CAST(NULL AS VARCHAR2(128)) JOB_SUBNAME, "
         "s.SID SESSION_ID, (SELECT p.PID FROM SYS.V$PROCESS p WHERE p.ADDR = s.PADDR) SLAVE_PROCESS_ID, "
         "(SELECT p.SPID FROM SYS.V$PROCESS p WHERE p.ADDR = s.PADDR) SLAVE_OS_PROCESS_ID, " +
             durationText("ROUND((SYSDATE - j.THIS_DATE) * 86400)") + " ELAPSED_TIME, " +
             durationText("ROUND((SYSDATE - j.THIS_DATE) * 86400)") +
             " CPU_USED FROM SYS.JOB$ j, SYS.X$SESSION s WHERE j.KIND = 'S' AND s.SID = j.THIS_SID",
         "All scheduler jobs in the database which are currently running"});
}

} // namespace

std::vector<std::string> jobDictionaryScript()
{
    std::vector<std::string> script = {kJobTable, kLogTable, "CREATE SEQUENCE SYS.JOBSEQ START WITH 1",
                                       "CREATE SEQUENCE SYS.SCHEDULER_LOGSEQ START WITH 1"};
    std::vector<DictionaryView> views;
    addJobViews(views);
    appendViewScript(script, views);
    return script;
}

} // namespace inst
