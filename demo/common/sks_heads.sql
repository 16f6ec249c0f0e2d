REM The code list heads shared by the refresh destination (DEMO) and its
REM source (DEMO2): 30 named heads and 200 numbered ones, enough for the
REM refresh window's progress messages. Runs in the current business schema.

DECLARE
  c_date CONSTANT DATE := TO_DATE('15.01.2026 08:00:00', 'DD.MM.YYYY HH24:MI:SS');

  PROCEDURE head(p_sifra VARCHAR2, p_dol NUMBER, p_desc VARCHAR2, p_prod VARCHAR2) IS
  BEGIN
    INSERT INTO KA000HED (SIFRA000, DOL__000, DESC_000, TYPE_000, PROD1000, STAT_000, DATUMZPL, USER_ZPL)
    VALUES (p_sifra, p_dol, p_desc, 'S', p_prod, '1', c_date, 'ZARN');
  END;
BEGIN
  head('Z01DRZ', 3, 'Države', 'ZRN');
  head('Z02VAL', 3, 'Valute', 'ZRN');
  head('Z03ENM', 3, 'Enote mere', 'ZRN');
  head('Z04DDV', 2, 'Stopnje DDV', 'ZRN');
  head('Z05PLA', 2, 'Načini plačila', 'ZRN');
  head('Z06BAN', 8, 'Banke', 'ZRN');
  head('Z07POS', 4, 'Poštne številke', 'ZRN');
  head('Z08JEZ', 2, 'Jeziki', 'ZRN');
  head('Z09SPO', 1, 'Spol', 'ZRN');
  head('Z10ZAK', 1, 'Zakonski stan', 'ZRN');
  head('P101', 3, 'Vrste dokumentov', 'KAS');
  head('P102', 1, 'Statusi dokumentov', 'KAS');
  head('P103', 2, 'Vrste prometa', 'KAS');
  head('P104', 3, 'Skladišča', 'KAS');
  head('P105', 4, 'Stroškovna mesta', 'KAS');
  head('P106', 2, 'Vrste plačnikov', 'KAS');
  head('P107', 1, 'Prioritete', 'KAS');
  head('P108', 2, 'Kanali prodaje', 'KAS');
  head('P109', 2, 'Regije', 'KAS');
  head('P110', 2, 'Vrste strank', 'KAS');
  head('A01OBC', 3, 'Občine', NULL);
  head('A02UPE', 2, 'Upravne enote', NULL);
  head('A03IZO', 2, 'Stopnje izobrazbe', NULL);
  head('A04POK', 4, 'Poklici', NULL);
  head('A05DEJ', 5, 'Dejavnosti', NULL);
  head('A06DEL', 3, 'Delovna mesta', NULL);
  head('A07ODS', 2, 'Vrste odsotnosti', NULL);
  head('A08ZAV', 3, 'Zavarovalnice', NULL);
  head('A09NAZ', 2, 'Nazivi', NULL);
  head('A10REL', 2, 'Vrste relacij', NULL);
  FOR i IN 1 .. 200 LOOP
    head('S' || LPAD(TO_CHAR(i), 4, '0'), 4, 'Šifrant ' || TO_CHAR(i), NULL);
  END LOOP;
  COMMIT;
END;
/
