REM Analysis definitions with their XML documents, pallets, the audit link
REM parameter, the job log, current semaphores and alarms, and the archive.
REM Runs as ZARN.

PROMPT Analysis definitions

DECLARE
  PROCEDURE analysis(p_code VARCHAR2, p_desc VARCHAR2, p_hc NUMBER) IS
    v_xml   VARCHAR2(32767);
    v_x03   NUMBER;
  BEGIN
    -- Documents longer than 4000 characters, so that they travel as CLOBs.
    v_xml := '<?xml version="1.0" encoding="UTF-8"?>' || CHR(10)
             || '<analiza koda="' || p_code || '" opis="' || p_desc || '">' || CHR(10);
    FOR i IN 1 .. 60 LOOP
      v_xml := v_xml || '  <postavka zap="' || TO_CHAR(i) || '"><hc>HC' || LPAD(TO_CHAR(MOD(i, 40) + 1), 3, '0')
               || '</hc><meja>' || TO_CHAR(i * 1.5) || '</meja><opis>Kriterij ' || TO_CHAR(i)
               || '</opis></postavka>' || CHR(10);
    END LOOP;
    v_xml := v_xml || '</analiza>' || CHR(10);
    SELECT SQ_I_XML_X03.NEXTVAL INTO v_x03 FROM DUAL;
    INSERT INTO I_XML_X03 (SIFRAX03, TYPE_X03, XML__003, STAT_X03, DATUMZPL, USER_ZPL)
    VALUES (v_x03, 'ANALIZA', v_xml, '1', SYSDATE - 20, 'ZARN');
    INSERT INTO PR908CXR (SIFRA908, SIFRD908, SIFRA055, SIFRAX03, DESC_908, TYPE_908, FILTR908, DATE_908,
                          STAT_908, DATUMZPL, USER_ZPL, CODE_908)
    VALUES (SQ_PR908CXR.NEXTVAL, 0, p_hc, v_x03, p_desc, 'HC', 'STAT_055=''1''', TRUNC(SYSDATE) - 20, '1',
            SYSDATE - 20, 'ZARN', p_code);
  END analysis;
BEGIN
  analysis('POR', 'Poročilo o preiskavah', 1);
  analysis('AND', 'Analiza odstopanj', 2);
  COMMIT;
END;
/

PROMPT Pallets

REM "A12" and "12": a code that is a substring of another.
DECLARE
  PROCEDURE pallet(p_code VARCHAR2, p_desc VARCHAR2, p_dept NUMBER, p_services INTEGER) IS
    v_id NUMBER;
  BEGIN
    SELECT SQ_KA116PAL.NEXTVAL INTO v_id FROM DUAL;
    INSERT INTO KA116PAL (SIFRA116, CODE_116, DESC_116, SERV_116, STAT_116, SIFRA031, DATUMZPL, USER_ZPL)
    VALUES (v_id, p_code, p_desc, 'D', '1', p_dept, SYSDATE - 15, 'ZARN');
    FOR s IN 1 .. p_services LOOP
      INSERT INTO PO116NHC (IDPO_116, SIFRA116, SIFRA011, DATUMZPL, USER_ZPL)
      VALUES (SQ_PO116NHC.NEXTVAL, v_id, MOD(v_id * 3 + s, 20) + 1, SYSDATE - 15, 'ZARN');
    END LOOP;
  END pallet;
BEGIN
  pallet('A12', 'Paleta A12 - urgenca', 6, 3);
  pallet('12', 'Paleta 12 - interna', 1, 2);
  pallet('B7', 'Paleta B7 - laboratorij', 4, 4);
  pallet('C01', 'Paleta C01 - brez oddelka', NULL, 1);
  COMMIT;
END;
/

PROMPT Audit link, job log, semaphores, alarms

INSERT INTO AUDIT_PARAMS (PARAM_NAME, DBLINK_N) VALUES ('AUDIT_DB', 'ZORVAUDT');

DECLARE
  PROCEDURE job_log(p_job VARCHAR2, p_days NUMBER, p_action VARCHAR2, p_actor VARCHAR2, p_info VARCHAR2) IS
  BEGIN
    INSERT INTO JOB_START_LOG (LOG_ID, JOB_NAME, JOB_DATE, JOB_ACTION, ACTOR_NAME, JOB_INFO)
    VALUES (SQ_JOB_START_LOG.NEXTVAL, p_job, SYSDATE - p_days, p_action, p_actor, p_info);
  END job_log;
BEGIN
  job_log('LOCK_JOB', 40, 'START', 'Ana Novak', 'Prvi zagon po namestitvi');
  job_log('AUDIT_JOB', 40, 'START', 'Ana Novak', NULL);
  job_log('LOCK_JOB', 12, 'STOP', 'Marko Kranjc', 'Nadgradnja V7_02');
  job_log('LOCK_JOB', 12, 'START', 'Marko Kranjc', 'Po nadgradnji');
  job_log('AUDIT_JOB', 3, 'STOP JOB', 'Petra Zupan', 'Server se ne odziva');
  job_log('AUDIT_JOB', 2.9, 'START', 'Petra Zupan', NULL);
  COMMIT;
END;
/

REM Twenty locks of four connections; the session numbers are those the
REM connections had when they locked.
DECLARE
  TYPE t_text IS TABLE OF VARCHAR2(20) INDEX BY BINARY_INTEGER;
  v_user t_text;
  v_type t_text;
BEGIN
  v_user(0) := 'ANA'; v_user(1) := 'MARKO'; v_user(2) := 'PETRA'; v_user(3) := 'ADMIN';
  v_type(0) := 'KUPEC'; v_type(1) := 'RACUN'; v_type(2) := 'ARTIKEL'; v_type(3) := 'NAROCILO';
  FOR i IN 0 .. 19 LOOP
    INSERT INTO ZORVSEMAPHOR (CONN_SEM, USER_SEM, SEJA_SEM, DATUMSEM, TIP__SEM, VRED_SEM, UUSERSEM, UDATUSEM)
    VALUES ('LOCK' || TO_CHAR(1001 + MOD(i, 4)), v_user(MOD(i, 4)), 9101 + MOD(i, 4),
            SYSDATE - (20 - i) * 7 / 1440, v_type(MOD(i, 3)), TO_CHAR(10000 + i * 37), NULL, NULL);
  END LOOP;
  FOR i IN 0 .. 9 LOOP
    INSERT INTO ZORV_ALM (PIPENAME, TIP__ALM, VRED_ALM)
    VALUES ('ALARM' || TO_CHAR(1001 + MOD(i, 4)), v_type(MOD(i, 4)), TO_CHAR(20000 + i * 11));
  END LOOP;
  COMMIT;
END;
/

PROMPT Archive

BEGIN
  FOR i IN 1 .. 12 LOOP
    INSERT INTO KA000ARH (SIFRA000, DESC_000, ARH_DATE, ARH_NOTE)
    VALUES ('X' || LPAD(TO_CHAR(i), 3, '0'), 'Ukinjen šifrant ' || TO_CHAR(i), SYSDATE - 400 + i,
            'Arhivirano ob prehodu na V7');
  END LOOP;
  COMMIT;
END;
/
