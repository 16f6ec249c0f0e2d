CREATE OR REPLACE PROCEDURE PRC_BROKEN IS
  -- Stays INVALID, with its error in ALL_ERRORS: KA000HED has no column
  -- NAZIV_000. The invalid-object lists and the recompile tools show it.
  v_count NUMBER;
BEGIN
  SELECT COUNT(NAZIV_000) INTO v_count FROM KA000HED;
END PRC_BROKEN;
/
