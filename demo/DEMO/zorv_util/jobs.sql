REM The utility schema's jobs. Runs as ZORV_UTIL, so that ZORV_UTIL is their
REM log user: the table-length count (daily at 02:00), the monitor (every
REM five minutes from 06:00 tomorrow), statistic definition 1, and the
REM analysis, left broken.

DECLARE
  v_job BINARY_INTEGER;
  v_ret VARCHAR2(200);
BEGIN
  DBMS_JOB.SUBMIT(v_job, 'begin ZORV_DT_COUNT; end;', TRUNC(SYSDATE) + 1 + 2 / 24, 'sysdate+1');
  DBMS_JOB.SUBMIT(v_job, 'begin ZORV_UTIL.ZORV_MONITOR; end;', TRUNC(SYSDATE) + 1 + 6 / 24, 'sysdate+1/(24*12)');
  DBMS_JOB.SUBMIT(v_job, 'begin zorv_util.zorv_analyze; end;', TRUNC(SYSDATE) + 7, 'sysdate+7');
  DBMS_JOB.BROKEN(v_job, TRUE);
  COMMIT;
  ZORV_MON.START_MONITOR(1, v_ret);
  IF v_ret NOT LIKE 'JOB %' THEN
    RAISE_APPLICATION_ERROR(-20020, 'Statistic job 1 not started: ' || v_ret);
  END IF;
END;
/
