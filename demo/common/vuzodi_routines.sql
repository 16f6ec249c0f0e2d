REM Routines of the invoicing schema VUZODI and of its substitutes FKVB<n>.
REM KOLICINADOK carries the version marker that the version check reads.

CREATE OR REPLACE FUNCTION KOLICINADOK(p_sifra100 NUMBER) RETURN NUMBER IS
  ZORV_VERSION CONSTANT VARCHAR2(6) := 'V01.07';
  v_sum NUMBER;
BEGIN
  SELECT NVL(SUM(KOLIC101), 0) INTO v_sum FROM VU101POS WHERE SIFRA100 = p_sifra100;
  RETURN v_sum;
END KOLICINADOK;
/
