REM POLJE: the n-th field of a "#"-separated message ("Z#LOCK1001#ANA#17#KUPEC#1234#").
REM The lock, alarm and audit servers of a business schema cut their pipe
REM messages with it. Runs in the current business schema.

CREATE OR REPLACE FUNCTION POLJE(p_text VARCHAR2, p_n INTEGER) RETURN VARCHAR2 IS
  v_start INTEGER := 1;
  v_end   INTEGER;
BEGIN
  IF p_text IS NULL OR p_n < 1 THEN
    RETURN NULL;
  END IF;
  FOR i IN 1 .. p_n - 1 LOOP
    v_end := INSTR(p_text, '#', v_start);
    IF v_end = 0 THEN
      RETURN NULL;
    END IF;
    v_start := v_end + 1;
  END LOOP;
  v_end := INSTR(p_text, '#', v_start);
  IF v_end = 0 THEN
    RETURN SUBSTR(p_text, v_start);
  END IF;
  RETURN SUBSTR(p_text, v_start, v_end - v_start);
END POLJE;
/
