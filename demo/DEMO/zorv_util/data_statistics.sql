REM 200 stored readings of statistic definition 1, one every 20 minutes over
REM three days, so that the chart shows its day labels. Runs as ZORV_UTIL.

BEGIN
  FOR i IN 0 .. 199 LOOP
    INSERT INTO ZORV_STAT_REZ (STATNRX0, DATUM_X1, REZULTX1)
    VALUES (1, TRUNC(SYSDATE) - 3 + 8 / 24 + i * 20 / 1440,
            '999999#' || TO_CHAR(1000 + i * 13) || '#' || TO_CHAR(50000 + i * i) || '#' || CHR(13) || CHR(10));
  END LOOP;
  COMMIT;
END;
/
