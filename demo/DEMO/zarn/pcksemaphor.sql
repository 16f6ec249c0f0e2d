REM The record-locking service of the business application.
REM
REM An application connection sends its requests on pipe SEMAPHOR as one text
REM "<code>#<pipe>#<user>#<sid>#<type>#<value>#", where <pipe> is the
REM connection's own pipe (LOCK<conn> for semaphores, ALARM<conn> for alarms),
REM and reads the answer there. Codes: Z lock, O unlock, D unlock immediate,
REM F unlock all, S check, P show, K end of connection; AI alarm interest,
REM AB delete interest, AE/AD alarms on/off, AS show, AA notify.
REM PCKSEMAPHORSERVER.SERVER, the permanent job, holds the semaphores in
REM ZORVSEMAPHOR and the alarm interests in ZORV_ALM, logs every request
REM with its answer in ZORV_UTIL.ZORV_LOCK, and every cleaning period
REM (aiLockingCleaningPeriod) removes released semaphores, those of sessions
REM that are gone and those older than aiLockingPreserveLocks.
REM PCKSEMAPHOR serves the locking console. Runs as ZARN.

CREATE OR REPLACE PACKAGE PCKSEMAPHOR IS
  -- Drops released semaphores, so that the table lists only held ones.
  PROCEDURE SHOWALLSEMAPHOR;
  -- Drops repeated alarm interests of one pipe.
  PROCEDURE NOTIFYSHOW;
  -- Erases every semaphore and alarm interest of a connection (LOCK<conn>);
  -- p_retvred is 'OK', or why nothing was erased.
  PROCEDURE CLOSEALLCONN(p_conn IN VARCHAR2, p_retvred OUT VARCHAR2);
  -- Makes the running semaphore server return.
  PROCEDURE SHUTDOWNSEMAPHOR;
  -- Writes one lock-log row.
  PROCEDURE LOGREQUEST(p_message VARCHAR2, p_received DATE, p_response VARCHAR2);
END PCKSEMAPHOR;
/

CREATE OR REPLACE PACKAGE BODY PCKSEMAPHOR IS
  c_server_pipe CONSTANT VARCHAR2(8) := 'SEMAPHOR';

  PROCEDURE SHOWALLSEMAPHOR IS
  BEGIN
    DELETE FROM ZORVSEMAPHOR WHERE UUSERSEM IS NOT NULL;
    COMMIT;
  END SHOWALLSEMAPHOR;

  PROCEDURE NOTIFYSHOW IS
  BEGIN
    DELETE FROM ZORV_ALM a
     WHERE ROWID > (SELECT MIN(b.ROWID) FROM ZORV_ALM b
                     WHERE b.PIPENAME = a.PIPENAME
                       AND NVL(b.TIP__ALM, '-') = NVL(a.TIP__ALM, '-')
                       AND NVL(b.VRED_ALM, '-') = NVL(a.VRED_ALM, '-'));
    COMMIT;
  END NOTIFYSHOW;

  PROCEDURE LOGREQUEST(p_message VARCHAR2, p_received DATE, p_response VARCHAR2) IS
    v_sid NUMBER;
  BEGIN
    BEGIN
      v_sid := TO_NUMBER(TRIM(POLJE(p_message, 4)));
    EXCEPTION
      WHEN OTHERS THEN
        v_sid := NULL; -- a malformed request is logged all the same
    END;
    INSERT INTO ZORV_UTIL.ZORV_LOCK (LOCKDATE, LOCKMESS, LOCKRESP, LOCKRESPDATE, LOCKHASH, LOCKUSER,
                                     LOCKSEJA, LOCKCONN, LOCKSERI)
    VALUES (p_received, SUBSTR(p_message, 1, 400), SUBSTR(p_response, 1, 100), SYSDATE, NULL,
            SUBSTR(POLJE(p_message, 3), 1, 30), v_sid, SUBSTR(POLJE(p_message, 2), 1, 30), NULL);
  END LOGREQUEST;

  PROCEDURE CLOSEALLCONN(p_conn IN VARCHAR2, p_retvred OUT VARCHAR2) IS
    v_count NUMBER;
  BEGIN
    DELETE FROM ZORVSEMAPHOR WHERE CONN_SEM = p_conn;
    v_count := SQL%ROWCOUNT;
    DELETE FROM ZORV_ALM WHERE PIPENAME = 'ALARM' || SUBSTR(p_conn, 5);
    IF v_count = 0 THEN
      ROLLBACK;
      p_retvred := 'povezava ' || p_conn || ' nima zaklepanj';
      RETURN;
    END IF;
    LOGREQUEST('F#' || p_conn || '#' || USER || '#0###', SYSDATE, 'OK');
    COMMIT;
    p_retvred := 'OK';
  EXCEPTION
    WHEN OTHERS THEN
      ROLLBACK;
      p_retvred := SQLERRM;
  END CLOSEALLCONN;

  PROCEDURE SHUTDOWNSEMAPHOR IS
    v_status INTEGER;
  BEGIN
    DBMS_PIPE.PACK_MESSAGE('SHUTDOWN');
    v_status := DBMS_PIPE.SEND_MESSAGE(c_server_pipe, 5);
    IF v_status <> 0 THEN
      RAISE_APPLICATION_ERROR(-20006, 'Pipe ' || c_server_pipe || ': send status ' || v_status);
    END IF;
  END SHUTDOWNSEMAPHOR;
END PCKSEMAPHOR;
/

CREATE OR REPLACE PACKAGE PCKSEMAPHORSERVER IS
  PROCEDURE SERVER;
END PCKSEMAPHORSERVER;
/

CREATE OR REPLACE PACKAGE BODY PCKSEMAPHORSERVER IS
  c_pipe CONSTANT VARCHAR2(8) := 'SEMAPHOR';

  FUNCTION parameter_value(p_attr VARCHAR2, p_default VARCHAR2) RETURN VARCHAR2 IS
    v_value PR107PAR.VAL1_107%TYPE;
  BEGIN
    SELECT MAX(VAL1_107) INTO v_value FROM PR107PAR WHERE ATTR_007 = p_attr AND STAT_107 = '1';
    RETURN NVL(TRIM(v_value), p_default);
  END parameter_value;

  FUNCTION release_locks(p_conn VARCHAR2, p_user VARCHAR2, p_type VARCHAR2, p_value VARCHAR2) RETURN VARCHAR2 IS
  BEGIN
    -- A NULL connection releases the value whoever holds it.
    UPDATE ZORVSEMAPHOR
       SET UUSERSEM = p_user, UDATUSEM = SYSDATE
     WHERE UUSERSEM IS NULL AND (p_conn IS NULL OR CONN_SEM = p_conn)
       AND (p_type IS NULL OR TIP__SEM = p_type) AND (p_value IS NULL OR VRED_SEM = p_value);
    IF SQL%ROWCOUNT = 0 THEN
      RETURN 'NOTLOCKED';
    END IF;
    RETURN 'OK';
  END release_locks;

  FUNCTION semaphore(p_code VARCHAR2, p_conn VARCHAR2, p_user VARCHAR2, p_sid NUMBER,
                     p_type VARCHAR2, p_value VARCHAR2) RETURN VARCHAR2 IS
    v_holder ZORVSEMAPHOR.CONN_SEM%TYPE;
    v_holder_user ZORVSEMAPHOR.USER_SEM%TYPE;
    v_count NUMBER;
  BEGIN
    IF UPPER(parameter_value('LockEnabled', 'TRUE')) <> 'TRUE' THEN
      RETURN 'DISABLED';
    END IF;
    IF p_code IN ('Z', 'S') THEN
      SELECT MAX(CONN_SEM), MAX(USER_SEM) INTO v_holder, v_holder_user
        FROM ZORVSEMAPHOR
       WHERE UUSERSEM IS NULL AND TIP__SEM = p_type AND VRED_SEM = p_value AND CONN_SEM <> p_conn;
      IF v_holder IS NOT NULL THEN
        RETURN 'BUSY#' || v_holder || '#' || v_holder_user || '#';
      END IF;
      IF p_code = 'S' THEN
        RETURN 'FREE';
      END IF;
      SELECT COUNT(*) INTO v_count
        FROM ZORVSEMAPHOR
       WHERE UUSERSEM IS NULL AND TIP__SEM = p_type AND VRED_SEM = p_value AND CONN_SEM = p_conn;
      IF v_count = 0 THEN
        INSERT INTO ZORVSEMAPHOR (CONN_SEM, USER_SEM, SEJA_SEM, DATUMSEM, TIP__SEM, VRED_SEM)
        VALUES (p_conn, p_user, p_sid, SYSDATE, p_type, p_value);
      END IF;
      RETURN 'OK';
    ELSIF p_code = 'O' THEN
      RETURN release_locks(p_conn, p_user, p_type, p_value);
    ELSIF p_code = 'D' THEN
      RETURN release_locks(NULL, p_user, p_type, p_value);
    ELSIF p_code = 'F' THEN
      RETURN release_locks(p_conn, p_user, NULL, NULL);
    ELSIF p_code = 'P' THEN
      SELECT COUNT(*) INTO v_count FROM ZORVSEMAPHOR WHERE UUSERSEM IS NULL AND CONN_SEM = p_conn;
      RETURN 'OK#' || TO_CHAR(v_count) || '#';
    ELSIF p_code = 'K' THEN
      DELETE FROM ZORVSEMAPHOR WHERE CONN_SEM = p_conn;
      DELETE FROM ZORV_ALM WHERE PIPENAME = 'ALARM' || SUBSTR(p_conn, 5);
      RETURN 'OK';
    END IF;
    RETURN 'UNKNOWN';
  END semaphore;

  FUNCTION alarm(p_code VARCHAR2, p_pipe VARCHAR2, p_user VARCHAR2, p_type VARCHAR2,
                 p_value VARCHAR2) RETURN VARCHAR2 IS
    v_count  NUMBER := 0;
    v_status INTEGER;
  BEGIN
    IF p_code = 'AI' THEN
      INSERT INTO ZORV_ALM (PIPENAME, TIP__ALM, VRED_ALM) VALUES (p_pipe, p_type, p_value);
      RETURN 'OK';
    ELSIF p_code = 'AB' THEN
      DELETE FROM ZORV_ALM
       WHERE PIPENAME = p_pipe AND (p_type IS NULL OR TIP__ALM = p_type)
         AND (p_value IS NULL OR VRED_ALM = p_value);
      RETURN 'OK';
    ELSIF p_code IN ('AE', 'AD') THEN
      RETURN 'OK';
    ELSIF p_code = 'AS' THEN
      SELECT COUNT(*) INTO v_count FROM ZORV_ALM WHERE PIPENAME = p_pipe;
      RETURN 'OK#' || TO_CHAR(v_count) || '#';
    ELSIF p_code = 'AA' THEN
      IF UPPER(parameter_value('AlarmEnabled', 'FALSE')) <> 'TRUE' THEN
        RETURN 'DISABLED';
      END IF;
      FOR a IN (SELECT DISTINCT PIPENAME FROM ZORV_ALM
                 WHERE TIP__ALM = p_type AND VRED_ALM = p_value AND PIPENAME <> p_pipe) LOOP
        DBMS_PIPE.PACK_MESSAGE('AA#' || p_type || '#' || p_value || '#' || p_user || '#');
        v_status := DBMS_PIPE.SEND_MESSAGE(a.PIPENAME, 0);
        IF v_status = 0 THEN
          v_count := v_count + 1;
        END IF;
      END LOOP;
      RETURN 'OK#' || TO_CHAR(v_count) || '#';
    END IF;
    RETURN 'UNKNOWN';
  END alarm;

  FUNCTION answer(p_message VARCHAR2) RETURN VARCHAR2 IS
    v_code VARCHAR2(10) := POLJE(p_message, 1);
    v_sid  NUMBER;
  BEGIN
    IF SUBSTR(v_code, 1, 1) = 'A' THEN
      RETURN alarm(v_code, POLJE(p_message, 2), POLJE(p_message, 3), POLJE(p_message, 5),
                   POLJE(p_message, 6));
    END IF;
    v_sid := TO_NUMBER(TRIM(POLJE(p_message, 4)));
    RETURN semaphore(v_code, POLJE(p_message, 2), POLJE(p_message, 3), v_sid, POLJE(p_message, 5),
                     POLJE(p_message, 6));
  END answer;

  PROCEDURE clean_up IS
    v_preserve NUMBER := TO_NUMBER(parameter_value('aiLockingPreserveLocks', '1440'));
  BEGIN
    DELETE FROM ZORVSEMAPHOR
     WHERE UUSERSEM IS NOT NULL
        OR DATUMSEM < SYSDATE - v_preserve / 1440
        OR SEJA_SEM NOT IN (SELECT SID FROM V$SESSION);
    COMMIT;
  END clean_up;

  PROCEDURE SERVER IS
    v_status   INTEGER;
    v_message  VARCHAR2(400);
    v_response VARCHAR2(100);
    v_received DATE;
    v_cleaned  DATE := SYSDATE;
  BEGIN
    LOOP
      v_status := DBMS_PIPE.RECEIVE_MESSAGE(c_pipe, 60);
      IF v_status = 0 THEN
        DBMS_PIPE.UNPACK_MESSAGE(v_message);
        EXIT WHEN v_message = 'SHUTDOWN';
        v_received := SYSDATE;
        BEGIN
          v_response := answer(v_message);
        EXCEPTION
          WHEN OTHERS THEN
            ROLLBACK;
            v_response := SUBSTR('ERROR#' || SQLERRM, 1, 100);
        END;
        PCKSEMAPHOR.LOGREQUEST(v_message, v_received, v_response);
        COMMIT;
        -- The requester may be gone; the answer waits for nobody.
        DBMS_PIPE.PACK_MESSAGE(v_response);
        v_status := DBMS_PIPE.SEND_MESSAGE(POLJE(v_message, 2), 0);
      ELSIF v_status <> 1 THEN
        RAISE_APPLICATION_ERROR(-20007, 'Pipe ' || c_pipe || ': receive status ' || v_status);
      END IF;
      IF SYSDATE - v_cleaned >= TO_NUMBER(parameter_value('aiLockingCleaningPeriod', '60')) / 1440 THEN
        clean_up;
        v_cleaned := SYSDATE;
      END IF;
    END LOOP;
  END SERVER;
END PCKSEMAPHORSERVER;
/
