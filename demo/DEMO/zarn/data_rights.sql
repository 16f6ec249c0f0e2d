REM Rights and login log of ZARN. Runs as ZARN.
REM USERADMI 1 admits a user to the workbench and the monitor; NOROW has no
REM row at all. The substitutes of the hosted installations log on through
REM the same check. ANA, MARKO, PETRA and JANEZ are users of the business
REM application only (no database logon of their own).

INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERDEF2, USERLACC, USERACCC, USERENAB, USERADMI)
VALUES (SQ_ZSEC_USERS.NEXTVAL, 'ZARN', 'INT', NULL, SYSDATE - 1, 412, 1, 1);
INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERDEF2, USERLACC, USERACCC, USERENAB, USERADMI)
VALUES (SQ_ZSEC_USERS.NEXTVAL, 'ZORV_UTIL', 'INT', NULL, SYSDATE - 3, 57, 1, 1);
INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERDEF2, USERLACC, USERACCC, USERENAB, USERADMI)
VALUES (SQ_ZSEC_USERS.NEXTVAL, 'VUZODI', 'INT', NULL, SYSDATE - 9, 23, 1, 1);
INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERDEF2, USERLACC, USERACCC, USERENAB, USERADMI)
VALUES (SQ_ZSEC_USERS.NEXTVAL, 'ADMIN', 'ADM', 'IT', SYSDATE - 0.2, 1280, 1, 1);
INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERDEF2, USERLACC, USERACCC, USERENAB, USERADMI)
VALUES (SQ_ZSEC_USERS.NEXTVAL, 'USER1', 'USR1', 'PRODAJA', SYSDATE - 2, 311, 1, 0);
INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERDEF2, USERLACC, USERACCC, USERENAB, USERADMI)
VALUES (SQ_ZSEC_USERS.NEXTVAL, 'USER2', 'USR2', 'PRODAJA', SYSDATE - 5, 98, 1, 0);
INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERDEF2, USERLACC, USERACCC, USERENAB, USERADMI)
VALUES (SQ_ZSEC_USERS.NEXTVAL, 'ANA', 'ANA', 'RACUNOVODSTVO', SYSDATE - 1, 2210, 1, 0);
INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERDEF2, USERLACC, USERACCC, USERENAB, USERADMI)
VALUES (SQ_ZSEC_USERS.NEXTVAL, 'MARKO', 'MARKO', 'SKLADISCE', SYSDATE - 4, 876, 1, 0);
INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERDEF2, USERLACC, USERACCC, USERENAB, USERADMI)
VALUES (SQ_ZSEC_USERS.NEXTVAL, 'PETRA', 'PETRA', 'PRODAJA', SYSDATE - 30, 154, 1, 0);
INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERDEF2, USERLACC, USERACCC, USERENAB, USERADMI)
VALUES (SQ_ZSEC_USERS.NEXTVAL, 'JANEZ', 'JANEZ', 'SKLADISCE', SYSDATE - 400, 12, 0, 0);
BEGIN
  FOR n IN 1 .. 2 LOOP
    INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERENAB, USERADMI)
    VALUES (SQ_ZSEC_USERS.NEXTVAL, 'VUDO' || TO_CHAR(n), 'INT', 1, 1);
    INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERENAB, USERADMI)
    VALUES (SQ_ZSEC_USERS.NEXTVAL, 'FKVB' || TO_CHAR(n), 'INT', 1, 1);
  END LOOP;
  COMMIT;
END;
/

REM 300 log rows over the last 200 days, oldest first, each ended normally
REM ('O'), by the system ('X') or by force ('K'); then four rows still marked
REM logged on ('P') whose session no longer exists. LOG_OSUSER holds the
REM database user of the session.
DECLARE
  TYPE t_text IS TABLE OF VARCHAR2(30) INDEX BY BINARY_INTEGER;
  v_zpl     t_text;
  v_db      t_text;
  v_station t_text;
  v_module  t_text;
  v_from    DATE;
  v_to      DATE;
  v_status  CHAR(1);
  v_u       INTEGER;
  v_s       INTEGER;
  v_factor  NUMBER;
BEGIN
  v_zpl(0) := 'ANA';   v_db(0) := 'USER1';
  v_zpl(1) := 'MARKO'; v_db(1) := 'USER2';
  v_zpl(2) := 'PETRA'; v_db(2) := 'USER1';
  v_zpl(3) := 'ADMIN'; v_db(3) := 'ADMIN';
  v_zpl(4) := 'ZARN';  v_db(4) := 'ZARN';
  v_zpl(5) := 'JANEZ'; v_db(5) := 'USER2';
  v_station(0) := 'PC-ANA';
  v_station(1) := 'PC-MARKO';
  v_station(2) := 'PC-PETRA';
  v_station(3) := 'SRV-01';
  v_station(4) := 'TERM12';
  v_module(0) := 'ZARN.EXE';
  v_module(1) := 'KASA.EXE';
  v_module(2) := 'ZORV_SQL.EXE';

  FOR i IN 1 .. 304 LOOP
    -- JANEZ stops using the application after the first hundred rows.
    v_u := MOD(i * 7, 6);
    IF v_u = 5 AND i > 100 THEN
      v_u := 0;
    END IF;
    v_s := MOD(v_u + i, 5);
    v_from := TRUNC(SYSDATE) - 200 + i * 0.65 + MOD(i * 13, 9) / 24;
    IF i > 300 THEN
      -- Still logged on: no end and no statistics yet.
      v_from := SYSDATE - (305 - i) / 24;
      v_to := NULL;
      v_status := 'P';
      v_factor := NULL;
    ELSE
      v_to := v_from + (10 + MOD(i * 37, 480)) / 1440;
      v_factor := i;
      IF MOD(i, 10) = 0 THEN
        v_status := 'K';
      ELSIF MOD(i, 10) = 1 THEN
        v_status := 'X';
      ELSE
        v_status := 'O';
      END IF;
    END IF;
    INSERT INTO ZSEC_LOG (LOG_COUNTER, LOG_ZPLUSER, LOG_OSUSER, LOG_STATION, LOG_CONN,
                          LOG_DATEFROM, LOG_DATETO, LOG_TERMINATE, LOG_MODULE, LOG_VERSION,
                          LOG_TIME, LOG_LOGINFROM, LOG_BLOCK_GETS, LOG_BLOCK_CHANGES,
                          LOG_CONSISTENT_GETS, LOG_CONSISTENT_CHANGES, LOG_PHYSICAL_READS)
    VALUES (SQ_ZSEC_LOG.NEXTVAL, v_zpl(v_u), v_db(v_u), v_station(v_s), 9000 + MOD(i * 11, 500),
            v_from, v_to, v_status, v_module(MOD(i, 3)), 'V7.02.' || TO_CHAR(10 + MOD(i, 5)),
            ROUND((v_to - v_from) * 1440), TO_CHAR(v_from, 'DD.MM.YYYY HH24:MI:SS'),
            100 * v_factor + 17, 20 * v_factor + 3, 900 * v_factor + 41,
            MOD(v_factor * 7, 50), 30 * v_factor + 5);
  END LOOP;
  COMMIT;
END;
/
