REM The second demo database DEMO2: the refresh source (a copy of ZARN's
REM code lists with differences, reached from DEMO as @PROD), the data
REM warehouse MDW (reached as @MDW), hosted installation 3 and the utility
REM routine that switches its large rollback segment.
REM Runs as SYS right after the instance is created:
REM   zorv_instance create DEMO2 --seed demo/DEMO2

PROMPT == Storage, users and roles
@@../common/base_tablespaces.sql
CREATE TABLESPACE ZARN_PR
  DATAFILE 'zarn_pr01.dbf' SIZE 20M AUTOEXTEND ON NEXT 10M MAXSIZE 1000M
  PERMANENT;
@@users.sql

PROMPT == Utility schema ZORV_UTIL
@@zorv_util.sql

PROMPT == Refresh source ZARN
CONNECT zarn/zarn
@@zarn_source.sql

PROMPT == Data warehouse MDW
CONNECT mdw/mdw
@@mdw.sql

PROMPT == Hosted installation 3
CONNECT vudo3/vudo3
@@vudo3.sql
CONNECT fkvb3/fkvb3
@@../common/vuzodi_schema.sql

PROMPT == DEMO2 is ready
