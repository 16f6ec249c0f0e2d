REM Print forms of ZARN: forms 40 and 41 (the ones the OBR export takes) and
REM two more, each with its fields and parts. Runs as ZARN.

DECLARE
  PROCEDURE form(p_sifra NUMBER, p_desc VARCHAR2, p_code VARCHAR2, p_fields INTEGER, p_parts INTEGER) IS
  BEGIN
    INSERT INTO KA900REP (SIFRA900, DESC_900, LEFT_900, TOP_900, RELX_900, RELY_900, SIFRAX03, CODE_900,
                          CLASS900, NAME_900, ACTIV900, NAME2900, PARAM900, STAT_900, DATUMZPL, USER_ZPL)
    VALUES (p_sifra, p_desc, 10, 10, 210, 297, NULL, p_code, 'TQRForm', p_desc || '.QR2', 'D', NULL,
            'COPIES=1;ORIENTATION=PORTRAIT', '1', SYSDATE - 120, 'ZARN');
    FOR f IN 1 .. p_fields LOOP
      INSERT INTO KA901RAT (SIFRA900, SIFRA901, TYPE_901, AXISX901, AXISY901, LENG_901, PICT_901, FONT_901,
                            COND_901, ORDIN901, DEFLT901, INFO901, DESC_901, RATID901, STAT_901,
                            DATUMZPL, USER_ZPL)
      VALUES (p_sifra, SQ_KA901RAT.NEXTVAL, 'TEXT', 20, 15 + 7 * f, 40, NULL, 'Arial,9', NULL, f,
              NULL, NULL, 'Polje ' || TO_CHAR(f), 'F' || TO_CHAR(p_sifra) || '_' || TO_CHAR(f), '1',
              SYSDATE - 120, 'ZARN');
    END LOOP;
    FOR p IN 1 .. p_parts LOOP
      INSERT INTO KA902RPR (SIFRA900, SIFRA902, DESC_902, INIT_902, LEFT_902, TOP__902, RELX_902, RELY_902,
                            STAT_902, DATUMZPL, USER_ZPL)
      VALUES (p_sifra, p, 'Del ' || TO_CHAR(p), NULL, 0, 100 * (p - 1), 210, 100, '1', SYSDATE - 120, 'ZARN');
    END LOOP;
  END form;
BEGIN
  form(10, 'Dobavnica', 'DOB', 6, 2);
  form(20, 'Naročilnica', 'NAR', 5, 2);
  form(40, 'Račun', 'RAC', 8, 3);
  form(41, 'Dobropis', 'DBR', 7, 3);
  COMMIT;
END;
/
