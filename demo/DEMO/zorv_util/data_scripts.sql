REM Deployed scripts in ZORV_EXS. Runs as ZORV_UTIL.
REM V7_01 is done everywhere, so LASTVERSIONCHECK "V7_01," passes. V7_02 of
REM ZARN has a row of every status, a file block, a foreign-key switch and a
REM statement longer than 1900 characters. Installation 1 ran V7_01 without
REM errors, installation 2 with one.

DECLARE
  c_crlf CONSTANT VARCHAR2(2) := CHR(13) || CHR(10);
  v_long VARCHAR2(4000);

  PROCEDURE script_row(p_name VARCHAR2, p_counter NUMBER, p_stat VARCHAR2, p_text VARCHAR2,
                       p_error VARCHAR2, p_owner VARCHAR2, p_days NUMBER) IS
  BEGIN
    INSERT INTO ZORV_EXS (SCRIPT_NAME, SCRIPT_COUNTER, SCRIPT_STAT, SCRIPT_CONT, SCRIPT_ERR, SCRIPT_OWNER, SCRIPT_DATE)
    VALUES (p_name, p_counter, p_stat, p_text, p_error, p_owner, TRUNC(SYSDATE) - p_days + 10 / 24);
  END script_row;

  PROCEDURE version_7_01(p_owner VARCHAR2, p_days NUMBER, p_fails BOOLEAN) IS
    v_schema VARCHAR2(30) := 'ZARN';
  BEGIN
    IF p_owner <> 'ZARN' THEN
      v_schema := p_owner;
    END IF;
    script_row('V7_01', 1, 'X', 'ALTER TABLE ' || v_schema || '.KA000HED ADD (PROD4000 VARCHAR2(20))',
               'NO ERRORS', p_owner, p_days);
    script_row('V7_01', 2, 'X', 'CREATE INDEX ' || v_schema || '.KG000SS0_KLJUC' || c_crlf
               || '  ON ' || v_schema || '.KG000SS0 (SIFRA000, KLJUC000)', 'NO ERRORS', p_owner, p_days);
    script_row('V7_01', 3, 'X', 'CREATE SEQUENCE ' || v_schema || '.SQ_KG000SS0 START WITH 1 NOCACHE',
               'NO ERRORS', p_owner, p_days);
    IF p_fails THEN
      script_row('V7_01', 4, 'E', 'UPDATE ' || v_schema || '.PR107PAR SET VAL1_107 = ''TRUE''' || c_crlf
                 || ' WHERE ATTR_007 = ''LockEnable''', 'ORA-00904: "LOCKENABLE": invalid identifier',
                 p_owner, p_days);
    ELSE
      script_row('V7_01', 4, 'X', 'UPDATE ' || v_schema || '.PR107PAR SET VAL1_107 = ''TRUE''' || c_crlf
                 || ' WHERE ATTR_007 = ''LockEnabled''', 'NO ERRORS', p_owner, p_days);
    END IF;
    script_row('V7_01', 5, 'X', 'COMMIT', 'NO ERRORS', p_owner, p_days);
  END version_7_01;
BEGIN
  version_7_01('ZARN', 60, FALSE);
  version_7_01('VUDO1', 55, FALSE);
  version_7_01('VUDO2', 54, TRUE);

  script_row('V7_02', 1, 'X', 'CREATE TABLE ZARN.KA999TMP (' || c_crlf || '  SIFRA999 NUMBER(10),'
             || c_crlf || '  OPIS_999 VARCHAR2(100))', 'NO ERRORS', 'ZARN', 12);
  script_row('V7_02', 2, 'E', 'INSERT INTO ZARN.KA998TMP SELECT * FROM ZARN.KA999TMP',
             'ORA-00942: table or view does not exist', 'ZARN', 12);
  script_row('V7_02', 3, 'D', 'DROP TABLE ZARN.KA999TMP', NULL, 'ZARN', 12);
  script_row('V7_02', 4, 'N', 'UPDATE ZARN.KA000HED SET PROD2000 = ''ZRN''' || c_crlf
             || ' WHERE SIFRA000 LIKE ''Z%''', NULL, 'ZARN', 12);
  script_row('V7_02', 5, 'N', '#PL/SQL#PCKDEMO.SQL', NULL, 'ZARN', 12);
  script_row('V7_02', 6, 'N', '#ENABLE#ZARN.KA900REP', NULL, 'ZARN', 12);
  v_long := 'BEGIN' || c_crlf;
  FOR i IN 1 .. 40 LOOP
    v_long := v_long || '  UPDATE ZARN.KA000HED SET DOL__000 = 4 WHERE SIFRA000 = ''S'
              || LPAD(TO_CHAR(i), 4, '0') || ''';' || c_crlf;
  END LOOP;
  v_long := v_long || 'END;';
  script_row('V7_02', 7, 'N', v_long, NULL, 'ZARN', 12);
  COMMIT;
END;
/
