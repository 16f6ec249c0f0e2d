REM The monitor's server objects (ZORV_STAT, ZORV_STAT_REZ, ZORV_SYS, SHOWLOCK,
REM ZORV_PERFORM, ZORV_MON) come from its own install script, run here as the
REM install window runs it. That script first drops what an earlier install
REM left; the placeholders below give it those objects, so that the demo runs
REM it as a reinstall, without a failing statement. Runs as ZORV_UTIL.

CREATE TABLE ZORV_STAT (STATNRX0 NUMBER);
CREATE TABLE ZORV_STAT_REZ (STATNRX0 NUMBER);
CREATE PUBLIC SYNONYM ZORV_STAT_REZ FOR ZORV_UTIL.ZORV_STAT_REZ;

CREATE PACKAGE ZORV_MON IS
END ZORV_MON;
/

CREATE FUNCTION ZORV_PERFORM RETURN VARCHAR2 IS
BEGIN
  RETURN NULL;
END ZORV_PERFORM;
/

CREATE FUNCTION SHOWLOCK RETURN VARCHAR2 IS
BEGIN
  RETURN NULL;
END SHOWLOCK;
/

CREATE PACKAGE ZORV_SYS IS
END ZORV_SYS;
/

@@../../files/ZRVEXE33.SQL
