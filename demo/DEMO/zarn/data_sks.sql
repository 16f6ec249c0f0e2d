REM Code lists of ZARN: the shared heads and 3 to 5 values for each of the
REM 30 named heads. One value exists twice, an old row ('0') and the current
REM one ('1'). Runs as ZARN.

@@../../common/sks_heads.sql

DECLARE
  c_date CONSTANT DATE := TO_DATE('20.01.2026 09:30:00', 'DD.MM.YYYY HH24:MI:SS');

  PROCEDURE add_value(p_head VARCHAR2, p_key VARCHAR2, p_text VARCHAR2, p_text1 VARCHAR2, p_stat VARCHAR2) IS
  BEGIN
    INSERT INTO KG000SS0 (SIFRA000, KLJUC000, OPIS_000, OPIS1000, STAT_000, ID___000, DATUMZPL, USER_ZPL)
    VALUES (p_head, p_key, p_text, p_text1, p_stat, SQ_KG000SS0.NEXTVAL, c_date, 'ZARN');
  END add_value;
BEGIN
  add_value('Z01DRZ', 'SI', 'Slovenija', 'Republika Slovenija', '1');
  add_value('Z01DRZ', 'HR', 'Hrvaška', 'Republika Hrvaška', '1');
  add_value('Z01DRZ', 'AT', 'Avstrija', 'Republik Österreich', '1');
  add_value('Z01DRZ', 'IT', 'Italija', 'Repubblica Italiana', '1');
  add_value('Z01DRZ', 'DE', 'Nemčija', 'Bundesrepublik Deutschland', '1');
  add_value('Z02VAL', 'EUR', 'Evro', NULL, '1');
  add_value('Z02VAL', 'USD', 'Ameriški dolar', NULL, '1');
  add_value('Z02VAL', 'CHF', 'Švicarski frank', NULL, '1');
  add_value('Z02VAL', 'SIT', 'Slovenski tolar', 'Do 31.12.2006', '0');
  add_value('Z02VAL', 'SIT', 'Slovenski tolar', 'Zgodovinska valuta', '1');
  add_value('Z04DDV', '22', 'Splošna stopnja', '22 %', '1');
  add_value('Z04DDV', '9.5', 'Znižana stopnja', '9,5 %', '1');
  add_value('Z04DDV', '5', 'Posebna znižana stopnja', '5 %', '1');
  add_value('Z04DDV', '0', 'Oproščeno', NULL, '1');
  -- The other named heads get numbered values.
  FOR h IN (SELECT SIFRA000, DESC_000 FROM KA000HED
             WHERE SIFRA000 NOT IN ('Z01DRZ', 'Z02VAL', 'Z04DDV') AND SIFRA000 NOT LIKE 'S%'
             ORDER BY SIFRA000) LOOP
    FOR v IN 1 .. 3 + MOD(LENGTH(h.DESC_000), 3) LOOP
      add_value(h.SIFRA000, TO_CHAR(v), h.DESC_000 || ' ' || TO_CHAR(v), NULL, '1');
    END LOOP;
  END LOOP;
  COMMIT;
END;
/
