REM A private pipe whose owner is dropped afterwards, so that the pipe hangs:
REM its owner id matches no user any more. Runs as HANGER.

DECLARE
  v_status INTEGER;
BEGIN
  v_status := DBMS_PIPE.CREATE_PIPE('LOCK9999', 8192, TRUE);
  DBMS_PIPE.PACK_MESSAGE('Z#LOCK9999#HANGER#9999#KUPEC#99999#');
  v_status := DBMS_PIPE.SEND_MESSAGE('LOCK9999', 0);
END;
/
