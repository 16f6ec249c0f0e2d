REM PCKZORVLOG: the login log of the business application (ZSEC_LOG) and the
REM validity check of the logon query of the administration programs.
REM Runs in the current business schema.

CREATE OR REPLACE PACKAGE PCKZORVLOG IS
  -- 'T' when an enabled user of ZSEC_USERS carries this logging-parameter
  -- code, else 'F'. The logon query selects it for every rights row.
  FUNCTION USERISVALID(p_userdef1 VARCHAR2) RETURN VARCHAR2;

  -- The log rows for the login activity window, grouped consecutively by
  -- p_ord ('UPORABNIK', 'POSTAJA', 'DATUMOD', 'DATUMDO', 'MODUL').
  -- p_terminate: 'X', 'K', 'O' or 'P' rows of that end status since
  -- p_datefrom ('DD.MM.YYYY'), or of every other status when p_noteq is 'D';
  -- 'A' all rows since p_datefrom; '?' the last row of each user who has not
  -- logged on since p_datefrom. p_userzpl, p_postaja and p_modul are LIKE
  -- patterns, or 'ALL'.
  PROCEDURE GETTERMINATE(p_terminate VARCHAR2, p_datefrom VARCHAR2, p_userzpl VARCHAR2,
                         p_postaja VARCHAR2, p_modul VARCHAR2, p_noteq VARCHAR2,
                         p_ord VARCHAR2, p_curs OUT SYS_REFCURSOR);

  -- Ends log row p_stevec with status p_status; 'OK', or 'NOK' when there is
  -- no such row. Leaves the commit to the caller.
  FUNCTION LOGOUT(p_stevec NUMBER, p_status VARCHAR2) RETURN VARCHAR2;
END PCKZORVLOG;
/

CREATE OR REPLACE PACKAGE BODY PCKZORVLOG IS

  FUNCTION USERISVALID(p_userdef1 VARCHAR2) RETURN VARCHAR2 IS
    v_count NUMBER;
  BEGIN
    SELECT COUNT(*) INTO v_count
      FROM ZSEC_USERS
     WHERE USERDEF1 = p_userdef1 AND NVL(USERENAB, 1) = 1;
    IF v_count > 0 THEN
      RETURN 'T';
    END IF;
    RETURN 'F';
  END USERISVALID;

  PROCEDURE GETTERMINATE(p_terminate VARCHAR2, p_datefrom VARCHAR2, p_userzpl VARCHAR2,
                         p_postaja VARCHAR2, p_modul VARCHAR2, p_noteq VARCHAR2,
                         p_ord VARCHAR2, p_curs OUT SYS_REFCURSOR) IS
    v_from   DATE := NVL(TO_DATE(p_datefrom, 'DD.MM.YYYY'), TO_DATE('01.01.1900', 'DD.MM.YYYY'));
    v_status VARCHAR2(1) := NVL(UPPER(p_terminate), 'A');
    v_noteq  VARCHAR2(1) := NVL(UPPER(p_noteq), 'N');
    v_user   VARCHAR2(100) := NVL(p_userzpl, 'ALL');
    v_post   VARCHAR2(100) := NVL(p_postaja, 'ALL');
    v_modul  VARCHAR2(100) := NVL(p_modul, 'ALL');
    v_ord    VARCHAR2(20) := NVL(UPPER(p_ord), 'UPORABNIK');
  BEGIN
    OPEN p_curs FOR
      SELECT l.LOG_ZPLUSER, l.LOG_OSUSER, l.LOG_STATION, l.LOG_DATEFROM, l.LOG_DATETO,
             l.LOG_TERMINATE, l.LOG_MODULE, l.LOG_VERSION, l.LOG_TIME, l.LOG_LOGINFROM,
             l.LOG_BLOCK_GETS, l.LOG_BLOCK_CHANGES, l.LOG_CONSISTENT_GETS,
             l.LOG_CONSISTENT_CHANGES, l.LOG_PHYSICAL_READS, l.LOG_CONN, l.LOG_COUNTER
        FROM ZSEC_LOG l
       WHERE (v_user = 'ALL' OR l.LOG_ZPLUSER LIKE v_user)
         AND (v_post = 'ALL' OR l.LOG_STATION LIKE v_post)
         AND (v_modul = 'ALL' OR l.LOG_MODULE LIKE v_modul)
         AND ((v_status = '?'
               AND l.LOG_DATEFROM < v_from
               AND l.LOG_DATEFROM = (SELECT MAX(m.LOG_DATEFROM)
                                       FROM ZSEC_LOG m
                                      WHERE m.LOG_ZPLUSER = l.LOG_ZPLUSER))
              OR (v_status <> '?'
                  AND l.LOG_DATEFROM >= v_from
                  AND (v_status = 'A'
                       OR (v_noteq = 'D' AND l.LOG_TERMINATE <> v_status)
                       OR (v_noteq <> 'D' AND l.LOG_TERMINATE = v_status))))
       ORDER BY DECODE(v_ord, 'POSTAJA', l.LOG_STATION, 'MODUL', l.LOG_MODULE,
                       'DATUMOD', NULL, 'DATUMDO', NULL, l.LOG_ZPLUSER),
                DECODE(v_ord, 'DATUMDO', l.LOG_DATETO, l.LOG_DATEFROM),
                l.LOG_COUNTER;
  END GETTERMINATE;

  FUNCTION LOGOUT(p_stevec NUMBER, p_status VARCHAR2) RETURN VARCHAR2 IS
  BEGIN
    UPDATE ZSEC_LOG
       SET LOG_TERMINATE = p_status,
           LOG_DATETO = NVL(LOG_DATETO, SYSDATE),
           LOG_TIME = NVL(LOG_TIME, ROUND((NVL(LOG_DATETO, SYSDATE) - LOG_DATEFROM) * 1440))
     WHERE LOG_COUNTER = p_stevec;
    IF SQL%ROWCOUNT = 0 THEN
      RETURN 'NOK';
    END IF;
    RETURN 'OK';
  END LOGOUT;

END PCKZORVLOG;
/
