CREATE OR REPLACE PACKAGE BODY ZARN.PCKAUDITKLIENT IS
  g_user VARCHAR2(30);

  FUNCTION param_value(p_attr VARCHAR2) RETURN VARCHAR2 IS
    v_value PR107PAR.VAL1_107%TYPE;
  BEGIN
    SELECT MAX(VAL1_107) INTO v_value
      FROM PR107PAR
     WHERE ATTR_007 = p_attr AND STAT_107 = '1';
    RETURN v_value;
  END param_value;

  PROCEDURE SETAUDITUSER(p_upor VARCHAR2) IS
  BEGIN
    g_user := SUBSTR(UPPER(TRIM(p_upor)), 1, 30);
  END SETAUDITUSER;

  FUNCTION GETAUDITUSER RETURN VARCHAR2 IS
  BEGIN
    RETURN NVL(g_user, NVL(PCKLOGPARAM.GETUSER, USER));
  END GETAUDITUSER;

  FUNCTION AUDITPIPE RETURN VARCHAR2 IS
  BEGIN
    RETURN NVL(UPPER(TRIM(param_value('aiAuditPipe'))), 'AUDIT');
  END AUDITPIPE;

  PROCEDURE ZAPISI(p_table VARCHAR2, p_action VARCHAR2, p_key VARCHAR2, p_old VARCHAR2, p_new VARCHAR2) IS
    v_table VARCHAR2(100) := UPPER(TRIM(p_table));
  BEGIN
    IF NVL(UPPER(TRIM(param_value('Auditing'))), 'FALSE') <> 'TRUE' THEN
      RETURN;
    END IF;
    IF v_table IS NULL OR LENGTH(v_table) > 26
       OR TRANSLATE(v_table, 'x0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_$#', 'x') IS NOT NULL THEN
      RAISE_APPLICATION_ERROR(-20003, 'ZAPISI: invalid table name "' || SUBSTR(p_table, 1, 60) || '"');
    END IF;
    EXECUTE IMMEDIATE
      'INSERT INTO ZORV_AUDIT.AUD_' || v_table ||
      ' (AUD_ID, AUD_DATE, AUD_USER, AUD_ACTION, AUD_KEY, AUD_OLD, AUD_NEW)' ||
      ' VALUES (ZORV_AUDIT.SQ_AUD.NEXTVAL, SYSDATE, :u, :a, :k, :o, :n)'
      USING GETAUDITUSER, p_action, SUBSTR(p_key, 1, 100), SUBSTR(p_old, 1, 4000), SUBSTR(p_new, 1, 4000);
  EXCEPTION
    WHEN OTHERS THEN
      -- No audit table (ORA-00942), or no audit schema at all (ORA-02289
      -- for its sequence): the table is not audited.
      IF SQLCODE NOT IN (-942, -2289) THEN
        RAISE;
      END IF;
  END ZAPISI;

  PROCEDURE POSLJI(p_table VARCHAR2, p_action VARCHAR2, p_key VARCHAR2, p_text VARCHAR2) IS
    v_status INTEGER;
  BEGIN
    DBMS_PIPE.PACK_MESSAGE(SUBSTR(p_table || '#' || p_action || '#' || p_key || '#' || GETAUDITUSER
                                  || '#' || p_text || '#', 1, 4000));
    v_status := DBMS_PIPE.SEND_MESSAGE(AUDITPIPE, 5);
    IF v_status <> 0 THEN
      RAISE_APPLICATION_ERROR(-20004, 'Audit pipe ' || AUDITPIPE || ': send status ' || v_status);
    END IF;
  END POSLJI;

  PROCEDURE SHUTDOWNAUDIT IS
    v_status INTEGER;
  BEGIN
    DBMS_PIPE.PACK_MESSAGE('SHUTDOWN');
    v_status := DBMS_PIPE.SEND_MESSAGE(AUDITPIPE, 5);
    IF v_status <> 0 THEN
      RAISE_APPLICATION_ERROR(-20004, 'Audit pipe ' || AUDITPIPE || ': send status ' || v_status);
    END IF;
  END SHUTDOWNAUDIT;
END PCKAUDITKLIENT;
