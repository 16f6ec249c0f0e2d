REM Oracle's standard roles, which a new database may already have, and the
REM demo passwords of SYS and SYSTEM. Runs as SYS.

DECLARE
  PROCEDURE ensure_role(p_role VARCHAR2) IS
    v_count NUMBER;
  BEGIN
    SELECT COUNT(*) INTO v_count FROM DBA_ROLES WHERE ROLE = p_role;
    IF v_count = 0 THEN
      EXECUTE IMMEDIATE 'CREATE ROLE ' || p_role;
    END IF;
  END ensure_role;
BEGIN
  ensure_role('CONNECT');
  ensure_role('RESOURCE');
  ensure_role('DBA');
  ensure_role('EXP_FULL_DATABASE');
  ensure_role('IMP_FULL_DATABASE');
  ensure_role('SNMPAGENT');
END;
/

ALTER USER SYS IDENTIFIED BY sys;
ALTER USER SYSTEM IDENTIFIED BY system;
