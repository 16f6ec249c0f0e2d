REM A few HC codes and one analysis definition with its document for a hosted
REM installation (VUDO<n>), so that the refresh program's general tables have
REM rows to move there. Runs as VUDO<n>.

DECLARE
  v_x03 NUMBER;
BEGIN
  FOR h IN 1 .. 5 LOOP
    INSERT INTO KA055HC0 (SIFRA055, CODE_055, STRU_055, SIFRA000, TYPE_055, VALID055, DESC_055, STAT_055,
                          CRIT_055, DATUMZPL, USER_ZPL)
    VALUES (SQ_KA055HC0.NEXTVAL, 'HC' || LPAD(TO_CHAR(h), 3, '0'), 'PARENT', 'Z03ENM',
            DECODE(MOD(h, 2), 0, 'LAB', 'KLIN'), 'D', 'Preiskava ' || TO_CHAR(h) || ' ' || USER, '1',
            MOD(h, 3), SYSDATE - 40, USER);
  END LOOP;
  SELECT SQ_I_XML_X03.NEXTVAL INTO v_x03 FROM DUAL;
  INSERT INTO I_XML_X03 (SIFRAX03, TYPE_X03, XML__003, STAT_X03, DATUMZPL, USER_ZPL)
  VALUES (v_x03, 'ANALIZA', '<analiza koda="POR"><postavka zap="1"><hc>HC001</hc></postavka></analiza>', '1',
          SYSDATE - 20, USER);
  INSERT INTO PR908CXR (SIFRA908, SIFRD908, SIFRA055, SIFRAX03, DESC_908, TYPE_908, FILTR908, DATE_908,
                        STAT_908, DATUMZPL, USER_ZPL, CODE_908)
  VALUES (SQ_PR908CXR.NEXTVAL, 0, 1, v_x03, 'Poročilo o preiskavah', 'HC', 'STAT_055=''1''', TRUNC(SYSDATE) - 20,
          '1', SYSDATE - 20, USER, 'POR');
  COMMIT;
END;
/
