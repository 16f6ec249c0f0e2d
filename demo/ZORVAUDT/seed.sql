REM The audit database ZORVAUDT, where DEMO's link ZORVAUDT leads: the audit
REM schema ZORV_AUDIT with its six AUD_ tables (more than five, so the
REM workbench finds the audit location remote), and the rights table that
REM the logon check of the programs reads. Runs as SYS right after the
REM instance is created:
REM   zorv_instance create ZORVAUDT --seed demo/ZORVAUDT

@@../common/base_tablespaces.sql
@@../common/standard_roles.sql

CREATE ROLE WMX;

CREATE USER ZORV_AUDIT IDENTIFIED BY zorv_audit DEFAULT TABLESPACE USERS TEMPORARY TABLESPACE TEMP;
GRANT CONNECT, RESOURCE TO ZORV_AUDIT;
GRANT UNLIMITED TABLESPACE TO ZORV_AUDIT;

CREATE USER ZARN IDENTIFIED BY zarn DEFAULT TABLESPACE USERS TEMPORARY TABLESPACE TEMP;
GRANT CONNECT, RESOURCE TO ZARN;
GRANT UNLIMITED TABLESPACE TO ZARN;

CONNECT zorv_audit/zorv_audit
@@../common/audit_tables.sql

CONNECT zarn/zarn
@@../common/rights_tables.sql
@@../common/param_tables.sql
INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERENAB, USERADMI) VALUES (SQ_ZSEC_USERS.NEXTVAL, 'ZARN', 'INT', 1, 1);
INSERT INTO ZSEC_USERS (USER__ID, USERNAME, USERDEF1, USERENAB, USERADMI) VALUES (SQ_ZSEC_USERS.NEXTVAL, 'ZORV_AUDIT', 'INT', 1, 1);
COMMIT;
@@../common/pcklogparam.sql
@@../common/pckzorvlog.sql
GRANT SELECT ON ZSEC_USERS TO ZORV_AUDIT;
GRANT EXECUTE ON PCKZORVLOG TO ZORV_AUDIT;

PROMPT == ZORVAUDT is ready
