REM The parameters of a hosted installation. Its audit server listens on the
REM pipe named after the installation's schema (VUDO<n>). Runs as VUDO<n>.

DECLARE
  PROCEDURE param(p_attr VARCHAR2, p_class VARCHAR2, p_value VARCHAR2) IS
    v_def NUMBER;
  BEGIN
    SELECT SQ_KA007PAR.NEXTVAL INTO v_def FROM DUAL;
    INSERT INTO KA007PAR (SIFRA007, ATTR_007, APP__007, CLASS007, DESC_007, DEPEN007, STAT_007, DATUMZPL, USER_ZPL)
    VALUES (v_def, p_attr, 'ZRN', p_class, p_attr, '0000', '1', SYSDATE - 50, USER);
    INSERT INTO PR107PAR (SIFRA107, SIFRA007, APP__007, CLASS007, ATTR_007, DEPEN107, SIFRAX31, TIP__X31,
                          VAL1_107, STAT_107, DATUMZPL, USER_ZPL)
    VALUES (SQ_PR107PAR.NEXTVAL, v_def, 'ZRN', p_class, p_attr, '0000', 0, 'TEXT', p_value, '1',
            SYSDATE - 50, USER);
  END param;
BEGIN
  param('aiOrganizationBPI', 'ORG', 'HOST' || SUBSTR(USER, 5));
  param('aiOrganization', 'ORG', 'Gostovana instalacija ' || SUBSTR(USER, 5));
  param('Auditing', 'AUDIT', 'TRUE');
  param('aiAuditPipe', 'AUDIT', USER);
  param('aiLargeRBAllowed', 'SYS', 'FALSE');
  COMMIT;
END;
/
