REM ACTIVATELARGERB: switches a rollback segment ONLINE or OFFLINE for the
REM big loads of the workbench and the refresh program. Errors reach the
REM caller. Runs as ZORV_UTIL, which holds ALTER ROLLBACK SEGMENT itself.

CREATE OR REPLACE PROCEDURE ACTIVATELARGERB(p_segment VARCHAR2, p_action VARCHAR2) IS
  v_segment VARCHAR2(100) := UPPER(TRIM(p_segment));
  v_action  VARCHAR2(100) := UPPER(TRIM(p_action));
BEGIN
  -- Both become part of a statement: accept a plain name and the two words only.
  IF v_segment IS NULL OR LENGTH(v_segment) > 30
     OR SUBSTR(v_segment, 1, 1) NOT BETWEEN 'A' AND 'Z'
     OR TRANSLATE(v_segment, 'x0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_$#', 'x') IS NOT NULL THEN
    RAISE_APPLICATION_ERROR(-20011, 'ACTIVATELARGERB: invalid rollback segment name "'
                                    || SUBSTR(p_segment, 1, 60) || '"');
  END IF;
  IF v_action IS NULL OR v_action NOT IN ('ONLINE', 'OFFLINE') THEN
    RAISE_APPLICATION_ERROR(-20012, 'ACTIVATELARGERB: the action is ONLINE or OFFLINE, not "'
                                    || SUBSTR(p_action, 1, 60) || '"');
  END IF;
  EXECUTE IMMEDIATE 'ALTER ROLLBACK SEGMENT "' || v_segment || '" ' || v_action;
END ACTIVATELARGERB;
/
