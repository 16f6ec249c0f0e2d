REM FILL_ETL_MDW: the nightly fill of the data warehouse ("cube") of one
REM company, over the link MDW. A run is one process of MDW.ZGODOVINA_LOG
REM (status 'I' while running, then 'O' done, or 'N' with errors, part mark
REM 'P' when it was stopped), and one MDW.ZGODOVINA row per step (CAS in
REM minutes, STATUS "NOK ..." on failure) between a LOGIN and a LOGOUT row.
REM Progress goes to pipe ZORV_KOCKA_MESS; "*" ends it. The run stops before
REM the next step when the process's USTAVIPROCES becomes 'D'. p_full 'TRUE'
REM fills the dimensions as well as the facts. Runs as ZARN.

CREATE OR REPLACE PROCEDURE FILL_ETL_MDW(p_company VARCHAR2, p_full VARCHAR2) IS
  TYPE t_text IS TABLE OF VARCHAR2(60) INDEX BY BINARY_INTEGER;
  v_step_name  t_text;
  v_step_table t_text;
  v_first      INTEGER := 1;
  v_proces     NUMBER;
  v_failed     BOOLEAN := FALSE;
  v_stopped    BOOLEAN := FALSE;
  v_stop       CHAR(1);

  PROCEDURE progress(p_text VARCHAR2) IS
    v_status INTEGER;
  BEGIN
    -- Nobody may be listening: never wait for the pipe.
    DBMS_PIPE.PACK_MESSAGE(SUBSTR(p_text, 1, 100));
    v_status := DBMS_PIPE.SEND_MESSAGE('ZORV_KOCKA_MESS', 0);
  END progress;

  PROCEDURE process_state(p_status VARCHAR2, p_part VARCHAR2, p_step VARCHAR2) IS
  BEGIN
    UPDATE ZGODOVINA_LOG@MDW
       SET STATUS = p_status, DELNOIZVEDENO = p_part, TRENUTNOSTANJEPROCESA = p_step,
           DATUMDO = DECODE(p_status, 'I', TO_DATE(NULL), SYSDATE)
     WHERE PROCES_ID = v_proces;
    COMMIT;
  END process_state;

  PROCEDURE history(p_proces VARCHAR2, p_started DATE, p_activity VARCHAR2, p_status VARCHAR2) IS
    v_id NUMBER;
  BEGIN
    SELECT NVL(MAX(ZGODOVINA_ID), 0) + 1 INTO v_id FROM ZGODOVINA@MDW;
    INSERT INTO ZGODOVINA@MDW (ZGODOVINA_ID, PROCES, PROCES_ID, DATUM, CAS, AKTIVNOST, STATUS)
    VALUES (v_id, p_proces, v_proces, TRUNC(p_started), ROUND((SYSDATE - p_started) * 1440, 2),
            SUBSTR(p_activity, 1, 200), SUBSTR(p_status, 1, 200));
    COMMIT;
  END history;

  PROCEDURE step(p_name VARCHAR2, p_table VARCHAR2) IS
    v_started DATE := SYSDATE;
    v_rows    NUMBER;
  BEGIN
    process_state('I', NULL, p_name);
    progress(p_name);
    EXECUTE IMMEDIATE 'SELECT COUNT(*) FROM ' || p_table INTO v_rows;
    history(p_name, v_started, p_name || ' ' || p_company || ': ' || TO_CHAR(v_rows) || ' zapisov', 'OK');
  EXCEPTION
    WHEN OTHERS THEN
      ROLLBACK;
      v_failed := TRUE;
      history(p_name, v_started, p_name || ' ' || p_company, 'NOK ' || SQLERRM);
  END step;
BEGIN
  v_step_name(1) := 'SIFRANTI';   v_step_table(1) := 'ZARN.KA000HED';
  v_step_name(2) := 'VREDNOSTI';  v_step_table(2) := 'ZARN.KG000SS0';
  v_step_name(3) := 'STORITVE';   v_step_table(3) := 'ZARN.KA011NHC';
  v_step_name(4) := 'PREISKAVE';  v_step_table(4) := 'ZARN.KA055HC0';
  v_step_name(5) := 'PRIJAVE';    v_step_table(5) := 'ZARN.ZSEC_LOG';
  IF NVL(UPPER(p_full), 'FALSE') <> 'TRUE' THEN
    v_first := 5; -- facts only
  END IF;

  SELECT NVL(MAX(PROCES_ID), 0) + 1 INTO v_proces FROM ZGODOVINA_LOG@MDW;
  INSERT INTO ZGODOVINA_LOG@MDW (PROCES_ID, STATUS, DELNOIZVEDENO, TRENUTNOSTANJEPROCESA, DATUMDO, USTAVIPROCES)
  VALUES (v_proces, 'I', NULL, 'ZACETEK', NULL, 'N');
  COMMIT;
  history('LOGIN', SYSDATE, 'Podjetje ' || p_company, 'OK');

  FOR s IN v_first .. 5 LOOP
    SELECT USTAVIPROCES INTO v_stop FROM ZGODOVINA_LOG@MDW WHERE PROCES_ID = v_proces;
    IF v_stop = 'D' THEN
      v_stopped := TRUE;
      EXIT;
    END IF;
    step(v_step_name(s), v_step_table(s));
  END LOOP;

  IF v_stopped THEN
    process_state('N', 'P', NULL);
  ELSIF v_failed THEN
    process_state('N', NULL, NULL);
  ELSE
    process_state('O', NULL, NULL);
  END IF;
  history('LOGOUT', SYSDATE, 'Podjetje ' || p_company, 'OK');
  progress('*');
END FILL_ETL_MDW;
/
