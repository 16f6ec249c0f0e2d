REM PCKLOGPARAM: the application user of a database session. The programs
REM name it with INITPARAM after logon; the business triggers stamp USER_ZPL
REM with it and the parameter editors refuse to save without it.
REM Runs in the current business schema (installations call it unqualified).

CREATE OR REPLACE PACKAGE PCKLOGPARAM IS
  PROCEDURE INITPARAM(p_param VARCHAR2);
  -- NULL until INITPARAM named a user in this session.
  FUNCTION GETUSER RETURN VARCHAR2;
  -- 'D' when the parameter aiLargeRBAllowed of PR107PAR is TRUE, else 'N'.
  FUNCTION CANUSELARGERB RETURN VARCHAR2;
END PCKLOGPARAM;
/

CREATE OR REPLACE PACKAGE BODY PCKLOGPARAM IS
  g_user VARCHAR2(30);

  PROCEDURE INITPARAM(p_param VARCHAR2) IS
  BEGIN
    g_user := SUBSTR(TRIM(p_param), 1, 30);
  END INITPARAM;

  FUNCTION GETUSER RETURN VARCHAR2 IS
  BEGIN
    RETURN g_user;
  END GETUSER;

  FUNCTION CANUSELARGERB RETURN VARCHAR2 IS
    v_value PR107PAR.VAL1_107%TYPE;
  BEGIN
    SELECT MAX(VAL1_107) INTO v_value
      FROM PR107PAR
     WHERE ATTR_007 = 'aiLargeRBAllowed' AND STAT_107 = '1';
    IF UPPER(TRIM(v_value)) = 'TRUE' THEN
      RETURN 'D';
    END IF;
    RETURN 'N';
  END CANUSELARGERB;
END PCKLOGPARAM;
/
