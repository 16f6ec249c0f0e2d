REM The business schema's server jobs. Runs as ZARN, their log user.
REM Up to Oracle 18 the lock and audit servers run as DBMS_JOB jobs; above it
REM as the scheduler jobs LOCK_JOB (running) and AUDIT_JOB (created, not
REM enabled). Only one variant of each server runs. The warehouse fill of
REM company DEMO01 is due tonight at 23:55.

DECLARE
  v_job   BINARY_INTEGER;
  v_major NUMBER;

  PROCEDURE scheduler_job(p_name VARCHAR2, p_action VARCHAR2, p_comment VARCHAR2, p_run BOOLEAN) IS
  BEGIN
    SYS.DBMS_SCHEDULER.CREATE_JOB(job_name => 'ZARN.' || p_name, job_type => 'PLSQL_BLOCK',
                                  job_action => p_action, start_date => SYSDATE, repeat_interval => NULL,
                                  end_date => NULL, job_class => 'DEFAULT_JOB_CLASS', enabled => FALSE,
                                  auto_drop => FALSE, comments => p_comment);
    SYS.DBMS_SCHEDULER.SET_ATTRIBUTE('ZARN.' || p_name, 'RESTARTABLE', TRUE);
    SYS.DBMS_SCHEDULER.SET_ATTRIBUTE('ZARN.' || p_name, 'LOGGING_LEVEL', SYS.DBMS_SCHEDULER.LOGGING_RUNS);
    SYS.DBMS_SCHEDULER.SET_ATTRIBUTE('ZARN.' || p_name, 'MAX_FAILURES', 10);
    SYS.DBMS_SCHEDULER.SET_ATTRIBUTE('ZARN.' || p_name, 'AUTO_DROP', FALSE);
    SYS.DBMS_SCHEDULER.SET_ATTRIBUTE('ZARN.' || p_name, 'RESTART_ON_RECOVERY', TRUE);
    SYS.DBMS_SCHEDULER.SET_ATTRIBUTE('ZARN.' || p_name, 'RESTART_ON_FAILURE', FALSE);
    SYS.DBMS_SCHEDULER.SET_ATTRIBUTE('ZARN.' || p_name, 'STOP_ON_WINDOW_CLOSE', FALSE);
    IF p_run THEN
      SYS.DBMS_SCHEDULER.ENABLE('ZARN.' || p_name);
    END IF;
  END scheduler_job;
BEGIN
  SELECT TO_NUMBER(SUBSTR(VALUE, 1, INSTR(VALUE || '.', '.') - 1)) INTO v_major
    FROM V$PARAMETER WHERE NAME = 'compatible';
  IF v_major > 18 THEN
    scheduler_job('LOCK_JOB', 'BEGIN ZARN.PCKSEMAPHORSERVER.SERVER; END;', 'Job za zaklepanje. Stalno tece.', TRUE);
    scheduler_job('AUDIT_JOB', 'BEGIN ZARN.PCKAUDITSERVER.SERVER; END;', 'Job za AUDIT. Stalno tece.', FALSE);
  ELSE
    DBMS_JOB.SUBMIT(v_job, 'begin zarn.pckSemaphorServer.server; end;', SYSDATE);
    DBMS_JOB.SUBMIT(v_job, 'begin zarn.pckAuditServer.server; end;', SYSDATE);
  END IF;
  DBMS_JOB.SUBMIT(v_job, 'begin zarn.FILL_ETL_MDW(''DEMO01'', ''TRUE''); end;',
                  TRUNC(SYSDATE) + 23 / 24 + 55 / 1440, 'TRUNC(SYSDATE+1)');
  COMMIT;
END;
/
