REM The database pipes of the business application, as they stand while it
REM runs: the refresh and cube progress pipes, the server pipes, the pipes of
REM two application connections with unread answers, and the audit pipe of
REM installation 1. Runs as ZARN.

DECLARE
  PROCEDURE make_pipe(p_name VARCHAR2, p_message VARCHAR2) IS
    v_status INTEGER;
  BEGIN
    v_status := DBMS_PIPE.CREATE_PIPE(p_name, 8192, FALSE);
    IF v_status <> 0 THEN
      RAISE_APPLICATION_ERROR(-20021, 'Pipe ' || p_name || ': create status ' || v_status);
    END IF;
    IF p_message IS NOT NULL THEN
      DBMS_PIPE.PACK_MESSAGE(p_message);
      v_status := DBMS_PIPE.SEND_MESSAGE(p_name, 0);
    END IF;
  END make_pipe;
BEGIN
  make_pipe('REFRESH', NULL);
  make_pipe('ZORV_KOCKA_MESS', NULL);
  make_pipe('SEMAPHOR', NULL);
  make_pipe('AUDIT', NULL);
  make_pipe('LOCK1001', 'OK');
  make_pipe('ALARM1001', 'AA#KUPEC#10037#MARKO#');
  make_pipe('LOCK1002', 'BUSY#LOCK1001#ANA#');
  make_pipe('ALARM1002', NULL);
  make_pipe('VUDO1', NULL);
END;
/
