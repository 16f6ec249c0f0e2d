REM A hosted installation's substitute of ZARN (VUDO<n>): a reduced copy of
REM the business schema with its own rights table, parameters, code lists,
REM HC codes and analysis definitions (the general tables of the refresh
REM program's demo), routines and one procedure that stays invalid. Runs as
REM VUDO<n>; the caller adds the installation's own users of ZSEC_USERS.

@@rights_tables.sql
@@param_tables.sql
@@sks_tables.sql
@@sks_heads.sql
@@installation_params.sql
@@hc_tables.sql
@@analysis_tables.sql
@@installation_hcs.sql

@@polje.sql
@@../files/PLSQL/PCK/GETSEQUENCE.SQL
@@pcklogparam.sql
@@pckzorvlog.sql
@@dodelipravice.sql
@@pckaudit.sql
@@business_triggers.sql
@@prc_broken.sql
