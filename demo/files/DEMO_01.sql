-- DEMO_01: the demo's deployment. A directive declares the owner, a drop that fails
-- is tolerated (the index is not there yet), a PL/SQL block fills the new table.
#DECLARE VAR_OWN ZARN
/
DROP INDEX :VAR_OWN:.KA998DEM_I
/
CREATE TABLE :VAR_OWN:.KA998DEM (
  SIFRA998 NUMBER(10),
  OPIS_998 VARCHAR2(100)
)
/
CREATE INDEX :VAR_OWN:.KA998DEM_I ON :VAR_OWN:.KA998DEM (SIFRA998)
/
BEGIN
  FOR i IN 1 .. 3 LOOP
    INSERT INTO :VAR_OWN:.KA998DEM (SIFRA998, OPIS_998) VALUES (i, 'Vrstica ' || i);
  END LOOP;
END;
/
COMMIT
/
