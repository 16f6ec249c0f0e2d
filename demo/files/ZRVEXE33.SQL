-- Server objects of the monitor, installed into ZORV_UTIL by the monitor's
-- install window while logged on as ZORV_UTIL with DBA rights.
-- Every statement ends with a line holding only "/". The install window cuts
-- the trailing semicolon of a statement unless it follows the word END, so the
-- PL/SQL units here end with a plain "END;". Installing again replaces the
-- code and keeps the tables with their rows.

-- Statistic definitions: rush and normal hours ('HH24:MI') with their reading
-- intervals in minutes, the statistic numbers ("9,12,"), the days (two-letter
-- codes, "PO,TO,SR,CE,PE" or "MO,TU,WE,TH,FR") and the job that reads them.
-- Stored readings: lines "sid#value#value#" + CR LF, sid 999999 for the
-- whole system. The tables are created only when they are missing, so that a
-- second installation keeps the definitions and the readings.
DECLARE
  v_count INTEGER;
BEGIN
  SELECT COUNT(*) INTO v_count FROM USER_TABLES WHERE TABLE_NAME = 'ZORV_STAT';
  IF v_count = 0 THEN
    EXECUTE IMMEDIATE 'CREATE TABLE ZORV_STAT ('
      || ' STATNRX0 NUMBER NOT NULL, URARODX0 VARCHAR2(5), URARDOX0 VARCHAR2(5), INTMR_X0 NUMBER,'
      || ' URANODX0 VARCHAR2(5), URANDOX0 VARCHAR2(5), INTMN_X0 NUMBER, JOBNR_X0 NUMBER,'
      || ' NASL__X0 DATE, STAT__X0 VARCHAR2(200), DNEVI_X0 VARCHAR2(30))';
    EXECUTE IMMEDIATE 'ALTER TABLE ZORV_STAT ADD CONSTRAINT PK_ZORV_STAT PRIMARY KEY (STATNRX0)';
  END IF;
  SELECT COUNT(*) INTO v_count FROM USER_TABLES WHERE TABLE_NAME = 'ZORV_STAT_REZ';
  IF v_count = 0 THEN
    EXECUTE IMMEDIATE 'CREATE TABLE ZORV_STAT_REZ ('
      || ' STATNRX0 NUMBER NOT NULL, DATUM_X1 DATE NOT NULL, REZULTX1 CLOB)';
    EXECUTE IMMEDIATE 'CREATE INDEX ZORV_STAT_REZ_DATUM ON ZORV_STAT_REZ (STATNRX0, DATUM_X1)';
  END IF;
END;
/
CREATE OR REPLACE PUBLIC SYNONYM ZORV_STAT_REZ FOR ZORV_UTIL.ZORV_STAT_REZ
/

CREATE OR REPLACE PACKAGE ZORV_SYS IS
  -- "OWNER.NAME" of an object id, NULL when there is none.
  FUNCTION ObjectName(p_object_id NUMBER) RETURN VARCHAR2;
END;
/

CREATE OR REPLACE PACKAGE BODY ZORV_SYS IS
  FUNCTION ObjectName(p_object_id NUMBER) RETURN VARCHAR2 IS
    v_name VARCHAR2(100);
  BEGIN
    SELECT OWNER || '.' || OBJECT_NAME INTO v_name FROM DBA_OBJECTS WHERE OBJECT_ID = p_object_id;
    RETURN v_name;
  EXCEPTION
    WHEN NO_DATA_FOUND THEN
      RETURN NULL;
  END ObjectName;
END;
/

-- SHOWLOCK: the lock waits, and with p_samowait other than 'Y' also the
-- objects that sessions hold locked. Rows end with "##", columns are separated
-- by "#*": user, table, session id, seconds, ROWID of the awaited row, owner,
-- SQL hash value, serial# of the session.
CREATE OR REPLACE FUNCTION SHOWLOCK(p_samowait VARCHAR2) RETURN VARCHAR2 IS
  v_result VARCHAR2(32767);
  v_rowid  VARCHAR2(18);

  PROCEDURE add_row(p_user VARCHAR2, p_table VARCHAR2, p_sid NUMBER, p_seconds NUMBER,
                    p_rowid VARCHAR2, p_owner VARCHAR2, p_hash NUMBER, p_serial NUMBER) IS
    v_row VARCHAR2(1000);
  BEGIN
    v_row := p_user || '#*' || p_table || '#*' || TO_CHAR(p_sid) || '#*' || TO_CHAR(p_seconds) || '#*'
             || p_rowid || '#*' || p_owner || '#*' || TO_CHAR(p_hash) || '#*' || TO_CHAR(p_serial) || '##';
    IF NVL(LENGTH(v_result), 0) + LENGTH(v_row) <= 32000 THEN
      v_result := v_result || v_row;
    END IF;
  END add_row;
BEGIN
  FOR w IN (SELECT s.USERNAME, s.SID, s.SERIAL#, s.SQL_HASH_VALUE, s.ROW_WAIT_OBJ#, s.ROW_WAIT_FILE#,
                   s.ROW_WAIT_BLOCK#, s.ROW_WAIT_ROW#, l.CTIME, o.OWNER, o.OBJECT_NAME, o.DATA_OBJECT_ID
              FROM V$SESSION s, V$LOCK l, DBA_OBJECTS o
             WHERE l.SID = s.SID
               AND l.REQUEST > 0
               AND o.OBJECT_ID (+) = s.ROW_WAIT_OBJ#
             ORDER BY l.CTIME DESC, s.SID) LOOP
    v_rowid := NULL;
    IF w.DATA_OBJECT_ID IS NOT NULL THEN
      v_rowid := DBMS_ROWID.ROWID_CREATE(1, w.DATA_OBJECT_ID, w.ROW_WAIT_FILE#, w.ROW_WAIT_BLOCK#,
                                         w.ROW_WAIT_ROW#);
    END IF;
    add_row(w.USERNAME, w.OBJECT_NAME, w.SID, w.CTIME, v_rowid, w.OWNER, w.SQL_HASH_VALUE, w."SERIAL#");
  END LOOP;
  IF NVL(UPPER(p_samowait), 'N') <> 'Y' THEN
    FOR h IN (SELECT s.USERNAME, s.SID, s.SERIAL#, s.SQL_HASH_VALUE, l.CTIME, o.OWNER, o.OBJECT_NAME
                FROM V$LOCKED_OBJECT lo, V$SESSION s, V$LOCK l, DBA_OBJECTS o
               WHERE s.SID = lo.SESSION_ID
                 AND o.OBJECT_ID = lo.OBJECT_ID
                 AND l.SID = lo.SESSION_ID
                 AND l.TYPE = 'TM'
                 AND l.ID1 = lo.OBJECT_ID
                 AND l.REQUEST = 0
               ORDER BY o.OWNER, o.OBJECT_NAME, s.SID) LOOP
      add_row(h.USERNAME, h.OBJECT_NAME, h.SID, h.CTIME, NULL, h.OWNER, h.SQL_HASH_VALUE, h."SERIAL#");
    END LOOP;
  END IF;
  RETURN v_result;
END;
/

-- ZORV_PERFORM: samples v$sysstat p_loops times (1 to 100), p_interval
-- seconds apart (0 to 3600), and reports per loop every statistic that
-- changed, with its change.
CREATE OR REPLACE FUNCTION ZORV_PERFORM(p_loops INTEGER, p_interval INTEGER) RETURN VARCHAR2 IS
  TYPE t_values IS TABLE OF NUMBER INDEX BY BINARY_INTEGER;
  c_crlf     CONSTANT VARCHAR2(2) := CHR(13) || CHR(10);
  v_loops    INTEGER := LEAST(GREATEST(NVL(p_loops, 1), 1), 100);
  v_interval INTEGER := LEAST(GREATEST(NVL(p_interval, 1), 0), 3600);
  v_before   t_values;
  v_result   VARCHAR2(32767);
  v_line     VARCHAR2(200);
  v_status   INTEGER;

  PROCEDURE add_line(p_line VARCHAR2) IS
  BEGIN
    IF NVL(LENGTH(v_result), 0) + LENGTH(p_line) + 2 <= 32000 THEN
      v_result := v_result || p_line || c_crlf;
    END IF;
  END add_line;
BEGIN
  FOR s IN (SELECT STATISTIC#, VALUE FROM V$SYSSTAT) LOOP
    v_before(s.STATISTIC#) := s.VALUE;
  END LOOP;
  add_line('ZORV_PERFORM ' || TO_CHAR(SYSDATE, 'DD.MM.YYYY HH24:MI:SS') || ': ' || TO_CHAR(v_loops)
           || ' x ' || TO_CHAR(v_interval) || ' s');
  FOR i IN 1 .. v_loops LOOP
    -- Nobody sends on this pipe: waiting for a message waits the interval out.
    v_status := DBMS_PIPE.RECEIVE_MESSAGE('ZORV_PERFORM_WAIT', v_interval);
    add_line(NULL);
    add_line('Zanka ' || TO_CHAR(i) || ' (' || TO_CHAR(SYSDATE, 'HH24:MI:SS') || ')');
    FOR s IN (SELECT STATISTIC#, NAME, VALUE FROM V$SYSSTAT ORDER BY STATISTIC#) LOOP
      IF s.VALUE <> v_before(s.STATISTIC#) THEN
        v_line := RPAD(SUBSTR(s.NAME, 1, 50), 52) || LPAD(TO_CHAR(s.VALUE - v_before(s.STATISTIC#)), 16);
        add_line(v_line);
      END IF;
      v_before(s.STATISTIC#) := s.VALUE;
    END LOOP;
  END LOOP;
  RETURN v_result;
END;
/

-- ZORV_MON: the statistic jobs. A job reads its definition at the times that
-- NEXT_TIME gives: within the rush hours every INTMR_X0 minutes, within the
-- normal hours every INTMN_X0 minutes, on the listed days.
CREATE OR REPLACE PACKAGE ZORV_MON IS
  -- Submits the job of definition p_statnr and records it there.
  PROCEDURE START_MONITOR(p_statnr IN INTEGER, p_ret OUT VARCHAR2);
  -- Activates a job again: not broken, next reading at the next due time.
  PROCEDURE CHANGE_JOB_STAT_NEXT(p_job INTEGER);
  -- The job body: stores one reading when it is due.
  PROCEDURE GET_STATISTIC(p_statnr INTEGER);
  -- The first due time after now; NULL when the definition has no days.
  FUNCTION NEXT_TIME(p_statnr INTEGER) RETURN DATE;
END;
/

CREATE OR REPLACE PACKAGE BODY ZORV_MON IS
  c_monday CONSTANT DATE := TO_DATE('01.01.2001', 'DD.MM.YYYY');

  -- 'HH24:MI' as a fraction of a day; NULL when it is not such a time.
  FUNCTION day_part(p_time VARCHAR2) RETURN NUMBER IS
  BEGIN
    RETURN TO_NUMBER(SUBSTR(p_time, 1, 2)) / 24 + TO_NUMBER(SUBSTR(p_time, 4, 2)) / 1440;
  EXCEPTION
    WHEN OTHERS THEN
      RETURN NULL;
  END day_part;

  -- Whether the day of p_date is in the list of two-letter day codes,
  -- Slovenian or English, with or without separators.
  FUNCTION listed(p_days VARCHAR2, p_date DATE) RETURN BOOLEAN IS
    v_days VARCHAR2(100) := TRANSLATE(UPPER(p_days), 'x ,;', 'x');
    v_dow  INTEGER := MOD(TRUNC(p_date) - c_monday, 7);
    v_code VARCHAR2(2);
    v_i    INTEGER := 1;
  BEGIN
    WHILE v_i < NVL(LENGTH(v_days), 0) LOOP
      v_code := SUBSTR(v_days, v_i, 2);
      IF v_code = SUBSTR('POTOSRCEPESONE', 2 * v_dow + 1, 2)
         OR v_code = SUBSTR('MOTUWETHFRSASU', 2 * v_dow + 1, 2) THEN
        RETURN TRUE;
      END IF;
      v_i := v_i + 2;
    END LOOP;
    RETURN FALSE;
  END listed;

  FUNCTION definition(p_statnr INTEGER) RETURN ZORV_STAT%ROWTYPE IS
    v_def ZORV_STAT%ROWTYPE;
  BEGIN
    SELECT * INTO v_def FROM ZORV_STAT WHERE STATNRX0 = p_statnr;
    RETURN v_def;
  END definition;

  -- The next due time after p_now in one window of the day p_day, or NULL.
  FUNCTION in_window(p_day DATE, p_from VARCHAR2, p_to VARCHAR2, p_minutes NUMBER, p_now DATE) RETURN DATE IS
    v_from DATE := p_day + day_part(p_from);
    v_to   DATE := p_day + day_part(p_to);
    v_next DATE;
  BEGIN
    IF v_from IS NULL OR v_to IS NULL OR v_to <= v_from OR NVL(p_minutes, 0) <= 0 THEN
      RETURN NULL;
    END IF;
    IF p_now < v_from THEN
      RETURN v_from;
    END IF;
    v_next := p_now + p_minutes / 1440;
    IF v_next < v_to THEN
      RETURN v_next;
    END IF;
    RETURN NULL;
  END in_window;

  FUNCTION NEXT_TIME(p_statnr INTEGER) RETURN DATE IS
    v_def  ZORV_STAT%ROWTYPE := definition(p_statnr);
    v_now  DATE := SYSDATE;
    v_day  DATE;
    v_rush DATE;
    v_norm DATE;
  BEGIN
    FOR d IN 0 .. 7 LOOP
      v_day := TRUNC(v_now) + d;
      IF listed(v_def.DNEVI_X0, v_day) THEN
        v_rush := in_window(v_day, v_def.URARODX0, v_def.URARDOX0, v_def.INTMR_X0, v_now);
        v_norm := in_window(v_day, v_def.URANODX0, v_def.URANDOX0, v_def.INTMN_X0, v_now);
        IF v_rush IS NOT NULL OR v_norm IS NOT NULL THEN
          RETURN LEAST(NVL(v_rush, v_norm), NVL(v_norm, v_rush));
        END IF;
      END IF;
    END LOOP;
    RETURN NULL;
  END NEXT_TIME;

  PROCEDURE START_MONITOR(p_statnr IN INTEGER, p_ret OUT VARCHAR2) IS
    v_def  ZORV_STAT%ROWTYPE;
    v_next DATE;
    v_job  BINARY_INTEGER;
  BEGIN
    BEGIN
      v_def := definition(p_statnr);
    EXCEPTION
      WHEN NO_DATA_FOUND THEN
        p_ret := 'NO STATISTIC ' || TO_CHAR(p_statnr);
        RETURN;
    END;
    IF NVL(v_def.JOBNR_X0, 0) > 0 THEN
      p_ret := 'STATISTIC ' || TO_CHAR(p_statnr) || ' IS RUNNING AS JOB ' || TO_CHAR(v_def.JOBNR_X0);
      RETURN;
    END IF;
    v_next := NEXT_TIME(p_statnr);
    IF v_next IS NULL THEN
      p_ret := 'STATISTIC ' || TO_CHAR(p_statnr) || ' HAS NO READING TIME (DAYS, HOURS, INTERVALS)';
      RETURN;
    END IF;
    -- The monitor lists the statistic jobs by the upper-case name in their text.
    DBMS_JOB.SUBMIT(v_job, 'begin zorv_util.zorv_mon.GET_STATISTIC(' || TO_CHAR(p_statnr) || '); end;',
                    v_next, 'zorv_util.zorv_mon.next_time(' || TO_CHAR(p_statnr) || ')');
    UPDATE ZORV_STAT SET JOBNR_X0 = v_job, NASL__X0 = v_next WHERE STATNRX0 = p_statnr;
    COMMIT;
    p_ret := 'JOB ' || TO_CHAR(v_job) || ' ' || TO_CHAR(v_next, 'DD.MM.YYYY HH24:MI');
  END START_MONITOR;

  PROCEDURE CHANGE_JOB_STAT_NEXT(p_job INTEGER) IS
    v_next DATE := SYSDATE;
  BEGIN
    FOR d IN (SELECT STATNRX0 FROM ZORV_STAT WHERE JOBNR_X0 = p_job) LOOP
      v_next := NVL(NEXT_TIME(d.STATNRX0), SYSDATE);
    END LOOP;
    DBMS_JOB.BROKEN(p_job, FALSE, v_next);
    UPDATE ZORV_STAT SET NASL__X0 = v_next WHERE JOBNR_X0 = p_job;
    -- The job queue sees the change only once it is committed.
    COMMIT;
  END CHANGE_JOB_STAT_NEXT;

  PROCEDURE GET_STATISTIC(p_statnr INTEGER) IS
    v_def     ZORV_STAT%ROWTYPE := definition(p_statnr);
    v_now     DATE := SYSDATE;
    v_list    VARCHAR2(210) := ',' || TRANSLATE(v_def.STAT__X0, 'x ', 'x') || ',';
    v_reading VARCHAR2(4000);
    v_due     BOOLEAN;
  BEGIN
    v_due := listed(v_def.DNEVI_X0, v_now)
             AND ((v_now >= TRUNC(v_now) + day_part(v_def.URARODX0) AND v_now < TRUNC(v_now) + day_part(v_def.URARDOX0))
                  OR (v_now >= TRUNC(v_now) + day_part(v_def.URANODX0) AND v_now < TRUNC(v_now) + day_part(v_def.URANDOX0)));
    IF v_due THEN
      v_reading := '999999#';
      FOR s IN (SELECT STATISTIC#, VALUE FROM V$SYSSTAT ORDER BY STATISTIC#) LOOP
        IF INSTR(v_list, ',' || TO_CHAR(s.STATISTIC#) || ',') > 0 THEN
          v_reading := v_reading || TO_CHAR(s.VALUE) || '#';
        END IF;
      END LOOP;
      INSERT INTO ZORV_STAT_REZ (STATNRX0, DATUM_X1, REZULTX1)
      VALUES (p_statnr, v_now, v_reading || CHR(13) || CHR(10));
    END IF;
    UPDATE ZORV_STAT SET NASL__X0 = NEXT_TIME(p_statnr) WHERE STATNRX0 = p_statnr;
    COMMIT;
  END GET_STATISTIC;
END;
/

GRANT EXECUTE ON ZORV_SYS TO WMX
/
GRANT EXECUTE ON SHOWLOCK TO WMX
/
GRANT EXECUTE ON ZORV_PERFORM TO WMX
/
GRANT EXECUTE ON ZORV_MON TO WMX
/
GRANT SELECT ON ZORV_STAT TO WMX
/
GRANT SELECT ON ZORV_STAT_REZ TO PUBLIC
/

-- The sample definitions, unless an earlier installation has them.
INSERT INTO ZORV_STAT (STATNRX0, URARODX0, URARDOX0, INTMR_X0, URANODX0, URANDOX0, INTMN_X0,
                       JOBNR_X0, NASL__X0, STAT__X0, DNEVI_X0)
SELECT 1, '07:00', '15:00', 15, '15:00', '20:00', 60, NULL, NULL, '9,12,', 'PO,TO,SR,CE,PE' FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM ZORV_STAT WHERE STATNRX0 = 1)
/
INSERT INTO ZORV_STAT (STATNRX0, URARODX0, URARDOX0, INTMR_X0, URANODX0, URANDOX0, INTMN_X0,
                       JOBNR_X0, NASL__X0, STAT__X0, DNEVI_X0)
SELECT 2, '08:00', '12:00', 10, '12:00', '18:00', 30, NULL, NULL, '20,', 'PO,SR,PE' FROM DUAL
 WHERE NOT EXISTS (SELECT 1 FROM ZORV_STAT WHERE STATNRX0 = 2)
/
COMMIT
/
