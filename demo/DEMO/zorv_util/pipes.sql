REM SENDTOPIPE and READPIPE: one text message on a database pipe, for the
REM refresh block and the refresh window (reached unqualified through their
REM public synonyms). Runs as ZORV_UTIL. Both run with the caller's rights:
REM the refresh block creates its pipe private to the user who runs it, and
REM only that user's calls may use it.

CREATE OR REPLACE PROCEDURE SENDTOPIPE(p_pipe VARCHAR2, p_text VARCHAR2) AUTHID CURRENT_USER IS
  v_status INTEGER;
BEGIN
  DBMS_PIPE.PACK_MESSAGE(p_text);
  v_status := DBMS_PIPE.SEND_MESSAGE(p_pipe);
  IF v_status <> 0 THEN
    RAISE_APPLICATION_ERROR(-20013, 'SENDTOPIPE ' || p_pipe || ': send status ' || v_status);
  END IF;
END SENDTOPIPE;
/

REM p_text is NULL when no message came within p_wait seconds, and for a
REM message without items (the refresh block's first one).
CREATE OR REPLACE PROCEDURE READPIPE(p_pipe VARCHAR2, p_wait NUMBER, p_text OUT VARCHAR2) AUTHID CURRENT_USER IS
BEGIN
  p_text := NULL;
  IF DBMS_PIPE.RECEIVE_MESSAGE(p_pipe, p_wait) = 0 AND DBMS_PIPE.NEXT_ITEM_TYPE <> 0 THEN
    DBMS_PIPE.UNPACK_MESSAGE(p_text);
  END IF;
END READPIPE;
/
