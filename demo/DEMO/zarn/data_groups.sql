REM Groups, activities, departments, HCs and services of ZARN. Runs as ZARN.
REM Ten groups G1..G10 cover every group type (H, L, T and others); some
REM activities have no department; 40 HCs form a two-level structure (8
REM parents, 32 children); two group -> department links point to a
REM department that does not exist (the disabled key's orphans).

DECLARE
  c_date CONSTANT DATE := TO_DATE('01.02.2026 10:00:00', 'DD.MM.YYYY HH24:MI:SS');
  TYPE t_text IS TABLE OF VARCHAR2(60) INDEX BY BINARY_INTEGER;
  v_dept_code t_text;
  v_group     t_text;
  v_group_type t_text;
  v_id        NUMBER;
BEGIN
  v_dept_code(1) := 'INT'; v_dept_code(2) := 'KIR'; v_dept_code(3) := 'PED';
  v_dept_code(4) := 'LAB'; v_dept_code(5) := 'RTG'; v_dept_code(6) := 'URG';
  FOR d IN 1 .. 6 LOOP
    INSERT INTO KR031ORG (SIFRA031, CODE_031, STAT_031) VALUES (d, v_dept_code(d), '1');
  END LOOP;

  v_group(1) := 'Osnovni pregledi';     v_group_type(1) := 'H';
  v_group(2) := 'Laboratorij - kri';    v_group_type(2) := 'L';
  v_group(3) := 'Laboratorij - urin';   v_group_type(3) := 'L';
  v_group(4) := 'Terapije';             v_group_type(4) := 'T';
  v_group(5) := 'Specialistični';       v_group_type(5) := 'H';
  v_group(6) := 'Slikovna diagnostika'; v_group_type(6) := 'X';
  v_group(7) := 'Fizioterapija';        v_group_type(7) := 'T';
  v_group(8) := 'Preventiva';           v_group_type(8) := 'H';
  v_group(9) := 'Mikrobiologija';       v_group_type(9) := 'L';
  v_group(10) := 'Ostalo';              v_group_type(10) := 'O';
  FOR g IN 1 .. 10 LOOP
    INSERT INTO KA061GRP (SIFRA061, CODE_061, DESC_061, LEVEL231, EMPTY061, TYPE_061, STAT_061, SIFRA038,
                          DATUMZPL, USER_ZPL)
    VALUES (SQ_KA061GRP.NEXTVAL, 'G' || TO_CHAR(g), v_group(g), TO_CHAR(1 + MOD(g, 2)),
            'N', v_group_type(g), '1', NULL, c_date, 'ZARN');
  END LOOP;

  FOR a IN 1 .. 15 LOOP
    SELECT SQ_KA060AK0.NEXTVAL INTO v_id FROM DUAL;
    INSERT INTO KA060AK0 (SIFRA060, CODE_060, SIFRA031, TIP__060, OPIS_060, TRAJ_060, STAT_060, TEZ__060,
                          INFO_060, DATUMZPL, USER_ZPL)
    VALUES (v_id, 'AK' || LPAD(TO_CHAR(a), 3, '0'),
            DECODE(MOD(a, 4), 0, TO_NUMBER(NULL), MOD(a, 6) + 1),
            DECODE(MOD(a, 3), 0, 'STORITEV', 1, 'PREGLED', 'TERAPIJA'),
            'Aktivnost ' || TO_CHAR(a), 15 * (1 + MOD(a, 4)), '1', MOD(a, 5) + 1,
            DECODE(a, 7, RPAD('Navodila za izvajanje aktivnosti: ', 300, 'pripravi pacienta, preveri napotnico, '),
                   'Kratek opis ' || TO_CHAR(a)),
            c_date, 'ZARN');
    INSERT INTO PO061GRP (IDPO_061, SIFRA061, SIFRA060, DATUMZPL, USER_ZPL)
    VALUES (SQ_PO061GRP.NEXTVAL, MOD(a - 1, 10) + 1, v_id, c_date, 'ZARN');
  END LOOP;

  FOR g IN 1 .. 10 LOOP
    INSERT INTO PO061SPG (IDPO_061, SIFRA061, SIFRA031, ORDR_061, PERF_061, LABG_061, DATUMZPL, USER_ZPL)
    VALUES (SQ_PO061SPG.NEXTVAL, g, MOD(g, 6) + 1, g, 'IZV' || TO_CHAR(g), NULL, c_date, 'ZARN');
  END LOOP;
  -- Department 99 does not exist: the disabled key cannot be enabled.
  INSERT INTO PO061SPG (IDPO_061, SIFRA061, SIFRA031, ORDR_061, PERF_061, LABG_061, DATUMZPL, USER_ZPL)
  VALUES (SQ_PO061SPG.NEXTVAL, 2, 99, 11, 'IZV99', 'LAB99', c_date, 'ZARN');
  INSERT INTO PO061SPG (IDPO_061, SIFRA061, SIFRA031, ORDR_061, PERF_061, LABG_061, DATUMZPL, USER_ZPL)
  VALUES (SQ_PO061SPG.NEXTVAL, 3, 99, 12, 'IZV99', 'LAB99', c_date, 'ZARN');

  FOR r IN 1 .. 5 LOOP
    INSERT INTO KA010RES (SIFRA010, CODE_010) VALUES (r, 'ART' || TO_CHAR(r));
  END LOOP;
  INSERT INTO PR170DK0 (SIFRA170, CODE_170) VALUES (1, 'DDV22');
  INSERT INTO PR170DK0 (SIFRA170, CODE_170) VALUES (2, 'DDV95');
  INSERT INTO PR170DK0 (SIFRA170, CODE_170) VALUES (3, 'OPR');

  FOR s IN 1 .. 20 LOOP
    INSERT INTO KA011NHC (SIFRA011, TYPE_011, OPIS_011, KOL__011, CODE_011, SIFRA170, COEF_011, KONTO011,
                          DATOD011, DATDO011, SIFRA010, STAT_011, INFO_011, DATUMZPL, USER_ZPL)
    VALUES (SQ_KA011NHC.NEXTVAL, DECODE(MOD(s, 2), 0, 'STORITEV', 'MATERIAL'), 'Storitev ' || TO_CHAR(s),
            1, 'S' || LPAD(TO_CHAR(s), 3, '0'), MOD(s, 3) + 1, 1 + s / 100, '7600' || TO_CHAR(MOD(s, 5)),
            TO_DATE('01.01.2025', 'DD.MM.YYYY'), NULL, DECODE(MOD(s, 4), 0, MOD(s, 5) + 1, NULL), '1',
            NULL, c_date, 'ZARN');
  END LOOP;

  FOR h IN 1 .. 40 LOOP
    INSERT INTO KA055HC0 (SIFRA055, CODE_055, KONC_055, STRU_055, SIFRA000, TYPE_055, VALID055, DESC_055,
                          STAT_055, INFO_055, CRIT_055, COTX_055, COTXD055, COTXL055, DATUMZPL, USER_ZPL)
    VALUES (SQ_KA055HC0.NEXTVAL, 'HC' || LPAD(TO_CHAR(h), 3, '0'), NULL,
            DECODE(SIGN(h - 8), 1, 'CHILD', 'PARENT'), 'Z03ENM',
            DECODE(MOD(h, 2), 0, 'LAB', 'KLIN'), 'D', 'Preiskava ' || TO_CHAR(h), '1', NULL,
            MOD(h, 3), h, h * 2, h * 3, c_date, 'ZARN');
  END LOOP;
  FOR h IN 9 .. 40 LOOP
    INSERT INTO PO055SHC (IDPO_055, SIFRA055, SIFNA055, ORDIN055, CARD_055, DATUMZPL, USER_ZPL)
    VALUES (SQ_PO055SHC.NEXTVAL, h, MOD(h, 8) + 1, h, '1', c_date, 'ZARN');
  END LOOP;
  FOR h IN 9 .. 20 LOOP
    INSERT INTO KA055LAB (SIFRA055, IZVID055, REF__055, REFMI055, REFMA055, VRMIN055, VRMAX055, VRED_055,
                          TOL__055, STDEC055, SIFRA031, SK_IZPIS, RSIFRA, DATUMZPL, USER_ZPL)
    VALUES (h, 'LAB', '3.5 - 5.1 mmol/L', 3.5, 5.1, 0, 20.5, NULL, 0.1, 2, 4, h, 'R' || TO_CHAR(h),
            c_date, 'ZARN');
  END LOOP;

  FOR g IN 1 .. 10 LOOP
    FOR k IN 1 .. 3 LOOP
      INSERT INTO PO065HC0 (IDPO_065, SIFRA061, SIFRA055, ORDIN065, CARD_065, DATUMZPL, USER_ZPL)
      VALUES (SQ_PO065HC0.NEXTVAL, g, (g - 1) * 4 + k, k, '1', c_date, 'ZARN');
    END LOOP;
  END LOOP;

  FOR a IN 1 .. 15 LOOP
    INSERT INTO KA062NHC (SIFRA062, SIFRA060, SIFRA011, KOL1_062, STAT_062, DATUMZPL, USER_ZPL)
    VALUES (SQ_KA062NHC.NEXTVAL, a, MOD(a, 20) + 1, 1, '1', c_date, 'ZARN');
  END LOOP;
  FOR h IN 1 .. 20 LOOP
    INSERT INTO KA062NHH (SIFRA062, SIFRA055, SIFRA011, KOL1_062, STAT_062, DATUMZPL, USER_ZPL)
    VALUES (SQ_KA062NHH.NEXTVAL, h, MOD(h * 3, 20) + 1, 1.5, '1', c_date, 'ZARN');
  END LOOP;

  FOR g IN 1 .. 5 LOOP
    INSERT INTO KA023GRP (SIFRA023, CODE_023, DESC_023, TYPE_023, STAT_023, USER_CRE, USER_ZPL, DATUMZPL, DATUMCRE)
    VALUES (SQ_KA023GRP.NEXTVAL, 'SK' || TO_CHAR(g), 'Sklop ' || TO_CHAR(g), DECODE(MOD(g, 2), 0, 'A', 'B'),
            '1', 'ZARN', 'ZARN', c_date, c_date - 30);
    FOR k IN 1 .. 4 LOOP
      INSERT INTO PO011HC0 (IDPO_011, SIFRA023, SIFRA055, ORDIN011, CARD_011, INF__011, STAT_011, USER_ZPL,
                            USER_CRE, DATUMZPL, DATUMCRE)
      VALUES (SQ_PO011HC0.NEXTVAL, g, (g - 1) * 8 + k, k, 1, NULL, '1', 'ZARN', 'ZARN', c_date, c_date - 30);
      INSERT INTO PO023GRP (IDPO_023, SIFRA023, SIFRA011, STAT_023, USER_CRE, USER_ZPL, DATUMZPL, DATUMCRE)
      VALUES (SQ_PO023GRP.NEXTVAL, g, (g - 1) * 4 + k, '1', 'ZARN', 'ZARN', c_date, c_date - 30);
    END LOOP;
  END LOOP;
  COMMIT;
END;
/
