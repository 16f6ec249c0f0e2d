REM The server log of the business application for the current month, in the
REM folder of LogDirPath: LONG_<YYYY><MM>.LOG. Runs as ZARN.

DECLARE
  TYPE t_text IS TABLE OF VARCHAR2(60) INDEX BY BINARY_INTEGER;
  v_user   t_text;
  v_action t_text;
  v_file   UTL_FILE.FILE_TYPE;
  v_day    DATE;
  v_at     DATE;
BEGIN
  v_user(0) := 'ANA'; v_user(1) := 'MARKO'; v_user(2) := 'PETRA'; v_user(3) := 'ADMIN';
  v_action(0) := 'IZPIS RACUNA';
  v_action(1) := 'ZAKLJUCEK DNEVA';
  v_action(2) := 'UVOZ CENIKA';
  v_action(3) := 'PRIJAVA';
  v_action(4) := 'BRISANJE ZAKLEPANJ';
  v_file := UTL_FILE.FOPEN(PCKOSNUTIL.GETPOT, 'LONG_' || TO_CHAR(SYSDATE, 'YYYYMM') || '.LOG', 'w', 4000);
  v_day := TRUNC(SYSDATE, 'MM');
  WHILE v_day <= TRUNC(SYSDATE) LOOP
    FOR e IN 1 .. 3 + MOD(TO_NUMBER(TO_CHAR(v_day, 'DD')), 4) LOOP
      v_at := v_day + (7 + e * 2) / 24 + MOD(e * 17, 60) / 1440;
      UTL_FILE.PUT_LINE(v_file, '##' || TO_CHAR(v_at, 'DD HH24:MI:SS') || '/' || v_user(MOD(e, 4)) || '/'
                                || v_action(MOD(e + TO_NUMBER(TO_CHAR(v_day, 'DD')), 5)) || '/'
                                || TO_CHAR(MOD(e * 37, 240)) || '/');
      UTL_FILE.PUT_LINE(v_file, '  Postaja PC-' || v_user(MOD(e, 4)) || ', modul ZARN.EXE V7.02.1' || TO_CHAR(e));
      IF MOD(e, 2) = 0 THEN
        UTL_FILE.PUT_LINE(v_file, '  Obdelanih zapisov: ' || TO_CHAR(e * 113));
      END IF;
    END LOOP;
    v_day := v_day + 1;
  END LOOP;
  UTL_FILE.FCLOSE(v_file);
END;
/
