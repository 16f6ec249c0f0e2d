REM The utility schema's server jobs. Run as ZORV_UTIL, which holds the
REM dictionary, counting and analysing privileges directly.
REM
REM ZORV_DT_COUNT: one measurement of table lengths. ZMON_PARAM says which
REM owners (DT_OWNERS); on the day DT_DAY (or every day when it is empty) it
REM counts all their tables, on other days only the tables named in
REM DT_VIEW_TABLES. It keeps counts above DT_RECORDS, and a run that began
REM within the hours DT_TIMEFROM to DT_TIMETO stops at DT_TIMETO. A run is a
REM ZORV_DT_MAIN row with its ZORV_DT_COL counts ("OWNER.TABLE"); what it
REM skipped or stopped on goes to ZORV_DT_LOG.

CREATE OR REPLACE PROCEDURE ZORV_DT_COUNT IS
  TYPE t_text IS TABLE OF VARCHAR2(20) INDEX BY BINARY_INTEGER;
  v_param   ZMON_PARAM%ROWTYPE;
  v_days    t_text;
  v_owners  VARCHAR2(400);
  v_watch   VARCHAR2(2000);
  v_full    BOOLEAN;
  v_limited BOOLEAN;
  v_idx     NUMBER;
  v_rows    NUMBER;
  v_table   VARCHAR2(61);

  PROCEDURE note(p_text VARCHAR2) IS
  BEGIN
    INSERT INTO ZORV_DT_LOG (IDXOFDT, LOGDATE, MESSAGE) VALUES (v_idx, SYSDATE, SUBSTR(p_text, 1, 2000));
  END note;

  FUNCTION hour_now RETURN NUMBER IS
  BEGIN
    RETURN TO_NUMBER(TO_CHAR(SYSDATE, 'HH24'));
  END hour_now;
BEGIN
  SELECT * INTO v_param FROM ZMON_PARAM WHERE ROWNUM = 1;
  v_days(0) := 'PONEDELJEK'; v_days(1) := 'TOREK'; v_days(2) := 'SREDA'; v_days(3) := 'ČETRTEK';
  v_days(4) := 'PETEK'; v_days(5) := 'SOBOTA'; v_days(6) := 'NEDELJA';
  -- 1 January 2001 was a Monday; this does not depend on the session's language.
  v_full := v_param.DT_DAY IS NULL
            OR UPPER(TRIM(v_param.DT_DAY)) = v_days(MOD(TRUNC(SYSDATE) - TO_DATE('01.01.2001', 'DD.MM.YYYY'), 7));
  v_limited := v_param.DT_TIMEFROM IS NOT NULL AND v_param.DT_TIMETO IS NOT NULL
               AND hour_now >= v_param.DT_TIMEFROM AND hour_now < v_param.DT_TIMETO;
  v_owners := ',' || REPLACE(UPPER(v_param.DT_OWNERS), ' ', '') || ',';
  v_watch := ',' || REPLACE(UPPER(v_param.DT_VIEW_TABLES), ' ', '') || ',';

  SELECT NVL(MAX(IDXOFDT), 0) + 1 INTO v_idx FROM ZORV_DT_MAIN;
  INSERT INTO ZORV_DT_MAIN (IDXOFDT, DATEOFDT) VALUES (v_idx, SYSDATE);
  FOR t IN (SELECT OWNER, TABLE_NAME FROM DBA_TABLES
             WHERE INSTR(v_owners, ',' || OWNER || ',') > 0
             ORDER BY OWNER, TABLE_NAME) LOOP
    IF v_limited AND hour_now >= v_param.DT_TIMETO THEN
      note('Stopped at ' || TO_CHAR(SYSDATE, 'HH24:MI') || ' (DT_TIMETO ' || TO_CHAR(v_param.DT_TIMETO)
           || ') before ' || t.OWNER || '.' || t.TABLE_NAME);
      EXIT;
    END IF;
    v_table := t.OWNER || '.' || t.TABLE_NAME;
    IF v_full OR INSTR(v_watch, ',' || v_table || ',') > 0 THEN
      BEGIN
        EXECUTE IMMEDIATE 'SELECT COUNT(*) FROM "' || t.OWNER || '"."' || t.TABLE_NAME || '"' INTO v_rows;
        IF v_rows > NVL(v_param.DT_RECORDS, -1) THEN
          INSERT INTO ZORV_DT_COL (IDXOFDT, TABLEOFDT, RECOFDT) VALUES (v_idx, v_table, v_rows);
        END IF;
      EXCEPTION
        WHEN OTHERS THEN
          note(v_table || ': ' || SQLERRM);
      END;
    END IF;
  END LOOP;
  COMMIT;
END ZORV_DT_COUNT;
/

REM ZORV_MONITOR: every five minutes, warnings into ZMON_WARNING for the
REM tablespaces of TS_TABLESPACES ("A; B; C") whose free space is below
REM TS_MALAMEJA MB (tablespaces under 1 GB) or TS_VELIKAMEJA MB (larger
REM ones), for statements reading more than 100000 buffers per execution and
REM for transactions open longer than 30 minutes; the 20 statements with the
REM most buffer gets into ZMON_LONGQU and the open transactions with their
REM tables into ZMON_TRANS. A warning is not repeated while an equal one of
REM the last day is not deleted.

CREATE OR REPLACE PROCEDURE ZORV_MONITOR IS
  v_param  ZMON_PARAM%ROWTYPE;
  v_list   VARCHAR2(400);
  v_size   NUMBER;
  v_free   NUMBER;
  v_limit  NUMBER;
  v_tables VARCHAR2(2000);

  PROCEDURE warn(p_type VARCHAR2, p_priority NUMBER, p_text VARCHAR2) IS
    v_count NUMBER;
  BEGIN
    SELECT COUNT(*) INTO v_count FROM ZMON_WARNING
     WHERE MESSTYPE = p_type AND MESSTXT = SUBSTR(p_text, 1, 2000) AND DELETED = 'N'
       AND WRITEDATE > SYSDATE - 1;
    IF v_count = 0 THEN
      INSERT INTO ZMON_WARNING (MESSTYPE, WRITEDATE, READDATE, PRIORITY, DELETED, MESSTXT)
      VALUES (p_type, SYSDATE, NULL, p_priority, 'N', SUBSTR(p_text, 1, 2000));
    END IF;
  END warn;
BEGIN
  SELECT * INTO v_param FROM ZMON_PARAM WHERE ROWNUM = 1;

  v_list := ';' || REPLACE(UPPER(v_param.TS_TABLESPACES), ' ', '') || ';';
  FOR t IN (SELECT TABLESPACE_NAME FROM DBA_TABLESPACES
             WHERE INSTR(v_list, ';' || TABLESPACE_NAME || ';') > 0 ORDER BY TABLESPACE_NAME) LOOP
    SELECT NVL(SUM(BYTES), 0) / 1048576 INTO v_size FROM DBA_DATA_FILES WHERE TABLESPACE_NAME = t.TABLESPACE_NAME;
    SELECT NVL(SUM(BYTES), 0) / 1048576 INTO v_free FROM DBA_FREE_SPACE WHERE TABLESPACE_NAME = t.TABLESPACE_NAME;
    IF v_size < 1024 THEN
      v_limit := v_param.TS_MALAMEJA;
    ELSE
      v_limit := v_param.TS_VELIKAMEJA;
    END IF;
    IF v_free < v_limit THEN
      warn('TS_FREESPACE', 1, 'Tablespace ' || t.TABLESPACE_NAME || ': prostih ' || TO_CHAR(ROUND(v_free, 1))
           || ' MB od ' || TO_CHAR(ROUND(v_size, 1)) || ' MB (meja ' || TO_CHAR(v_limit) || ' MB)');
    END IF;
  END LOOP;

  DELETE FROM ZMON_LONGQU;
  INSERT INTO ZMON_LONGQU (QU, EXECUTIONS, ROWSPEREXEC, BUFFERGETS, ROWSPROCESSED)
  SELECT SQL_TEXT, EXECUTIONS, ROUND(ROWS_PROCESSED / EXECUTIONS, 2), BUFFER_GETS, ROWS_PROCESSED
    FROM (SELECT SQL_TEXT, EXECUTIONS, ROWS_PROCESSED, BUFFER_GETS FROM V$SQLAREA
           WHERE EXECUTIONS > 0 AND PARSING_USER_ID <> 0
           ORDER BY BUFFER_GETS DESC)
   WHERE ROWNUM <= 20;
  FOR q IN (SELECT QU, BUFFERGETS, EXECUTIONS FROM ZMON_LONGQU WHERE BUFFERGETS / EXECUTIONS > 100000) LOOP
    warn('DOLGEPOIZVEDBE', 2, TO_CHAR(ROUND(q.BUFFERGETS / q.EXECUTIONS)) || ' bufferjev na izvedbo: '
         || SUBSTR(q.QU, 1, 1900));
  END LOOP;

  DELETE FROM ZMON_TRANS;
  FOR x IN (SELECT s.SID, s.USERNAME, TO_DATE(t.START_TIME, 'MM/DD/RR HH24:MI:SS') STARTED
              FROM V$TRANSACTION t, V$SESSION s
             WHERE s.SADDR = t.SES_ADDR) LOOP
    v_tables := NULL;
    FOR o IN (SELECT DISTINCT d.OWNER || '.' || d.OBJECT_NAME NAME
                FROM V$LOCKED_OBJECT l, DBA_OBJECTS d
               WHERE l.SESSION_ID = x.SID AND d.OBJECT_ID = l.OBJECT_ID) LOOP
      IF NVL(LENGTH(v_tables), 0) + LENGTH(o.NAME) < 1990 THEN
        v_tables := v_tables || o.NAME || ', ';
      END IF;
    END LOOP;
    INSERT INTO ZMON_TRANS (TABLES, SID, USERNAME, STARTTIME)
    VALUES (RTRIM(v_tables, ', '), x.SID, x.USERNAME, x.STARTED);
    IF x.STARTED < SYSDATE - 30 / 1440 THEN
      warn('TRANSAKCIJE', 2, 'Seja ' || TO_CHAR(x.SID) || ' (' || x.USERNAME || ') ima odprto transakcijo od '
           || TO_CHAR(x.STARTED, 'DD.MM.YYYY HH24:MI'));
    END IF;
  END LOOP;
  COMMIT;
END ZORV_MONITOR;
/

REM ZORV_ANALYZE: fresh optimizer statistics for every table of ZARN.
CREATE OR REPLACE PROCEDURE ZORV_ANALYZE IS
BEGIN
  FOR t IN (SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'ZARN' ORDER BY TABLE_NAME) LOOP
    EXECUTE IMMEDIATE 'ANALYZE TABLE "ZARN"."' || t.TABLE_NAME || '" ESTIMATE STATISTICS';
  END LOOP;
END ZORV_ANALYZE;
/
