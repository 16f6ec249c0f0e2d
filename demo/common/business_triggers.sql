REM The business triggers: before every insert and update they stamp the row
REM with the change date and the application user of the session. The
REM transfer programs switch them off around imports that keep the file's
REM stamps. A trigger is created for each table of the list that the current
REM schema has (ZARN has them all, an installation only the PARAM family).
REM BTPR107PAR carries the version marker that the version check reads.

DECLARE
  v_count NUMBER;

  PROCEDURE business_trigger(p_trigger VARCHAR2, p_table VARCHAR2, p_version VARCHAR2) IS
    c_nl CONSTANT VARCHAR2(1) := CHR(10);
    v_declare VARCHAR2(200);
  BEGIN
    SELECT COUNT(*) INTO v_count FROM USER_TABLES WHERE TABLE_NAME = p_table;
    IF v_count = 0 THEN
      RETURN;
    END IF;
    IF p_version IS NOT NULL THEN
      v_declare := 'DECLARE' || c_nl || '  ZORV_VERSION CONSTANT VARCHAR2(6) := ''' || p_version || ''';' || c_nl;
    END IF;
    EXECUTE IMMEDIATE
      'CREATE OR REPLACE TRIGGER ' || p_trigger || c_nl ||
      'BEFORE INSERT OR UPDATE ON ' || p_table || c_nl ||
      'FOR EACH ROW' || c_nl ||
      v_declare ||
      'BEGIN' || c_nl ||
      '  :NEW.DATUMZPL := SYSDATE;' || c_nl ||
      '  :NEW.USER_ZPL := NVL(PCKLOGPARAM.GETUSER, USER);' || c_nl ||
      'END;';
  END business_trigger;
BEGIN
  business_trigger('BTKA007PAR', 'KA007PAR', NULL);
  business_trigger('BTPR107PAR', 'PR107PAR', 'V03.02');
  business_trigger('BTPR207EXT', 'PR207EXT', NULL);
  business_trigger('BTKA061GRP', 'KA061GRP', NULL);
  business_trigger('BTKA060AK0', 'KA060AK0', NULL);
  business_trigger('BTPO061SPG', 'PO061SPG', NULL);
  business_trigger('BTKA055HC0', 'KA055HC0', NULL);
  business_trigger('BTPO065HC0', 'PO065HC0', NULL);
  business_trigger('BT055SHC', 'PO055SHC', NULL);
  business_trigger('BTKA062NHC', 'KA062NHC', NULL);
  business_trigger('BTKA055LAB', 'KA055LAB', NULL);
  business_trigger('BTKA062NHH', 'KA062NHH', NULL);
END;
/
