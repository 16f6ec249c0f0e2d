REM PRC_BROKEN (the PL/SQL project's file PLSQL/PCK/PRC_BROKEN.SQL) stays
REM INVALID by design, with its error in ALL_ERRORS. It is created through
REM dynamic SQL, which reports no compilation warning, so that the seed itself
REM has no failing statement; the server's "success with compilation error"
REM (ORA-24344) is taken as the expected outcome.
BEGIN
  EXECUTE IMMEDIATE 'CREATE OR REPLACE PROCEDURE PRC_BROKEN IS
  -- Stays INVALID, with its error in ALL_ERRORS: KA000HED has no column
  -- NAZIV_000. The invalid-object lists and the recompile tools show it.
  v_count NUMBER;
BEGIN
  SELECT COUNT(NAZIV_000) INTO v_count FROM KA000HED;
END PRC_BROKEN;';
EXCEPTION
  WHEN OTHERS THEN
    IF SQLCODE != -24344 THEN
      RAISE;
    END IF;
END;
/
