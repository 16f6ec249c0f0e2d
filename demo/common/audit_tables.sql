REM The audit tables of ZORV_AUDIT, one per audited business table, named
REM AUD_<table>: characters 5 to 14 of the name are the business table.
REM Runs as ZORV_AUDIT. KA011NHC is audited by a trigger but has no table
REM here, and KG000SS0 has a table but no trigger: both are cases the
REM auditing console shows.

DECLARE
  PROCEDURE audit_table(p_table VARCHAR2) IS
  BEGIN
    EXECUTE IMMEDIATE
      'CREATE TABLE AUD_' || p_table || ' (' ||
      ' AUD_ID NUMBER(12) NOT NULL,' ||
      ' AUD_DATE DATE DEFAULT SYSDATE NOT NULL,' ||
      ' AUD_USER VARCHAR2(30),' ||
      ' AUD_ACTION CHAR(1) NOT NULL,' ||
      ' AUD_KEY VARCHAR2(100),' ||
      ' AUD_OLD VARCHAR2(4000),' ||
      ' AUD_NEW VARCHAR2(4000),' ||
      ' CONSTRAINT PK_AUD_' || p_table || ' PRIMARY KEY (AUD_ID),' ||
      ' CONSTRAINT CK_AUD_' || p_table || ' CHECK (AUD_ACTION IN (''I'', ''U'', ''D'')))';
  END;
BEGIN
  audit_table('KA000HED');
  audit_table('KA900REP');
  audit_table('KA007PAR');
  audit_table('KA061GRP');
  audit_table('KA055HC0');
  audit_table('KG000SS0');
END;
/

CREATE SEQUENCE SQ_AUD START WITH 1 MINVALUE 1 NOCACHE;
