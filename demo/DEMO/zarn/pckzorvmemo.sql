REM PCKZORVMEMO: searches of LONG texts, which a plain condition cannot do.
REM Runs as ZARN.

CREATE OR REPLACE PACKAGE PCKZORVMEMO IS
  -- The position of p_text (case-insensitive) in the text of view
  -- p_owner.p_view, 0 when it is absent or there is no such view.
  FUNCTION INSTRALLVIEWS(p_owner VARCHAR2, p_view VARCHAR2, p_text VARCHAR2) RETURN NUMBER;
END PCKZORVMEMO;
/

CREATE OR REPLACE PACKAGE BODY PCKZORVMEMO IS
  FUNCTION INSTRALLVIEWS(p_owner VARCHAR2, p_view VARCHAR2, p_text VARCHAR2) RETURN NUMBER IS
    v_text VARCHAR2(32767);
  BEGIN
    SELECT TEXT INTO v_text FROM ALL_VIEWS WHERE OWNER = p_owner AND VIEW_NAME = p_view;
    RETURN NVL(INSTR(UPPER(v_text), UPPER(p_text)), 0);
  EXCEPTION
    WHEN NO_DATA_FOUND THEN
      RETURN 0;
  END INSTRALLVIEWS;
END PCKZORVMEMO;
/
