REM The refresh source: ZARN's code lists as DEMO has them, with deliberate
REM differences. Against DEMO.ZARN.KA000HED it has 5 changed descriptions, 5
REM new heads, 5 heads fewer (the refresh deletes them when asked), and one
REM head with status '9', which only the destination forbids, so that its
REM insert fails and is reported. The rights table and the logon routines let
REM the installation's substitutes log on here. Runs as ZARN.

@@../common/rights_tables.sql
@@../common/param_tables.sql
@@../common/sks_tables.sql
@@../common/sks_heads.sql

DECLARE
  c_date CONSTANT DATE := TO_DATE('10.02.2026 12:00:00', 'DD.MM.YYYY HH24:MI:SS');

  PROCEDURE new_head(p_sifra VARCHAR2, p_desc VARCHAR2, p_stat VARCHAR2) IS
  BEGIN
    INSERT INTO KA000HED (SIFRA000, DOL__000, DESC_000, TYPE_000, STAT_000, DATUMZPL, USER_ZPL)
    VALUES (p_sifra, 3, p_desc, 'S', p_stat, c_date, 'ZARN');
  END new_head;
BEGIN
  UPDATE KA000HED SET DESC_000 = DESC_000 || ' (popravek)', DATUMZPL = c_date
   WHERE SIFRA000 IN ('Z03ENM', 'P104', 'A05DEJ', 'S0010', 'S0020');
  DELETE FROM KA000HED WHERE SIFRA000 BETWEEN 'S0196' AND 'S0200';
  new_head('Z11KRA', 'Kraji', '1');
  new_head('Z12ULI', 'Ulice', '1');
  new_head('P111', 'Vrste pogodb', '1');
  new_head('P112', 'Roki plačila', '1');
  new_head('A11SOL', 'Šole', '1');
  new_head('Z99NAP', 'Napačen status', '9');
  COMMIT;
END;
/

INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERENAB, USERADMI) VALUES (SQ_ZSEC_USERS.NEXTVAL, 'ZARN', 'INT', 1, 1);
INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERENAB, USERADMI) VALUES (SQ_ZSEC_USERS.NEXTVAL, 'VUDO3', 'INT', 1, 1);
INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERENAB, USERADMI) VALUES (SQ_ZSEC_USERS.NEXTVAL, 'FKVB3', 'INT', 1, 1);
COMMIT;

REM An analysis document with its XML text, as DEMO has it: a table with a large object,
REM which a select over a database link cannot read.
@@../common/xml_documents.sql
INSERT INTO I_XML_X03 (SIFRAX03, TYPE_X03, XML__003, STAT_X03, DATUMZPL, USER_ZPL)
VALUES (1, 'ANALIZA', '<analiza><postavka><opis>Izvid</opis></postavka></analiza>', '1',
        TO_DATE('10.02.2026', 'DD.MM.YYYY'), 'ZARN');
COMMIT;

@@../common/pcklogparam.sql
@@../common/pckzorvlog.sql
@@../common/grant_schema.sql
