REM USERS and TEMP, which a new database may already have. Runs as SYS.

DECLARE
  PROCEDURE ensure(p_tablespace VARCHAR2, p_ddl VARCHAR2) IS
    v_count NUMBER;
  BEGIN
    SELECT COUNT(*) INTO v_count FROM DBA_TABLESPACES WHERE TABLESPACE_NAME = p_tablespace;
    IF v_count = 0 THEN
      EXECUTE IMMEDIATE p_ddl;
    END IF;
  END ensure;
BEGIN
  ensure('USERS', 'CREATE TABLESPACE USERS DATAFILE ''users01.dbf'' SIZE 20M'
                  || ' AUTOEXTEND ON NEXT 10M MAXSIZE UNLIMITED');
  ensure('TEMP', 'CREATE TEMPORARY TABLESPACE TEMP TEMPFILE ''temp01.dbf'' SIZE 20M'
                 || ' AUTOEXTEND ON NEXT 10M MAXSIZE 500M');
END;
/
