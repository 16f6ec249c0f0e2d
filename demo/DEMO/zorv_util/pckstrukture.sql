REM PCKSTRUKTURE: the structure of a schema as text, for the structure
REM comparison of the workbench. GETALLSTRUCTURE prepares the text of the
REM objects of one owner (name LIKE filter, one type or all) in package state;
REM GETFROMTABLE hands it out a line per call, then 'NULL'.
REM
REM The text is a block per object, in type and name order, and ends with
REM "###END##". A block starts with "###<TYPE>#<NAME>#". A TABLE block holds
REM one line per column ("<column> <type> [NOT NULL]"), then "#CON" and a line
REM per constraint ("<name> <P|U|R|C> <columns or condition> [-> <key>]",
REM names the database made begin with "SYS_"), then "#IND" and a line per
REM index ("<name> <columns> UNIQUE|NONUNIQUE"). Other blocks hold the
REM object's source, text or definition line by line. Runs as ZORV_UTIL.

CREATE OR REPLACE PACKAGE PCKSTRUKTURE IS
  PROCEDURE GETALLSTRUCTURE(p_user VARCHAR2, p_filter VARCHAR2, p_type VARCHAR2);
  FUNCTION GETFROMTABLE RETURN VARCHAR2;
END PCKSTRUKTURE;
/

CREATE OR REPLACE PACKAGE BODY PCKSTRUKTURE IS
  TYPE t_lines IS TABLE OF VARCHAR2(4000) INDEX BY BINARY_INTEGER;
  g_lines t_lines;
  g_count INTEGER := 0;
  g_next  INTEGER := 1;

  PROCEDURE add_line(p_line VARCHAR2) IS
  BEGIN
    g_count := g_count + 1;
    g_lines(g_count) := SUBSTR(p_line, 1, 4000);
  END add_line;

  -- A text of several lines (source, trigger body, view text): one line each.
  PROCEDURE add_lines(p_text VARCHAR2) IS
    v_text VARCHAR2(32767) := REPLACE(p_text, CHR(13), '');
    v_end  INTEGER;
  BEGIN
    WHILE v_text IS NOT NULL LOOP
      v_end := INSTR(v_text, CHR(10));
      IF v_end = 0 THEN
        add_line(v_text);
        v_text := NULL;
      ELSE
        add_line(SUBSTR(v_text, 1, v_end - 1));
        v_text := SUBSTR(v_text, v_end + 1);
      END IF;
    END LOOP;
  END add_lines;

  FUNCTION column_type(p_type VARCHAR2, p_length NUMBER, p_precision NUMBER, p_scale NUMBER) RETURN VARCHAR2 IS
  BEGIN
    IF p_type IN ('VARCHAR2', 'CHAR', 'NVARCHAR2', 'NCHAR', 'RAW') THEN
      RETURN p_type || '(' || TO_CHAR(p_length) || ')';
    ELSIF p_type = 'NUMBER' AND p_precision IS NOT NULL THEN
      IF NVL(p_scale, 0) = 0 THEN
        RETURN 'NUMBER(' || TO_CHAR(p_precision) || ')';
      END IF;
      RETURN 'NUMBER(' || TO_CHAR(p_precision) || ',' || TO_CHAR(p_scale) || ')';
    END IF;
    RETURN p_type;
  END column_type;

  FUNCTION constraint_columns(p_owner VARCHAR2, p_constraint VARCHAR2) RETURN VARCHAR2 IS
    v_list VARCHAR2(4000);
  BEGIN
    FOR c IN (SELECT COLUMN_NAME FROM DBA_CONS_COLUMNS
               WHERE OWNER = p_owner AND CONSTRAINT_NAME = p_constraint ORDER BY POSITION) LOOP
      v_list := v_list || ',' || c.COLUMN_NAME;
    END LOOP;
    RETURN SUBSTR(v_list, 2);
  END constraint_columns;

  FUNCTION index_columns(p_owner VARCHAR2, p_index VARCHAR2) RETURN VARCHAR2 IS
    v_list VARCHAR2(4000);
  BEGIN
    FOR c IN (SELECT COLUMN_NAME FROM DBA_IND_COLUMNS
               WHERE INDEX_OWNER = p_owner AND INDEX_NAME = p_index ORDER BY COLUMN_POSITION) LOOP
      v_list := v_list || ',' || c.COLUMN_NAME;
    END LOOP;
    RETURN SUBSTR(v_list, 2);
  END index_columns;

  PROCEDURE table_block(p_owner VARCHAR2, p_table VARCHAR2) IS
    v_line VARCHAR2(4000);
  BEGIN
    FOR c IN (SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE
                FROM DBA_TAB_COLUMNS
               WHERE OWNER = p_owner AND TABLE_NAME = p_table ORDER BY COLUMN_ID) LOOP
      v_line := c.COLUMN_NAME || ' ' || column_type(c.DATA_TYPE, c.DATA_LENGTH, c.DATA_PRECISION, c.DATA_SCALE);
      IF c.NULLABLE = 'N' THEN
        v_line := v_line || ' NOT NULL';
      END IF;
      add_line(v_line);
    END LOOP;
    add_line('#CON');
    FOR k IN (SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, SEARCH_CONDITION, R_CONSTRAINT_NAME
                FROM DBA_CONSTRAINTS
               WHERE OWNER = p_owner AND TABLE_NAME = p_table ORDER BY CONSTRAINT_NAME) LOOP
      IF k.CONSTRAINT_TYPE = 'C' THEN
        v_line := k.CONSTRAINT_NAME || ' C ' || REPLACE(REPLACE(k.SEARCH_CONDITION, CHR(13), ''), CHR(10), ' ');
      ELSE
        v_line := k.CONSTRAINT_NAME || ' ' || k.CONSTRAINT_TYPE || ' '
                  || constraint_columns(p_owner, k.CONSTRAINT_NAME);
        IF k.CONSTRAINT_TYPE = 'R' THEN
          v_line := v_line || ' -> ' || k.R_CONSTRAINT_NAME;
        END IF;
      END IF;
      add_line(v_line);
    END LOOP;
    add_line('#IND');
    FOR i IN (SELECT INDEX_NAME, UNIQUENESS FROM DBA_INDEXES
               WHERE TABLE_OWNER = p_owner AND TABLE_NAME = p_table ORDER BY INDEX_NAME) LOOP
      add_line(i.INDEX_NAME || ' ' || index_columns(p_owner, i.INDEX_NAME) || ' ' || i.UNIQUENESS);
    END LOOP;
  END table_block;

  PROCEDURE object_block(p_owner VARCHAR2, p_name VARCHAR2, p_type VARCHAR2) IS
  BEGIN
    add_line('###' || p_type || '#' || p_name || '#');
    IF p_type = 'TABLE' THEN
      table_block(p_owner, p_name);
    ELSIF p_type = 'TRIGGER' THEN
      FOR t IN (SELECT DESCRIPTION, TRIGGER_BODY FROM DBA_TRIGGERS
                 WHERE OWNER = p_owner AND TRIGGER_NAME = p_name) LOOP
        add_lines(t.DESCRIPTION);
        add_lines(t.TRIGGER_BODY);
      END LOOP;
    ELSIF p_type = 'VIEW' THEN
      FOR v IN (SELECT TEXT FROM DBA_VIEWS WHERE OWNER = p_owner AND VIEW_NAME = p_name) LOOP
        add_lines(v.TEXT);
      END LOOP;
    ELSIF p_type = 'SEQUENCE' THEN
      FOR s IN (SELECT INCREMENT_BY, MIN_VALUE, MAX_VALUE FROM DBA_SEQUENCES
                 WHERE SEQUENCE_OWNER = p_owner AND SEQUENCE_NAME = p_name) LOOP
        add_line('INCREMENT BY ' || TO_CHAR(s.INCREMENT_BY) || ' MINVALUE ' || TO_CHAR(s.MIN_VALUE)
            || ' MAXVALUE ' || TO_CHAR(s.MAX_VALUE));
      END LOOP;
    ELSIF p_type = 'INDEX' THEN
      FOR i IN (SELECT TABLE_NAME, UNIQUENESS FROM DBA_INDEXES WHERE OWNER = p_owner AND INDEX_NAME = p_name) LOOP
        add_line(i.TABLE_NAME || ' ' || index_columns(p_owner, p_name) || ' ' || i.UNIQUENESS);
      END LOOP;
    ELSE
      FOR l IN (SELECT TEXT FROM DBA_SOURCE
                 WHERE OWNER = p_owner AND NAME = p_name AND TYPE = p_type ORDER BY LINE) LOOP
        add_line(RTRIM(l.TEXT, CHR(13) || CHR(10)));
      END LOOP;
    END IF;
  END object_block;

  PROCEDURE GETALLSTRUCTURE(p_user VARCHAR2, p_filter VARCHAR2, p_type VARCHAR2) IS
    v_owner  VARCHAR2(30) := UPPER(TRIM(p_user));
    v_filter VARCHAR2(200) := NVL(UPPER(TRIM(p_filter)), '%');
    v_type   VARCHAR2(30) := UPPER(TRIM(p_type));
  BEGIN
    g_count := 0;
    g_next := 1;
    IF v_type = 'ALL' THEN
      v_type := NULL;
    END IF;
    FOR o IN (SELECT OBJECT_NAME, OBJECT_TYPE FROM DBA_OBJECTS
               WHERE OWNER = v_owner AND OBJECT_NAME LIKE v_filter
                 AND (v_type IS NULL OR OBJECT_TYPE = v_type)
                 AND OBJECT_TYPE IN ('TABLE', 'VIEW', 'TRIGGER', 'PROCEDURE', 'FUNCTION', 'PACKAGE',
                                     'PACKAGE BODY', 'SEQUENCE', 'INDEX')
               ORDER BY OBJECT_TYPE, OBJECT_NAME) LOOP
      object_block(v_owner, o.OBJECT_NAME, o.OBJECT_TYPE);
    END LOOP;
    add_line('###END##');
  END GETALLSTRUCTURE;

  FUNCTION GETFROMTABLE RETURN VARCHAR2 IS
  BEGIN
    IF g_next > g_count THEN
      RETURN 'NULL';
    END IF;
    g_next := g_next + 1;
    RETURN g_lines(g_next - 1);
  END GETFROMTABLE;
END PCKSTRUKTURE;
/
