REM Lock log, monitor job results and table-length measurements.
REM Runs as ZORV_UTIL.

PROMPT Lock log

REM 2000 requests: 200 within the last hours, 800 over the last 30 days and
REM 1000 over the year before. Each lock (Z#) is followed by its unlock (O#),
REM except every 37th, which stays open; every 10th pair is an alarm interest
REM (AI#) and its deletion (AB#) instead.
DECLARE
  TYPE t_text IS TABLE OF VARCHAR2(20) INDEX BY BINARY_INTEGER;
  v_user  t_text;
  v_type  t_text;
  v_at    DATE;
  v_conn  VARCHAR2(10);
  v_sid   NUMBER;
  v_value VARCHAR2(20);
  v_rest  VARCHAR2(200);

  PROCEDURE request(p_code VARCHAR2, p_pipe VARCHAR2, p_at DATE, p_response VARCHAR2, p_seconds NUMBER,
                    p_user VARCHAR2) IS
  BEGIN
    INSERT INTO ZORV_LOCK (LOCKDATE, LOCKMESS, LOCKRESP, LOCKRESPDATE, LOCKHASH, LOCKUSER, LOCKSEJA, LOCKCONN,
                           LOCKSERI)
    VALUES (p_at, p_code || '#' || p_pipe || '#' || v_rest, p_response, p_at + p_seconds / 86400,
            1000000 + LENGTH(v_rest) * 7919, p_user, v_sid, p_pipe, 1 + MOD(v_sid, 97));
  END request;
BEGIN
  v_user(0) := 'ANA'; v_user(1) := 'MARKO'; v_user(2) := 'PETRA'; v_user(3) := 'JANEZ';
  v_type(0) := 'KUPEC'; v_type(1) := 'RACUN'; v_type(2) := 'ARTIKEL'; v_type(3) := 'NAROCILO';
  FOR i IN 1 .. 1000 LOOP
    IF i <= 100 THEN
      v_at := SYSDATE - i * 2 / 1440;
    ELSIF i <= 500 THEN
      v_at := SYSDATE - 1 - (i - 100) * 29 / 400;
    ELSE
      v_at := SYSDATE - 31 - (i - 500) * 330 / 500;
    END IF;
    v_conn := TO_CHAR(1001 + MOD(i, 8));
    v_sid := 9100 + MOD(i, 8);
    v_value := TO_CHAR(10000 + MOD(i * 37, 900));
    v_rest := v_user(MOD(i, 4)) || '#' || TO_CHAR(v_sid) || '#' || v_type(MOD(i, 4)) || '#' || v_value || '#';
    IF MOD(i, 10) = 0 THEN
      request('AI', 'ALARM' || v_conn, v_at, 'OK', 0.2, v_user(MOD(i, 4)));
      request('AB', 'ALARM' || v_conn, v_at + 3 / 1440, 'OK', 0.1, v_user(MOD(i, 4)));
    ELSE
      request('Z', 'LOCK' || v_conn, v_at, 'OK', 0.3 + MOD(i, 5) / 10, v_user(MOD(i, 4)));
      IF MOD(i, 37) = 0 THEN
        request('S', 'LOCK' || v_conn, v_at + 1 / 1440, 'BUSY#LOCK' || v_conn || '#', 0.1, v_user(MOD(i, 4)));
      ELSE
        request('O', 'LOCK' || v_conn, v_at + (1 + MOD(i, 13)) / 1440, 'OK', 0.2, v_user(MOD(i, 4)));
      END IF;
    END IF;
  END LOOP;
  COMMIT;
END;
/

PROMPT Monitor job results

INSERT INTO ZMON_PARAM (DT_OWNERS, DT_DAY, DT_TIMEFROM, DT_TIMETO, DT_RECORDS, DT_VIEW_TABLES, TS_TABLESPACES,
                        TS_MALAMEJA, TS_VELIKAMEJA)
VALUES ('ZARN,VUZODI', 'PONEDELJEK', 2, 5, 0, 'ZARN.KA000HED,ZARN.KG000SS0,ZARN.ZSEC_LOG,VUZODI.VU101POS',
        'ZARN_INX; ZARN_KAT; ZARN_PR', 5, 50);

DECLARE
  PROCEDURE warning(p_type VARCHAR2, p_days NUMBER, p_read BOOLEAN, p_priority NUMBER, p_deleted VARCHAR2,
                    p_text VARCHAR2) IS
    v_read DATE;
  BEGIN
    IF p_read THEN
      v_read := SYSDATE - p_days + 1 / 24;
    END IF;
    INSERT INTO ZMON_WARNING (MESSTYPE, WRITEDATE, READDATE, PRIORITY, DELETED, MESSTXT)
    VALUES (p_type, SYSDATE - p_days, v_read, p_priority, p_deleted, p_text);
  END warning;
BEGIN
  warning('TS_FREESPACE', 14, TRUE, 1, 'D', 'Tablespace ZARN_PR: prostih 4.2 MB od 50 MB (meja 5 MB)');
  warning('TS_FREESPACE', 9, TRUE, 1, 'N', 'Tablespace ZARN_KAT: prostih 0.2 MB od 2 MB (meja 5 MB)');
  warning('TS_FREESPACE', 2, FALSE, 1, 'N', 'Tablespace ZARN_INX: prostih 3.9 MB od 20 MB (meja 5 MB)');
  warning('TS_FREESPACE', 0.5, FALSE, 1, 'N', 'Tablespace ZARN_KAT: prostih 0.2 MB od 2 MB (meja 5 MB)');
  warning('DOLGEPOIZVEDBE', 12, TRUE, 2, 'D', '215000 bufferjev na izvedbo: SELECT * FROM ZARN.ZSEC_LOG');
  warning('DOLGEPOIZVEDBE', 6, TRUE, 2, 'N', '180400 bufferjev na izvedbo: SELECT COUNT(*) FROM ZARN.KG000SS0 '
          || 'WHERE OPIS_000 LIKE ''%a%''');
  warning('DOLGEPOIZVEDBE', 3, FALSE, 2, 'N', '133000 bufferjev na izvedbo: SELECT * FROM ZARN.V_KA000HED_ALL');
  warning('DOLGEPOIZVEDBE', 1, FALSE, 2, 'N', '101200 bufferjev na izvedbo: SELECT * FROM ZORV_UTIL.ZORV_LOCK');
  warning('TRANSAKCIJE', 20, TRUE, 2, 'D', 'Seja 9104 (USER1) ima odprto transakcijo od '
          || TO_CHAR(SYSDATE - 20.1, 'DD.MM.YYYY HH24:MI'));
  warning('TRANSAKCIJE', 7, TRUE, 2, 'N', 'Seja 9102 (ADMIN) ima odprto transakcijo od '
          || TO_CHAR(SYSDATE - 7.05, 'DD.MM.YYYY HH24:MI'));
  warning('TRANSAKCIJE', 1, FALSE, 2, 'N', 'Seja 9107 (ZARN) ima odprto transakcijo od '
          || TO_CHAR(SYSDATE - 1.03, 'DD.MM.YYYY HH24:MI'));
  warning('TRANSAKCIJE', 0.1, FALSE, 3, 'N', 'Seja 9101 (USER2) ima odprto transakcijo od '
          || TO_CHAR(SYSDATE - 0.13, 'DD.MM.YYYY HH24:MI'));

  INSERT INTO ZMON_LONGQU (QU, EXECUTIONS, ROWSPEREXEC, BUFFERGETS, ROWSPROCESSED)
  VALUES ('SELECT * FROM ZARN.ZSEC_LOG ORDER BY LOG_DATEFROM', 12, 300, 2580000, 3600);
  INSERT INTO ZMON_LONGQU (QU, EXECUTIONS, ROWSPEREXEC, BUFFERGETS, ROWSPROCESSED)
  VALUES ('SELECT COUNT(*) FROM ZARN.KG000SS0 WHERE OPIS_000 LIKE ''%a%''', 5, 1, 902000, 5);
  INSERT INTO ZMON_LONGQU (QU, EXECUTIONS, ROWSPEREXEC, BUFFERGETS, ROWSPROCESSED)
  VALUES ('SELECT * FROM ZARN.V_KA000HED_ALL', 40, 120, 532000, 4800);
  INSERT INTO ZMON_LONGQU (QU, EXECUTIONS, ROWSPEREXEC, BUFFERGETS, ROWSPROCESSED)
  VALUES ('UPDATE ZARN.PR107PAR SET VAL1_107 = :VAL WHERE ATTR_007 = :ATTR AND STAT_107 = ''1''', 310, 1,
          9300, 310);

  INSERT INTO ZMON_TRANS (TABLES, SID, USERNAME, STARTTIME)
  VALUES ('ZARN.KA000HED, ZARN.KG000SS0', 9102, 'ADMIN', SYSDATE - 7.05);
  INSERT INTO ZMON_TRANS (TABLES, SID, USERNAME, STARTTIME)
  VALUES ('ZARN.PR107PAR', 9107, 'ZARN', SYSDATE - 1.03);
  INSERT INTO ZMON_TRANS (TABLES, SID, USERNAME, STARTTIME)
  VALUES ('VUZODI.VU101POS', 9101, 'USER2', SYSDATE - 0.13);
  COMMIT;
END;
/

PROMPT Table-length measurements

REM Ten daily runs; every table grows a little each day.
DECLARE
  TYPE t_text IS TABLE OF VARCHAR2(61) INDEX BY BINARY_INTEGER;
  TYPE t_numbers IS TABLE OF NUMBER INDEX BY BINARY_INTEGER;
  v_table t_text;
  v_base  t_numbers;
BEGIN
  v_table(1) := 'VUZODI.VU100DOK'; v_base(1) := 12;
  v_table(2) := 'VUZODI.VU101POS'; v_base(2) := 30;
  v_table(3) := 'ZARN.KA000HED';   v_base(3) := 230;
  v_table(4) := 'ZARN.KA055HC0';   v_base(4) := 40;
  v_table(5) := 'ZARN.KG000SS0';   v_base(5) := 120;
  v_table(6) := 'ZARN.PR107PAR';   v_base(6) := 20;
  v_table(7) := 'ZARN.ZSEC_LOG';   v_base(7) := 300;
  FOR r IN 1 .. 10 LOOP
    INSERT INTO ZORV_DT_MAIN (IDXOFDT, DATEOFDT) VALUES (r, TRUNC(SYSDATE) - 11 + r + 2 / 24);
    FOR t IN 1 .. 7 LOOP
      INSERT INTO ZORV_DT_COL (IDXOFDT, TABLEOFDT, RECOFDT)
      VALUES (r, v_table(t), v_base(t) * 10 + r * (t * 150 + MOD(r * t, 17)));
    END LOOP;
  END LOOP;
  COMMIT;
END;
/
