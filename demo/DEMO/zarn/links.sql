REM Database links of ZARN. Runs as ZARN, before the database domain is set,
REM so that the names stay as written.
REM ZORVAUDT: the audit database. Its host text is itself a link name, as
REM the audit location check expects. PROD.WORLD: the refresh source (used
REM as @PROD). MDW: the data warehouse.

CREATE DATABASE LINK ZORVAUDT CONNECT TO ZORV_AUDIT IDENTIFIED BY zorv_audit USING 'ZORVAUDT';
CREATE DATABASE LINK PROD.WORLD CONNECT TO ZARN IDENTIFIED BY zarn USING 'DEMO2';
CREATE DATABASE LINK MDW CONNECT TO MDW IDENTIFIED BY mdw USING 'DEMO2';
