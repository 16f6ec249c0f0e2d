REM GETMEMOFILTEXS: 'T' when the statement text (a LONG) of a ZORV_EXS row
REM holds the filter, else 'F'. The match ignores case and "%" stands for
REM any text, so "create%zarn" finds CREATE TABLE ZARN.X. An empty filter
REM passes every row. Runs as ZORV_UTIL.

CREATE OR REPLACE FUNCTION GETMEMOFILTEXS(p_rowid ROWID, p_filter VARCHAR2) RETURN VARCHAR2 IS
  v_text   VARCHAR2(32767);
  v_filter VARCHAR2(4000) := UPPER(p_filter);
  v_piece  VARCHAR2(4000);
  v_from   INTEGER := 1;
  v_found  INTEGER;
  v_end    INTEGER;
BEGIN
  IF v_filter IS NULL THEN
    RETURN 'T';
  END IF;
  BEGIN
    SELECT SCRIPT_CONT INTO v_text FROM ZORV_EXS WHERE ROWID = p_rowid;
  EXCEPTION
    WHEN NO_DATA_FOUND THEN
      RETURN 'F';
  END;
  v_text := UPPER(v_text);
  -- Find the pieces between the "%" in order, each after the one before.
  LOOP
    v_end := INSTR(v_filter, '%');
    IF v_end = 0 THEN
      v_piece := v_filter;
      v_filter := NULL;
    ELSE
      v_piece := SUBSTR(v_filter, 1, v_end - 1);
      v_filter := SUBSTR(v_filter, v_end + 1);
    END IF;
    IF v_piece IS NOT NULL THEN
      v_found := INSTR(v_text, v_piece, v_from);
      IF v_found = 0 THEN
        RETURN 'F';
      END IF;
      v_from := v_found + LENGTH(v_piece);
    END IF;
    EXIT WHEN v_filter IS NULL;
  END LOOP;
  RETURN 'T';
END GETMEMOFILTEXS;
/
