REM The analysis documents with their XML text (a CLOB), in DEMO's ZARN, in the
REM refresh source on DEMO2 and in each hosted installation.

CREATE TABLE I_XML_X03 (
  SIFRAX03  NUMBER(10)     NOT NULL,
  TYPE_X03  VARCHAR2(20),
  XML__003  CLOB,
  STAT_X03  CHAR(1)        DEFAULT '1',
  DATUMZPL  DATE,
  USER_ZPL  VARCHAR2(30),
  CONSTRAINT PK_I_XML_X03 PRIMARY KEY (SIFRAX03)
);
