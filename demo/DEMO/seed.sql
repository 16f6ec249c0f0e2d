REM The main demo database DEMO: the business schemas ZARN and VUZODI, the
REM utility schema ZORV_UTIL, the audit schema ZORV_AUDIT, two hosted
REM installations, their users, routines, jobs and pipes.
REM Runs as SYS right after the instance is created:
REM   zorv_instance create DEMO --seed demo/DEMO
REM Build DEMO2 and ZORVAUDT first: the links of DEMO lead there.

PROMPT == Storage
@@storage.sql

PROMPT == Users and roles
@@users.sql

PROMPT == Server folders
REM The application's log lies in a server folder of its own, which UTL_FILE
REM may read (the parameter LogDirPath of ZARN names it).
BEGIN
  FOR p IN (SELECT VALUE FROM V$PARAMETER WHERE NAME = 'utl_file_dir') LOOP
    EXECUTE IMMEDIATE 'ALTER SYSTEM SET utl_file_dir = ''' || p.VALUE || ',D:\ZORVANT\LOG'' SCOPE = SPFILE';
  END LOOP;
END;
/

PROMPT == The warehouse link of every administrator
REM The cube console reads the warehouse as @MDW under any administrator, not
REM only as ZARN, whose own link the nightly fill uses.
CREATE PUBLIC DATABASE LINK MDW CONNECT TO MDW IDENTIFIED BY mdw USING 'DEMO2';

PROMPT == Tables
CONNECT zorv_util/zorv_util
@@zorv_util/tables.sql
CONNECT zorv_audit/zorv_audit
@@zorv_audit.sql
CONNECT zarn/zarn
@@zarn/tables.sql

PROMPT == Sample data
@@zarn/data_rights.sql
@@zarn/data_params.sql
@@zarn/data_sks.sql
@@zarn/data_forms.sql
@@zarn/data_groups.sql
@@zarn/data_other.sql
@@zarn/pictures.sql
CONNECT zorv_util/zorv_util
@@zorv_util/data_scripts.sql
@@zorv_util/data_workbench.sql
@@zorv_util/data_logs.sql

PROMPT == Database links
@@zorv_util/links.sql
CONNECT zarn/zarn
@@zarn/links.sql
ALTER SYSTEM SET db_domain = 'WORLD' SCOPE = SPFILE;

PROMPT == Routines of ZARN
@@../common/polje.sql
@@../files/PLSQL/PCK/GETSEQUENCE.SQL
@@../common/pcklogparam.sql
@@../common/pckzorvlog.sql
@@../common/dodelipravice.sql
@@../common/pckaudit.sql
@@zarn/pcksemaphor.sql
@@zarn/pckosnutil.sql
@@zarn/pckzorvmemo.sql
@@zarn/fill_etl_mdw.sql
@@../files/PLSQL/PCK/PCKDEMO.SQL
@@../common/prc_broken.sql
@@../common/business_triggers.sql
@@zarn/audit_triggers.sql
@@zarn/views.sql
@@zarn/server_log.sql

PROMPT == Routines of ZORV_UTIL
CONNECT zorv_util/zorv_util
@@zorv_util/pipes.sql
@@zorv_util/getmemofiltexs.sql
@@zorv_util/activatelargerb.sql
@@zorv_util/pckstrukture.sql
@@zorv_util/monitor_jobs.sql
@@zorv_util/monitor_objects.sql
@@zorv_util/data_statistics.sql

PROMPT == VUZODI
CONNECT vuzodi/vuzodi
@@../common/vuzodi_schema.sql

PROMPT == Hosted installations 1 and 2
CONNECT vudo1/vudo1
@@installations/vudo1.sql
CONNECT fkvb1/fkvb1
@@../common/vuzodi_schema.sql
CONNECT vudo2/vudo2
@@installations/vudo2.sql
CONNECT fkvb2/fkvb2
@@../common/vuzodi_schema.sql

PROMPT == Grants and synonyms
CONNECT zorv_util/zorv_util
@@zorv_util/grants.sql
CONNECT zarn/zarn
@@../common/grant_schema.sql
CREATE PUBLIC SYNONYM PR107PAR FOR ZARN.PR107PAR;

PROMPT == Jobs and pipes
@@zarn/jobs.sql
@@zarn/pipes.sql
CONNECT zorv_util/zorv_util
@@zorv_util/jobs.sql
CONNECT hanger/hanger
@@hanger.sql
CONNECT system/system
DROP USER HANGER CASCADE;

PROMPT == DEMO is ready
