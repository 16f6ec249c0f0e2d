CREATE OR REPLACE PACKAGE ZARN.PCKAUDITKLIENT IS
  -- The application user recorded in the audit rows of this session.
  PROCEDURE SETAUDITUSER(p_upor VARCHAR2);
  FUNCTION GETAUDITUSER RETURN VARCHAR2;
  FUNCTION AUDITPIPE RETURN VARCHAR2;
  -- One audit row: p_action 'I', 'U' or 'D'. A table without an audit
  -- table is not audited.
  PROCEDURE ZAPISI(p_table VARCHAR2, p_action VARCHAR2, p_key VARCHAR2, p_old VARCHAR2, p_new VARCHAR2);
  -- Asks the audit server to write a row: "table#action#key#user#text#".
  PROCEDURE POSLJI(p_table VARCHAR2, p_action VARCHAR2, p_key VARCHAR2, p_text VARCHAR2);
  PROCEDURE SHUTDOWNAUDIT;
END PCKAUDITKLIENT;
