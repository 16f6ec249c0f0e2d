REM PCKOSNUTIL: the server log of the business application.
REM The log of one month and kind is the file <KIND>_<YYYY><MM>.LOG in the
REM server folder named by the parameter LogDirPath. An entry is a line
REM "##DD HH:MM:SS/user/action/seconds/" followed by its description lines.
REM ZORV_SHOWLOG hands the month's log out in pieces (package state keeps the
REM place between calls): the entries whose text holds the filter and that
REM lasted at least p_cas seconds, then "END"; "NOK" when the file cannot be
REM read. Runs as ZARN.

CREATE OR REPLACE PACKAGE PCKOSNUTIL IS
  FUNCTION ZORV_SHOWLOG(p_leto VARCHAR2, p_mesec VARCHAR2, p_tip VARCHAR2, p_flt VARCHAR2,
                        p_cas NUMBER) RETURN VARCHAR2;
  -- The default server folder: that of the log.
  FUNCTION GETPOT RETURN VARCHAR2;
END PCKOSNUTIL;
/

CREATE OR REPLACE PACKAGE BODY PCKOSNUTIL IS
  c_crlf  CONSTANT VARCHAR2(2) := CHR(13) || CHR(10);
  c_piece CONSTANT INTEGER := 4000;

  g_request VARCHAR2(400);        -- the arguments of the log being read
  g_file    UTL_FILE.FILE_TYPE;
  g_reading BOOLEAN := FALSE;     -- the file is open
  g_entry   VARCHAR2(32767);      -- the entry being collected
  g_pending VARCHAR2(32767);      -- text accepted but not handed out yet
  g_filter  VARCHAR2(200);
  g_seconds NUMBER;

  FUNCTION GETPOT RETURN VARCHAR2 IS
    v_path PR107PAR.VAL1_107%TYPE;
  BEGIN
    SELECT MAX(VAL1_107) INTO v_path FROM PR107PAR WHERE ATTR_007 = 'LogDirPath' AND STAT_107 = '1';
    RETURN v_path;
  END GETPOT;

  PROCEDURE reset IS
  BEGIN
    IF g_reading THEN
      UTL_FILE.FCLOSE(g_file);
    END IF;
    g_reading := FALSE;
    g_request := NULL;
    g_entry := NULL;
    g_pending := NULL;
  END reset;

  -- Moves the collected entry to the output when it passes the filters.
  PROCEDURE accept_entry IS
    v_seconds NUMBER;
  BEGIN
    IF g_entry IS NULL THEN
      RETURN;
    END IF;
    IF g_filter IS NOT NULL AND INSTR(UPPER(g_entry), g_filter) = 0 THEN
      g_entry := NULL;
      RETURN;
    END IF;
    IF g_seconds > 0 THEN
      BEGIN
        -- "##DD HH:MM:SS/user/action/seconds/": the 4th "/" field, the 6th once
        -- the "/" are "#" like the two that begin the line.
        v_seconds := TO_NUMBER(POLJE(REPLACE(SUBSTR(g_entry, 1, INSTR(g_entry, c_crlf) - 1), '/', '#'), 6));
      EXCEPTION
        WHEN OTHERS THEN
          v_seconds := NULL; -- an entry without a duration never passes a duration filter
      END;
      IF NVL(v_seconds, -1) < g_seconds THEN
        g_entry := NULL;
        RETURN;
      END IF;
    END IF;
    g_pending := g_pending || g_entry;
    g_entry := NULL;
  END accept_entry;

  -- Reads lines until a piece is ready or the file ends.
  PROCEDURE fill IS
    v_line VARCHAR2(4000);
  BEGIN
    WHILE g_reading AND NVL(LENGTH(g_pending), 0) < c_piece LOOP
      BEGIN
        UTL_FILE.GET_LINE(g_file, v_line);
        IF SUBSTR(v_line, 1, 2) = '##' THEN
          accept_entry;
        END IF;
        IF NVL(LENGTH(g_entry), 0) + NVL(LENGTH(v_line), 0) < 30000 THEN
          g_entry := g_entry || v_line || c_crlf;
        END IF;
      EXCEPTION
        WHEN NO_DATA_FOUND THEN
          accept_entry;
          UTL_FILE.FCLOSE(g_file);
          g_reading := FALSE;
      END;
    END LOOP;
  END fill;

  FUNCTION ZORV_SHOWLOG(p_leto VARCHAR2, p_mesec VARCHAR2, p_tip VARCHAR2, p_flt VARCHAR2,
                        p_cas NUMBER) RETURN VARCHAR2 IS
    v_request VARCHAR2(400) := p_leto || '|' || p_mesec || '|' || p_tip || '|' || p_flt || '|' || p_cas;
    v_piece   VARCHAR2(4000);
  BEGIN
    IF g_request IS NULL OR g_request <> v_request THEN
      reset;
      BEGIN
        g_file := UTL_FILE.FOPEN(GETPOT,
                                 UPPER(TRIM(p_tip)) || '_' || TRIM(p_leto) || LPAD(TRIM(p_mesec), 2, '0') || '.LOG',
                                 'r', 4000);
      EXCEPTION
        WHEN OTHERS THEN
          RETURN 'NOK';
      END;
      g_reading := TRUE;
      g_request := v_request;
      g_filter := UPPER(TRIM(p_flt));
      g_seconds := NVL(p_cas, 0);
    END IF;
    fill;
    IF g_pending IS NULL THEN
      -- The log is complete; the next call starts it again.
      reset;
      RETURN 'END';
    END IF;
    v_piece := SUBSTR(g_pending, 1, c_piece);
    g_pending := SUBSTR(g_pending, c_piece + 1);
    RETURN v_piece;
  END ZORV_SHOWLOG;
END PCKOSNUTIL;
/
