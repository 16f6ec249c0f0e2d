REM Business parameters of ZARN: definitions (KA007PAR), current values
REM (PR107PAR, all with STAT_107 = '1') and extensions (PR207EXT).
REM LogDirPath names the server folder of the application's log, one of the
REM instance's UTL_FILE folders. Runs as ZARN.

DECLARE
  v_def    NUMBER;
  v_value  NUMBER;

  FUNCTION definition(p_attr VARCHAR2, p_class VARCHAR2, p_app VARCHAR2, p_desc VARCHAR2) RETURN NUMBER IS
    v_sifra NUMBER;
  BEGIN
    SELECT SQ_KA007PAR.NEXTVAL INTO v_sifra FROM DUAL;
    INSERT INTO KA007PAR (SIFRA007, ATTR_007, APP__007, CLASS007, DESC_007, DEPEN007, STAT_007, DATUMZPL, USER_ZPL)
    VALUES (v_sifra, p_attr, p_app, p_class, p_desc, '0000', '1', SYSDATE - 90, 'ZARN');
    RETURN v_sifra;
  END definition;

  FUNCTION put(p_def NUMBER, p_attr VARCHAR2, p_class VARCHAR2, p_app VARCHAR2,
               p_user VARCHAR2, p_value VARCHAR2) RETURN NUMBER IS
    v_sifra NUMBER;
  BEGIN
    SELECT SQ_PR107PAR.NEXTVAL INTO v_sifra FROM DUAL;
    INSERT INTO PR107PAR (SIFRA107, SIFRA007, APP__007, CLASS007, ATTR_007, DEPEN107, WKSID107,
                          SIFRAX31, USERDEF1, TIP__X31, VAL1_107, STAT_107, DATUMZPL, USER_ZPL)
    VALUES (v_sifra, p_def, p_app, p_class, p_attr, '0000', NULL, 0, p_user, 'TEXT', p_value, '1',
            SYSDATE - 60, 'ZARN');
    RETURN v_sifra;
  END put;

  PROCEDURE param(p_attr VARCHAR2, p_class VARCHAR2, p_desc VARCHAR2, p_value VARCHAR2) IS
  BEGIN
    v_value := put(definition(p_attr, p_class, 'ZRN', p_desc), p_attr, p_class, 'ZRN', NULL, p_value);
  END param;

  PROCEDURE extend(p_sifra107 NUMBER, p_text VARCHAR2) IS
  BEGIN
    INSERT INTO PR207EXT (SIFRA207, SIFRA107, VAL1_207, STAT_207, DATUMZPL, USER_ZPL)
    VALUES (SQ_PR207EXT.NEXTVAL, p_sifra107, p_text, '1', SYSDATE - 60, 'ZARN');
  END extend;
BEGIN
  param('aiOrganizationBPI', 'ORG', 'Organisation code of result files', 'DEMO01');
  extend(v_value, 'Used in the names of the DF, SI and QU result files');
  param('aiOrganization', 'ORG', 'Organisation', 'Zavod Demo d.o.o.');
  extend(v_value, 'Zavod Demo, družba za informacijske storitve d.o.o.');
  param('aiAddress', 'ORG', 'Address', 'Trubarjeva cesta 12');
  param('aiCity', 'ORG', 'City', '1000 Ljubljana');
  param('aiPhone', 'ORG', 'Phone', '01 234 56 78');

  v_def := definition('aiLockingMode', 'LOCK', 'ZRN', 'Locking mode per application and user');
  v_value := put(v_def, 'aiLockingMode', 'LOCK', 'ZRN', 'ADMIN', 'LockingModeNew');
  extend(v_value, 'Guid locking was tried in 2025 and turned back');
  v_value := put(v_def, 'aiLockingMode', 'LOCK', 'ZRN', 'USER1', 'LockingModeNone');
  v_value := put(v_def, 'aiLockingMode', 'LOCK', 'KAS', 'ADMIN', 'LockingModeGuid');
  v_value := put(v_def, 'aiLockingMode', 'LOCK', 'KAS', 'USER2', 'LockingModeNew');

  param('LockEnabled', 'LOCK', 'Semaphores enabled', 'TRUE');
  param('AlarmEnabled', 'LOCK', 'Alarms enabled', 'FALSE');
  param('aiLockingDurationTime', 'LOCK', 'Lock duration in minutes', '30');
  param('aiLockingCleaningPeriod', 'LOCK', 'Cleaning period of dead sessions in minutes', '60');
  param('aiLockingPreserveLocks', 'LOCK', 'Minutes locks of live sessions are kept', '1440');
  param('Auditing', 'AUDIT', 'Auditing of business tables', 'TRUE');
  param('aiAuditPipe', 'AUDIT', 'Pipe of the audit server', 'AUDIT');
  param('LogDirPath', 'LOG', 'Server folder of the application log', 'D:\ZORVANT\LOG');
  param('aiLargeRBAllowed', 'SYS', 'Loads may switch on the large rollback segment', 'TRUE');
  COMMIT;
END;
/
