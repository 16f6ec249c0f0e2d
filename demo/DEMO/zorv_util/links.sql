REM The refresh source for the utility schema's tools. Runs as ZORV_UTIL.

CREATE DATABASE LINK PROD.WORLD CONNECT TO ZARN IDENTIFIED BY zarn USING 'DEMO2';
