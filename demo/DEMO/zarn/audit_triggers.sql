REM The audit triggers AUDIT_<table> of ZARN: after every change of a row they
REM write its key and description through PCKAUDITKLIENT into the table's
REM audit table. Some are disabled, as the auditing console may leave them.
REM KA011NHC has a trigger but no audit table. Runs as ZARN.

DECLARE
  PROCEDURE audit_trigger(p_table VARCHAR2, p_key VARCHAR2, p_text VARCHAR2, p_enabled BOOLEAN) IS
    c_nl CONSTANT VARCHAR2(1) := CHR(10);
    v_call VARCHAR2(100) := '    PCKAUDITKLIENT.ZAPISI(''' || p_table || ''', ';
  BEGIN
    EXECUTE IMMEDIATE
      'CREATE OR REPLACE TRIGGER AUDIT_' || p_table || c_nl ||
      'AFTER INSERT OR UPDATE OR DELETE ON ' || p_table || c_nl ||
      'FOR EACH ROW' || c_nl ||
      'BEGIN' || c_nl ||
      '  IF INSERTING THEN' || c_nl ||
      v_call || '''I'', :NEW.' || p_key || ', NULL, :NEW.' || p_text || ');' || c_nl ||
      '  ELSIF UPDATING THEN' || c_nl ||
      v_call || '''U'', :NEW.' || p_key || ', :OLD.' || p_text || ', :NEW.' || p_text || ');' || c_nl ||
      '  ELSE' || c_nl ||
      v_call || '''D'', :OLD.' || p_key || ', :OLD.' || p_text || ', NULL);' || c_nl ||
      '  END IF;' || c_nl ||
      'END;';
    IF NOT p_enabled THEN
      EXECUTE IMMEDIATE 'ALTER TRIGGER AUDIT_' || p_table || ' DISABLE';
    END IF;
  END audit_trigger;
BEGIN
  audit_trigger('KA000HED', 'SIFRA000', 'DESC_000', TRUE);
  audit_trigger('KA900REP', 'SIFRA900', 'DESC_900', FALSE);
  audit_trigger('KA007PAR', 'SIFRA007', 'ATTR_007', TRUE);
  audit_trigger('KA061GRP', 'SIFRA061', 'DESC_061', TRUE);
  audit_trigger('KA055HC0', 'SIFRA055', 'DESC_055', FALSE);
  audit_trigger('KA011NHC', 'SIFRA011', 'OPIS_011', TRUE);
END;
/
