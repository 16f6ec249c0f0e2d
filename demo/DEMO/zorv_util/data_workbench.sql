REM Installation records, hosted installations and their users, system and
REM partner parameters, refresh history, worksheet history, PL/SQL projects
REM and code templates. Runs as ZORV_UTIL.

PROMPT Installations

INSERT INTO ZORV_INST (INST_DESC, INST_INSTANCE, INST_VERSION, INST_CURRENT, INST_LAST, INST_FILES, INST_OS,
                       INST_SAVE, INST_HINTS, INST_INIT)
VALUES ('DEMO', 'DEMO', 'V7_02', 'V7_01', TRUNC(SYSDATE) - 60,
        'ZRVEXE33.SQL, V7_01.SQL, V7_02.SQL', 'Debian 12 x86_64', 'exp zarn/zarn file=demo.dmp',
        'Glavna demo baza', 'job_queue_processes = 4');
INSERT INTO ZORV_INST (INST_DESC, INST_INSTANCE, INST_VERSION, INST_CURRENT, INST_LAST, INST_FILES, INST_OS,
                       INST_SAVE, INST_HINTS, INST_INIT)
VALUES ('DEMO2', 'DEM2', 'V7_01', 'V7_01', TRUNC(SYSDATE) - 200, NULL, NULL, NULL,
        'Vir osvežitve in skladišče podatkov', NULL);

REM Installation 3 lives on DEMO2. The passwords are those of the users.
INSERT INTO ZORV_INSTALATIONS (USERINDEX, USERNAME, FULLNAME, INSTANCE, USER_ZARN, PASS_ZARN, USER_VUZODI,
                               PASS_VUZODI, LASTSCRIPTSTATUS, LASTSCRIPTDATE, LASTSCRIPTERRORS)
VALUES (1, 'VUDO1', 'Demo hosting 1', 'DEMO', 'VUDO1', 'vudo1', 'FKVB1', 'fkvb1', 'X',
        TRUNC(SYSDATE) - 55 + 10 / 24, 0);
INSERT INTO ZORV_INSTALATIONS (USERINDEX, USERNAME, FULLNAME, INSTANCE, USER_ZARN, PASS_ZARN, USER_VUZODI,
                               PASS_VUZODI, LASTSCRIPTSTATUS, LASTSCRIPTDATE, LASTSCRIPTERRORS)
VALUES (2, 'VUDO2', 'Demo hosting 2', 'DEMO', 'VUDO2', 'vudo2', 'FKVB2', 'fkvb2', 'E',
        TRUNC(SYSDATE) - 54 + 10 / 24, 3);
INSERT INTO ZORV_INSTALATIONS (USERINDEX, USERNAME, FULLNAME, INSTANCE, USER_ZARN, PASS_ZARN, USER_VUZODI,
                               PASS_VUZODI, LASTSCRIPTSTATUS, LASTSCRIPTDATE, LASTSCRIPTERRORS)
VALUES (3, 'VUDO3', 'Demo hosting 3', 'DEMO2', 'VUDO3', 'vudo3', 'FKVB3', 'fkvb3', NULL, NULL, NULL);

INSERT INTO ZORV_INST_USERS (USERINDEX, USERNAME) VALUES (1, 'I1ADMIN');
INSERT INTO ZORV_INST_USERS (USERINDEX, USERNAME) VALUES (1, 'I1U1');
INSERT INTO ZORV_INST_USERS (USERINDEX, USERNAME) VALUES (2, 'I2U1');

PROMPT System and partner parameters

REM No "OracleVersion" row: the programs then read the version of the server.
INSERT INTO ZORVANTSYS (SYSSPREM, SYSVRED, SYSOPIS) VALUES ('Instalacija', 'DEMO', 'Demo installation');
INSERT INTO ZORVANTSYS (SYSSPREM, SYSVRED, SYSOPIS) VALUES ('ZadnjaVerzija', 'V7_02', 'Last version delivered');

DECLARE
  PROCEDURE setting(p_partner VARCHAR2, p_name VARCHAR2, p_type VARCHAR2, p_choices VARCHAR2, p_entry VARCHAR2,
                    p_value1 VARCHAR2, p_value2 VARCHAR2, p_value3 VARCHAR2, p_memo VARCHAR2) IS
  BEGIN
    INSERT INTO SISTEMSKI_PARAMETRI (PARAM_PARTNER, PARAM_IME, PARAM_TIP, PARAM_NABOR, PARAM_VNOS_VREDNOSTI,
                                     PARAM_VRED1, PARAM_VRED2, PARAM_VRED3, PARAM_MEMO, DATUMZPL, USER_ZPL)
    VALUES (p_partner, p_name, p_type, p_choices, p_entry, p_value1, p_value2, p_value3, p_memo,
            SYSDATE - 30, 'ZORV_UTIL');
  END setting;
BEGIN
  setting('SETUP', 'NAZIV_POROCILA', 'C', NULL, '1M', 'Mesečno poročilo', NULL, NULL,
          'Naslov, ki ga izpiše mesečno poročilo');
  setting('SETUP', 'STEVILO_KOPIJ', 'N', NULL, '1', '1', NULL, NULL, NULL);
  setting('SETUP', 'DATUM_ZAPRTJA', 'D', NULL, '12', '31.12.2025', '31.01.2026', NULL,
          'Obdobje, ki je zaprto za knjiženje');
  setting('SETUP', 'POSILJAJ_EPOSTO', 'C', 'DA,NE', '123', 'NE', 'NE', 'NE', NULL);
  setting('P001', 'NAZIV_POROCILA', 'C', NULL, '1M', 'Poročilo partnerja P001', NULL, NULL, 'Za P001');
  setting('P001', 'STEVILO_KOPIJ', 'N', NULL, '1', '2', NULL, NULL, NULL);
  setting('P001', 'POSILJAJ_EPOSTO', 'C', 'DA,NE', '123', 'DA', 'NE', 'DA', NULL);
  COMMIT;
END;
/

PROMPT Refresh history

REM For every kind one error-free and one failed run; the last error-free run
REM is what the replication filter looks for.
DECLARE
  TYPE t_text IS TABLE OF VARCHAR2(30) INDEX BY BINARY_INTEGER;
  v_kind t_text;
BEGIN
  v_kind(1) := 'SKS';
  v_kind(2) := 'OBR';
  v_kind(3) := 'PARAMETRI';
  v_kind(4) := 'MEDANALIZE';
  v_kind(5) := 'GRUPE';
  v_kind(6) := 'KA116PAL';
  FOR k IN 1 .. 6 LOOP
    INSERT INTO ZORV_RFS (DATUMRFS, USER_RFS, VRSTARFS, NAPAKERFS, IZVAJARFS)
    VALUES (TRUNC(SYSDATE - 10 + k, 'MI') - 2 / 24, 'ZARN', v_kind(k), 'N', 20 + 7 * k);
    INSERT INTO ZORV_RFS (DATUMRFS, USER_RFS, VRSTARFS, NAPAKERFS, IZVAJARFS)
    VALUES (TRUNC(SYSDATE - 5 + k, 'MI') - 1 / 24, 'ADMIN', v_kind(k), 'D', 3 + k);
  END LOOP;
  COMMIT;
END;
/

PROMPT Worksheet history

REM ADMIN: a full ring whose last entry is 3. ZORV_UTIL: a damaged head that
REM the worksheet repairs at its next logon as ZORV_UTIL.
DECLARE
  c_crlf CONSTANT VARCHAR2(2) := CHR(13) || CHR(10);

  PROCEDURE ring(p_user VARCHAR2, p_head VARCHAR2, p_used INTEGER) IS
    v_text VARCHAR2(4000);
  BEGIN
    INSERT INTO ZORV_HIST (HIST_ZPST, HIST_UKAZ, HIST_USER) VALUES (0, p_head, p_user);
    FOR i IN 1 .. 100 LOOP
      v_text := NULL;
      IF i <= p_used THEN
        v_text := 'select sifra000, desc_000' || c_crlf || '  from zarn.ka000hed' || c_crlf
                  || ' where sifra000 like ''' || SUBSTR('ZPA', i, 1) || '%''';
      END IF;
      INSERT INTO ZORV_HIST (HIST_ZPST, HIST_UKAZ, HIST_USER) VALUES (i, v_text, p_user);
    END LOOP;
  END ring;
BEGIN
  ring('ADMIN', '3', 3);
  ring('ZORV_UTIL', 'X1', 2);
  COMMIT;
END;
/

PROMPT PL/SQL projects and templates

REM "#DRIVE" stands for the folder that holds the demo's sample files
REM (demo/files); "#PCK" for its PL/SQL folder. Position 150 is left out of
REM "Compile All Scripts".
INSERT INTO ZORV_PL (PROJECT, POSITION, NAME, DESCRIPTION, FILE_DIR, TYPE, COMMENT_LONG)
VALUES ('DIRECTORY', -1000, '#DRIVE', 'Mapa z demo datotekami', '.', 'ALL', NULL);
INSERT INTO ZORV_PL (PROJECT, POSITION, NAME, DESCRIPTION, FILE_DIR, TYPE, COMMENT_LONG)
VALUES ('DIRECTORY', -1000, '#PCK', 'Paketi', '#DRIVE\PLSQL\PCK', 'ALL', NULL);
INSERT INTO ZORV_PL (PROJECT, POSITION, NAME, DESCRIPTION, FILE_DIR, TYPE, COMMENT_LONG)
VALUES ('DEMO', 1, 'PCKDEMO', 'Demo paket s stanjem', '#PCK', 'PACKAGE',
        'Spec in body v eni datoteki; ZORV_VERSION V02.14');
INSERT INTO ZORV_PL (PROJECT, POSITION, NAME, DESCRIPTION, FILE_DIR, TYPE, COMMENT_LONG)
VALUES ('DEMO', 2, 'GETSEQUENCE', 'Naslednji ključ tabele', '#PCK', 'FUNCTION', NULL);
INSERT INTO ZORV_PL (PROJECT, POSITION, NAME, DESCRIPTION, FILE_DIR, TYPE, COMMENT_LONG)
VALUES ('DEMO', 3, 'BTKA007PAR', 'Žig spremembe parametrov', '#PCK', 'TRIGGER', NULL);
INSERT INTO ZORV_PL (PROJECT, POSITION, NAME, DESCRIPTION, FILE_DIR, TYPE, COMMENT_LONG)
VALUES ('DEMO', 150, 'PRC_BROKEN', 'Ne prevaja se', '#PCK', 'PROCEDURE', 'Namenoma neveljavna');

INSERT INTO ZORV_PL_TPL (TPL_SIFRA, TPL_DESC, TPL_CONT)
VALUES ('CUR', 'Zanka po kurzorju',
        'DECLARE' || CHR(13) || CHR(10) || '  CURSOR c IS SELECT :? FROM :?;' || CHR(13) || CHR(10)
        || 'BEGIN' || CHR(13) || CHR(10) || '  FOR r IN c LOOP' || CHR(13) || CHR(10) || '    :?' || CHR(13)
        || CHR(10) || '  END LOOP;' || CHR(13) || CHR(10) || 'END;');
INSERT INTO ZORV_PL_TPL (TPL_SIFRA, TPL_DESC, TPL_CONT)
VALUES ('EXC', 'Blok z izjemami',
        'BEGIN' || CHR(13) || CHR(10) || '  :?' || CHR(13) || CHR(10) || 'EXCEPTION' || CHR(13) || CHR(10)
        || '  WHEN NO_DATA_FOUND THEN' || CHR(13) || CHR(10) || '    NULL;' || CHR(13) || CHR(10)
        || '  WHEN OTHERS THEN' || CHR(13) || CHR(10) || '    RAISE;' || CHR(13) || CHR(10) || 'END;');
COMMIT;
