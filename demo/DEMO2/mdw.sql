REM The data warehouse MDW: the process log of the cube fills and the history
REM of their steps (CAS is the step's duration in minutes). Three processes
REM have ended (done; stopped part way; done in part), the fourth was left
REM running ('I') by a fill job that no longer exists, so the cube console
REM closes it out when it opens. Runs as MDW.

CREATE TABLE ZGODOVINA_LOG (
  PROCES_ID              NUMBER         NOT NULL,
  STATUS                 CHAR(1),
  DELNOIZVEDENO          CHAR(1),
  TRENUTNOSTANJEPROCESA  VARCHAR2(200),
  DATUMDO                DATE,
  USTAVIPROCES           CHAR(1)        DEFAULT 'N',
  CONSTRAINT PK_ZGODOVINA_LOG PRIMARY KEY (PROCES_ID),
  CONSTRAINT CK_ZGODOVINA_LOG_STATUS CHECK (STATUS IN ('I', 'O', 'N', 'U', 'P'))
);

CREATE TABLE ZGODOVINA (
  ZGODOVINA_ID  NUMBER         NOT NULL,
  PROCES        VARCHAR2(30),
  PROCES_ID     NUMBER,
  DATUM         DATE,
  CAS           NUMBER,
  AKTIVNOST     VARCHAR2(200),
  STATUS        VARCHAR2(200),
  CONSTRAINT PK_ZGODOVINA PRIMARY KEY (ZGODOVINA_ID)
);

CREATE INDEX ZGODOVINA_PROCES ON ZGODOVINA (PROCES_ID);

DECLARE
  TYPE t_text IS TABLE OF VARCHAR2(30) INDEX BY BINARY_INTEGER;
  v_step t_text;
  v_id   NUMBER := 0;
  v_day  DATE;

  PROCEDURE history(p_proces VARCHAR2, p_proces_id NUMBER, p_day DATE, p_minutes NUMBER, p_activity VARCHAR2,
                    p_status VARCHAR2) IS
  BEGIN
    v_id := v_id + 1;
    INSERT INTO ZGODOVINA (ZGODOVINA_ID, PROCES, PROCES_ID, DATUM, CAS, AKTIVNOST, STATUS)
    VALUES (v_id, p_proces, p_proces_id, p_day, p_minutes, p_activity, p_status);
  END history;

  -- One run: LOGIN, the steps up to p_steps (step p_failed fails), and
  -- LOGOUT when it ended.
  PROCEDURE run(p_proces_id NUMBER, p_days_ago NUMBER, p_steps INTEGER, p_failed INTEGER, p_ended BOOLEAN) IS
  BEGIN
    v_day := TRUNC(SYSDATE) - p_days_ago;
    history('LOGIN', p_proces_id, v_day, 0, 'Podjetje DEMO01', 'OK');
    FOR s IN 1 .. p_steps LOOP
      IF s = p_failed THEN
        history(v_step(s), p_proces_id, v_day, 2.5, v_step(s) || ' DEMO01',
                'NOK ORA-01652: unable to extend temp segment by 128 in tablespace TEMP');
      ELSE
        history(v_step(s), p_proces_id, v_day, 15 * s + MOD(p_proces_id * 7, 30), v_step(s) || ' DEMO01', 'OK');
      END IF;
    END LOOP;
    IF p_ended THEN
      history('LOGOUT', p_proces_id, v_day, 0, 'Podjetje DEMO01', 'OK');
    END IF;
  END run;
BEGIN
  v_step(1) := 'SIFRANTI';
  v_step(2) := 'VREDNOSTI';
  v_step(3) := 'STORITVE';
  v_step(4) := 'PREISKAVE';
  v_step(5) := 'PRIJAVE';

  run(1, 3, 5, 0, TRUE);
  INSERT INTO ZGODOVINA_LOG (PROCES_ID, STATUS, DELNOIZVEDENO, TRENUTNOSTANJEPROCESA, DATUMDO, USTAVIPROCES)
  VALUES (1, 'O', NULL, NULL, TRUNC(SYSDATE) - 3 + 3 / 24, 'N');
  run(2, 2, 3, 3, TRUE);
  INSERT INTO ZGODOVINA_LOG (PROCES_ID, STATUS, DELNOIZVEDENO, TRENUTNOSTANJEPROCESA, DATUMDO, USTAVIPROCES)
  VALUES (2, 'N', 'P', NULL, TRUNC(SYSDATE) - 2 + 2 / 24, 'D');
  run(3, 1, 5, 0, TRUE);
  INSERT INTO ZGODOVINA_LOG (PROCES_ID, STATUS, DELNOIZVEDENO, TRENUTNOSTANJEPROCESA, DATUMDO, USTAVIPROCES)
  VALUES (3, 'O', 'U', NULL, TRUNC(SYSDATE) - 1 + 4 / 24, 'N');
  run(4, 0, 2, 0, FALSE);
  INSERT INTO ZGODOVINA_LOG (PROCES_ID, STATUS, DELNOIZVEDENO, TRENUTNOSTANJEPROCESA, DATUMDO, USTAVIPROCES)
  VALUES (4, 'I', NULL, 'STORITVE', NULL, 'N');
  COMMIT;
END;
/
