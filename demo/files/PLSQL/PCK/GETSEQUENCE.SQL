CREATE OR REPLACE FUNCTION GETSEQUENCE(p_table VARCHAR2) RETURN NUMBER IS
  -- The next key of a business table, from the schema's sequence SQ_<table>.
  -- The transfer programs call it for every new row; a table without a
  -- sequence raises ORA-02289, which they report.
  v_table VARCHAR2(100) := UPPER(TRIM(p_table));
  v_next  NUMBER;
BEGIN
  -- The name becomes part of a statement: accept a plain table name only.
  IF v_table IS NULL OR LENGTH(v_table) > 27
     OR SUBSTR(v_table, 1, 1) NOT BETWEEN 'A' AND 'Z'
     OR TRANSLATE(v_table, 'x0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_$#', 'x') IS NOT NULL THEN
    RAISE_APPLICATION_ERROR(-20001, 'GETSEQUENCE: invalid table name "' || SUBSTR(p_table, 1, 60) || '"');
  END IF;
  EXECUTE IMMEDIATE 'SELECT SQ_' || v_table || '.NEXTVAL FROM DUAL' INTO v_next;
  RETURN v_next;
END GETSEQUENCE;
/
