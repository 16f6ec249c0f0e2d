REM DODELIPRAVICE: grants or revokes a right on one of the owner's own objects
REM with the owner's rights, for the grants window working on another owner.
REM It runs nothing but a statement of the form
REM   GRANT|REVOKE <rights> ON "<object>" TO|FROM <grantee> (or "<grantee>")
REM whose unqualified object name resolves in the owner's schema; anything
REM else is refused. Runs in the current schema (definer's rights).

CREATE OR REPLACE PROCEDURE DODELIPRAVICE(p_stavek VARCHAR2) IS
  c_ident CONSTANT VARCHAR2(40) := '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_$#';
  v_text    VARCHAR2(4000) := TRIM(p_stavek);
  v_upper   VARCHAR2(4000) := UPPER(TRIM(p_stavek));
  v_keyword VARCHAR2(10);
  v_link    VARCHAR2(10);
  v_on      INTEGER;
  v_close   INTEGER;
  v_rights  VARCHAR2(4000);
  v_grantee VARCHAR2(4000);

  PROCEDURE refuse(p_why VARCHAR2) IS
  BEGIN
    RAISE_APPLICATION_ERROR(-20002, 'DODELIPRAVICE: ' || p_why || ': ' || SUBSTR(v_text, 1, 200));
  END refuse;
BEGIN
  IF SUBSTR(v_upper, 1, 6) = 'GRANT ' THEN
    v_keyword := 'GRANT';
    v_link := ' TO ';
  ELSIF SUBSTR(v_upper, 1, 7) = 'REVOKE ' THEN
    v_keyword := 'REVOKE';
    v_link := ' FROM ';
  ELSE
    refuse('only GRANT or REVOKE');
  END IF;

  v_on := INSTR(v_upper, ' ON "');
  IF v_on = 0 THEN
    refuse('the object must be a quoted name');
  END IF;
  v_rights := TRIM(SUBSTR(v_upper, LENGTH(v_keyword) + 1, v_on - LENGTH(v_keyword) - 1));
  IF v_rights IS NULL OR TRANSLATE(v_rights, 'x ,ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'x') IS NOT NULL THEN
    refuse('invalid rights');
  END IF;

  v_close := INSTR(v_upper, '"', v_on + 5);
  IF v_close = 0 OR v_close = v_on + 5 THEN
    refuse('invalid object name');
  END IF;
  IF SUBSTR(v_upper, v_close + 1, LENGTH(v_link)) <> v_link THEN
    refuse('expected' || v_link || 'after the object');
  END IF;

  v_grantee := TRIM(SUBSTR(v_upper, v_close + 1 + LENGTH(v_link)));
  -- A grantee may come as a quoted name.
  IF LENGTH(v_grantee) > 2 AND SUBSTR(v_grantee, 1, 1) = '"' AND SUBSTR(v_grantee, -1) = '"' THEN
    v_grantee := SUBSTR(v_grantee, 2, LENGTH(v_grantee) - 2);
  END IF;
  IF v_grantee IS NULL OR TRANSLATE(v_grantee, 'x' || c_ident, 'x') IS NOT NULL THEN
    refuse('invalid grantee');
  END IF;

  EXECUTE IMMEDIATE v_text;
END DODELIPRAVICE;
/
