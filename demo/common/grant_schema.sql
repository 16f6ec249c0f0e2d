REM Grants the current schema's tables, views and program units to the role
REM of its users: ZARN and VUZODI to WMX, the substitutes VUDO<n> and FKVB<n>
REM of a hosted installation to its group role GKVB<n>. Tables and views get
REM ALL, program units EXECUTE. The rights table ZSEC_USERS gets SELECT only:
REM the application's users read their row and never write it, so none can
REM raise its own rights. The semaphore server is for its job only, and
REM DODELIPRAVICE runs statements with the owner's rights: neither is granted.

DECLARE
  v_role VARCHAR2(30) := 'WMX';
BEGIN
  IF USER LIKE 'VUDO%' OR USER LIKE 'FKVB%' THEN
    v_role := 'GKVB' || SUBSTR(USER, 5);
  END IF;
  FOR o IN (SELECT OBJECT_NAME, OBJECT_TYPE FROM USER_OBJECTS
             WHERE OBJECT_TYPE IN ('TABLE', 'VIEW', 'PACKAGE', 'PROCEDURE', 'FUNCTION')
               AND OBJECT_NAME NOT IN ('PCKSEMAPHORSERVER', 'DODELIPRAVICE')
               AND STATUS = 'VALID'
             ORDER BY OBJECT_TYPE, OBJECT_NAME) LOOP
    IF o.OBJECT_NAME = 'ZSEC_USERS' THEN
      EXECUTE IMMEDIATE 'GRANT SELECT ON "' || o.OBJECT_NAME || '" TO ' || v_role;
    ELSIF o.OBJECT_TYPE IN ('TABLE', 'VIEW') THEN
      EXECUTE IMMEDIATE 'GRANT ALL ON "' || o.OBJECT_NAME || '" TO ' || v_role;
    ELSE
      EXECUTE IMMEDIATE 'GRANT EXECUTE ON "' || o.OBJECT_NAME || '" TO ' || v_role;
    END IF;
  END LOOP;
END;
/
