REM Tables, keys and sequences of the business schema ZARN. Runs as ZARN.

PROMPT ZARN tables

@@../../common/rights_tables.sql
@@../../common/param_tables.sql
@@../../common/sks_tables.sql
@@forms_tables.sql
@@group_tables.sql
@@other_tables.sql

REM Only the refresh destination checks the status of a head: a source row
REM with another status fails to insert and is reported by the refresh.
ALTER TABLE KA000HED ADD CONSTRAINT CK_KA000HED_STAT CHECK (STAT_000 IN ('0', '1'));
