// The statements the programs send (dictionary reads, SQL features, DDL), each
// run against a small schema of the tables they name. Fragments the programs
// complete at run time are completed with plain values.
#include "InstanceFixture.h"

#include <QDateTime>

using namespace testing_support;

namespace {

const char* const kSchema = R"(create tablespace zarn_pr datafile 'zarn_pr01.dbf' size 20M autoextend on next 1M maxsize unlimited default storage (initial 64K next 64K minextents 1 maxextents unlimited pctincrease 0) permanent
/
create role wmx
/
create user zarn identified by zarn default tablespace zarn_pr temporary tablespace temp
/
grant connect, resource, dba, select any dictionary, create database link to zarn
/
create user zorv_util identified by util default tablespace zarn_pr temporary tablespace temp
/
grant connect, resource, dba to zorv_util
/
create table zarn.ka900rep (sifra900 number(10) primary key, opis varchar2(40))
/
create table zarn.zsec_users (user__id number(6) primary key, username varchar2(30) not null, userpswd varchar2(30), useradmi number(1))
/
create table zarn.audit_params (dblink_n varchar2(30))
/
create table zarn.ka055hc0 (sifra055 number(6) constraint ka055_pk primary key, code_055 varchar2(10))
/
create table zarn.pr908cxr (sifra908 number(6), sifra055 number(6) constraint pr908_fk references zarn.ka055hc0)
/
create table zarn.po055shc (sifra055a number(6), sifra055b number(6))
/
create table zarn.ka011nhc (sifra011 number(6) primary key, code_011 varchar2(10))
/
create table zarn.ka062nhh (sifra062 number(6), sifra055 number(6), sifra011 number(6), datumzpl date)
/
create table zarn.zorvsemaphor (conn_sem varchar2(30))
/
create table zarn.ka031odd (sifra031 number(6), naziv varchar2(20))
/
create table zarn.ka060ak0 (sifra060 number(6) primary key, code_060 varchar2(10), stat_060 number, sifra031 number(6))
/
create table zarn.po061grp (sifra061 number(6), idpo_061 number(6), sifra060 number(6))
/
create table zarn.i_xml_x03 (sifrax03 number(10) primary key, type_x03 varchar2(10), xml__003 clob, stat_x03 char(1), datumzpl date, user_zpl varchar2(30))
/
create table zarn.ka000hed (sifra000 varchar2(10) primary key, dol__000 number(5), desc_000 varchar2(40), datumzpl date, user_zpl varchar2(30))
/
create table zarn.c_tab (k1 number, k2 number, l varchar2(10))
/
create table zarn.p_tab (p1 number, p2 number, constraint p_tab_pk primary key (p1, p2))
/
create table zorv_util.zorv_exs (script_name varchar2(30) not null, script_counter number not null, script_stat char(1), script_cont long, script_err varchar2(2000), script_owner varchar2(30), script_date date)
/
create index zorv_util.zorv_ex1 on zorv_util.zorv_exs (script_name, script_counter)
/
alter table zorv_util.zorv_exs add constraint zorv_exs_pk primary key (script_name, script_counter)
/
create table zorv_util.zorv_rfs (vrstarfs varchar2(10), datumrfs date, napakerfs char(1))
/
create table zorv_util.zorv_inst (inst_desc varchar2(50) primary key, inst_instance varchar2(4) not null, inst_init long)
/
create table zorv_util.zorv_stat (stat_id number, jobnr_x0 number)
/
create table zorv_util.zorv_pl_tpl (tpl_sifra number, tpl_desc varchar2(100), tpl_cont long)
/
create table zorv_util.zorv_hist (hist_user varchar2(30), hist_zpst number, hist_ukaz varchar2(4000))
/
create table zorv_util.zorv_lock (lockdate date, lockrespdate date)
/
create table zorv_util.zorv_plan_table (statement_id varchar2(30), timestamp date, remarks varchar2(80), operation varchar2(30), options varchar2(255), object_node varchar2(128), object_owner varchar2(30), object_name varchar2(30), object_instance number, object_type varchar2(30), optimizer varchar2(255), search_columns number, id number, parent_id number, position number, cost number, cardinality number, bytes number, other_tag varchar2(255), other long)
/
create sequence zarn.seq_ka900 start with 100
/
insert into zarn.ka900rep values (7, 'seven')
/
insert into zarn.ka055hc0 values (1, 'A')
/
insert into zarn.ka055hc0 values (2, 'B')
/
insert into zarn.pr908cxr values (10, 1)
/
insert into zarn.po055shc values (1, 2)
/
insert into zarn.ka011nhc values (5, 'K5')
/
insert into zarn.ka062nhh values (1, 1, 5, sysdate)
/
insert into zarn.zorvsemaphor values ('ALARM1')
/
insert into zarn.ka060ak0 values (3, 'AK3', 1, 4)
/
insert into zarn.po061grp values (9, 1, 3)
/
insert into zorv_util.zorv_exs values ('V7_01', 1, 'X', 'select 1 from dual', 'NO ERRORS', 'ZARN', sysdate)
/
insert into zorv_util.zorv_rfs values ('A', sysdate - 1, 'N')
/
insert into zorv_util.zorv_inst values ('DEMO', 'DEMO', 'init')
/
insert into zorv_util.zorv_lock values (sysdate - 1/24, sysdate)
/
insert into zorv_util.zorv_hist values ('ZARN', 1, 'select 1' || chr(10) || 'from dual')
/
commit)";

struct Case
{
    const char* user; // ZARN or SYS
    const char* sql;
    std::vector<std::pair<const char*, ora::Value>> binds;
};

class ProgramStatements : public InstanceFixture
{
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        script(sys(), kSchema);
        zarn_ = logon("ZARN", "zarn");
    }

    void runAll(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            ora::BindSet b;
            for (const auto& [name, value] : c.binds)
                b[name] = ora::BindVariable{name, ora::DataType::Varchar2, ora::BindDirection::InOut, value};
            ora::Connection& conn = QString(c.user) == "SYS" ? sys() : *zarn_;
            try {
                run(conn, c.sql, b);
            } catch (const EOracleError& e) {
                ADD_FAILURE() << c.sql << "\n  -> " << e.Message().toStdString();
            }
        }
    }

    std::unique_ptr<ora::Connection> zarn_;
};

const QDateTime kNow = QDateTime::currentDateTimeUtc();

} // namespace

TEST_F(ProgramStatements, DictionaryReads)
{
    runAll({
        {"ZARN", "select * from all_tables", {}},
        {"ZARN", "select count(*) from all_tables where owner=:lastnik and table_name=:tabela",
         {{"LASTNIK", "ZARN"}, {"TABELA", "KA900REP"}}},
        {"ZARN", "select * from all_tables WHERE OWNER like :upor", {{"UPOR", "ZARN%"}}},
        {"ZARN", "select count(*) from all_tables where owner='ZORV_AUDIT' and table_name like 'AUD_%'", {}},
        {"ZARN", "SELECT * FROM all_tables where table_name = 'ZSEC_USERS'", {}},
        {"ZARN", "select max(last_analyzed) last from dba_tab_columns", {}},
        {"ZARN",
         "SELECT tabCol.* , tabCom.Comments FROM ALL_TAB_COLUMNS tabCol, ALL_COL_COMMENTS tabCom where "
         "tabCol.owner = tabCom.owner and tabCol.table_name = tabCom.table_name and tabCol.column_name = "
         "tabCom.column_name and tabCol.owner = 'ZARN' order by tabCol.table_name, tabCol.column_id",
         {}},
        {"ZARN",
         "select column_name,data_type,decode(data_type,'NUMBER',data_precision,data_length) data_length,"
         "decode(data_type,'NUMBER',data_scale,null) data_precision,nullable,data_default from all_tab_columns "
         "where owner=:lastnik and table_name=:tabela order by column_id",
         {{"LASTNIK", "ZARN"}, {"TABELA", "KA000HED"}}},
        {"ZARN", "select count(*) obstaja from dba_tab_columns where owner=:o and table_name=:t and column_name=:c",
         {{"O", "ZORV_UTIL"}, {"T", "ZORV_EXS"}, {"C", "SCRIPT_OWNER"}}},
        {"ZARN", "select table_name from dba_tables where owner='ZARN' order by table_name", {}},
        {"ZARN",
         "select owner,table_name,tablespace_name,cluster_name,pct_free,pct_used,pct_increase,initial_extent,"
         "next_extent,min_extents,max_extents,blocks,empty_blocks,avg_row_len,chain_cnt,num_rows,avg_space,"
         "last_analyzed from dba_tables where owner = 'ZARN'",
         {}},
        {"ZARN", "select status from ALL_objects where object_name='PCKLOGPARAM'", {}},
        {"ZARN", "select count(*) from all_OBJECTS where owner='ZARN'", {}},
        {"ZARN",
         "select owner,object_name,object_type,status,timestamp from all_objects where owner like :upor and "
         "object_type in ('PROCEDURE','FUNCTION') and (:stat like 'ALL' or status = 'INVALID') order by timestamp desc",
         {{"UPOR", "ZARN"}, {"STAT", "ALL"}}},
        {"ZARN",
         "select o.object_name from all_objects o where o.owner='ZARN' and o.last_ddl_time >= :TrenCas",
         {{"TRENCAS", kNow.addDays(-1)}}},
        {"ZARN",
         "select  o.name object, e.line line,e.position position,e.text text from sys.obj$ o, sys.error$ e "
         "where o.obj#=e.obj# and  o.type in (4,7,8,9,11,12) and o.owner#=userenv('SCHEMAID') and o.mtime >= "
         ":trenCas order by o.name,line",
         {{"TRENCAS", kNow.addDays(-1)}}},
        {"ZARN",
         "select  o.name object, e.line line,e.position# position,e.text text from sys.obj$ o, sys.error$ e "
         "where o.obj#=e.obj# and  o.type# in (4,7,8,9,11,12) and o.owner#=userenv('SCHEMAID') and o.mtime >= "
         ":trenCas order by o.name,line",
         {{"TRENCAS", kNow.addDays(-1)}}},
        {"ZARN", "select view_name, text_length, text from all_views where owner = 'SYS' and view_name = 'DICT'", {}},
        {"ZARN", "select * from all_mviews", {}},
        {"ZARN",
         "select constraint_name, constraint_type, search_condition, r_owner, r_constraint_name, delete_rule, "
         "status, validated, deferrable, deferred, index_name from all_constraints where owner = 'ZARN' and "
         "constraint_type = 'P'",
         {}},
        {"ZARN", "select * from all_constraints where r_owner= :upor and r_constraint_name= :pk",
         {{"UPOR", "ZARN"}, {"PK", "KA055_PK"}}},
        {"ZARN", "select column_name from all_cons_columns where owner = 'ZARN' and constraint_name = 'KA055_PK' order by position", {}},
        {"ZARN", "select * from all_indexes where owner = 'ZORV_UTIL'", {}},
        {"ZARN", "SELECT * from all_ind_columns  where index_owner=:owner and index_name=:index_name  order by column_position",
         {{"OWNER", "ZORV_UTIL"}, {"INDEX_NAME", "ZORV_EX1"}}},
        {"ZARN", "select sequence_owner, sequence_name, min_value, max_value, increment_by, last_number from "
                 "all_sequences where sequence_owner = 'ZARN' and instr(sequence_name, 'KA900') > 0",
         {}},
        {"ZARN", "select username,host from user_db_links where user='ZARN' and db_link='ZORVAUDT'", {}},
        {"ZARN", "select owner, db_link, username, host from all_db_links", {}},
        {"ZARN", "SELECT COUNT(*) AS NUM FROM DBA_DB_LINKS WHERE owner = 'ZARN' AND DB_LINK = 'ZORVAUDT'", {}},
        {"ZARN", "SELECT USERNAME FROM ALL_USERS", {}},
        {"ZARN",
         "select username ,created ,default_tablespace,temporary_tablespace from dba_users group by username "
         ",created ,default_tablespace,temporary_tablespace",
         {}},
        {"ZARN", "select role from dba_roles", {}},
        {"ZARN", "select granted_role Role from dba_role_privs where grantee = 'ZARN'", {}},
        {"ZARN",
         "select count(*) from dba_sys_privs where grantee = 'ZARN' and privilege = 'EXECUTE ANY PROCEDURE'", {}},
        {"ZARN", "select privilege from session_privs order by 1", {}},
        {"ZARN",
         "select obj.object_name,privs.privilege  from dba_objects obj,dba_tab_privs privs where obj.owner=:upor "
         "and obj.object_type in ('TABLE','VIEW')      and privs.owner(+) =:upor  and  privs.table_name(+) = "
         "obj.object_name      and privs.grantee(+)=:grante ",
         {{"UPOR", "ZARN"}, {"GRANTE", "WMX"}}},
        {"ZARN", "select * from dba_tablespaces", {}},
        {"ZARN", "select * from dba_data_files", {}},
        {"ZARN",
         "  select a.tablespace_name  tablespace,to_char(f.freeSpace,'99,999,999,999') freeSpace  from "
         "dba_tablespaces a, (select tablespace_name, sum(bytes) freeSpace from dba_free_space group by "
         "tablespace_name) f where f.tablespace_name(+) = a.tablespace_name order by 1",
         {}},
        {"ZARN", "select * from dba_rollback_segs", {}},
        {"ZARN",
         "select owner, segment_name, segment_type, tablespace_name, bytes, blocks, extents from dba_segments "
         "where tablespace_name = :ts and segment_type = :tip and owner = :upor order by bytes desc",
         {{"TS", "ZARN_PR"}, {"TIP", "TABLE"}, {"UPOR", "ZARN"}}},
        {"ZARN", "select owner, table_name, column_name, segment_name from dba_lobs where segment_name like 'SYS_LOB%'", {}},
        {"ZARN", "select table_name TableName,substr(comments,1,80) Comments  from dict", {}},
        {"ZARN", "select * from dictionary where table_name = 'DICT'", {}},
        {"ZARN", "select user from dual ", {}},
        {"ZARN", "select  sysdate cas from dual", {}},
        {"ZARN", "select zarn.seq_ka900.nextval from dual", {}},
        {"ZARN",
         " create table INVALID_ROWS ( owner_name varchar2(30), table_name varchar2(30), partition_name "
         "varchar2(30), subpartition_name varchar2(30), head_rowid rowid, analyze_timestamp date )",
         {}},
    });
}

TEST_F(ProgramStatements, SqlFeatures)
{
    runAll({
        {"ZARN", "select cxr.*,hc.code_055 from zarn.pr908cxr cxr, zarn.ka055hc0 hc where hc.sifra055=cxr.sifra055 order by sifra908", {}},
        {"ZARN",
         "select po.sifra055a, hc1.code_055 code_055,hc2.code_055  coden055 from zarn.po055shc po, zarn.ka055hc0 "
         "hc1,zarn.ka055hc0 hc2 where hc1.sifra055 = po.sifra055a and hc2.sifra055 = po.sifra055b",
         {}},
        {"ZARN",
         "select ka062nhh.*,to_char(ka062nhh.datumzpl,'DD.MM.YYYY HH24:MI:SS') datzpl,zarn.ka011nhc.code_011 from "
         "zarn.ka062nhh ,zarn.ka011nhc where sifra055=:sifra055 and ka011nhc.sifra011=ka062nhh.sifra011",
         {{"SIFRA055", 1}}},
        {"ZARN",
         "select ak.code_060, odd.naziv from zarn.ka060ak0 ak, zarn.ka031odd odd where ak.stat_060 >= 0 "
         "   and odd.sifra031(+)=ak.sifra031   order by ak.stat_060 desc",
         {}},
        {"ZARN",
         "select count(*) nasel from (select script_name  from zorv_util.zorv_exs where script_stat='X' group by "
         "script_name) aa where instr(:dovoljeno,script_name||',')>0",
         {{"DOVOLJENO", "V7_01,"}}},
        {"ZARN",
         "  select * from    (select conn_sem conn,count(*) stevilo from zarn.zorvsemaphor      group by "
         "conn_sem)order by stevilo desc ",
         {}},
        {"ZARN",
         "SELECT SUM(NUM) NUM FROM (SELECT COUNT(*) AS NUM FROM DBA_DB_LINKS WHERE owner = 'ZARN' AND DB_LINK = "
         "'ZORVAUDT' UNION ALL SELECT COUNT(*) AS NUM FROM zarn.audit_params WHERE dblink_n IS NOT NULL)",
         {}},
        {"ZARN",
         "select * from zorv_util.zorv_rfs vrs where vrstaRfs in (select vrstaRfs from zorv_util.zorv_rfs group by "
         "vrstarfs) and datumrfs=(select max(datumrfs) from zorv_util.zorv_rfs where vrstarfs=vrs.vrstaRfs and "
         "napakerfs='N')",
         {}},
        {"ZARN", "select max(sifra900)zadnja from zarn.ka900rep", {}},
        {"ZARN", "select * from zarn.ka900rep where rownum=1", {}},
        {"ZARN", "select count(*) from zarn.ka900rep where rownum<=5", {}},
        {"ZARN", " create table zarn.w1 as select * from zarn.ka900rep where rownum<10", {}},
        {"ZARN", " delete zarn.w1 where rownum<10", {}},
        {"ZARN", "DROP TABLE zarn.w1", {}},
        {"ZARN",
         "select decode(instr(hist_ukaz,chr(10)),0,hist_ukaz,substr(hist_ukaz,1,instr(hist_ukaz,chr(10))-1)||'  ...') "
         "SQL, length(hist_ukaz) from zorv_util.zorv_hist where hist_user=user and hist_zpst=:zapst and "
         "length(hist_ukaz)>5",
         {{"ZAPST", 1}}},
        {"ZARN", "select nvl(null,'NO_TRANSACTION') TRANSACTION, substr(12345,1,6) SID from dual", {}},
        {"ZARN", "select * from zarn.ka000hed where rTrim(sifra000)=:kljuc000", {{"KLJUC000", "A"}}},
        {"ZARN", "select * from dual where instr(:statistike, ',' || to_char(20 || ','))>0", {{"STATISTIKE", ",20,"}}},
        {"ZARN", "select 1 from dual where 5000000000 >:nadMB*1000000 ", {{"NADMB", "10"}}},
        {"ZARN", "select object_name from all_objects obj where (:objekt='NULL' or obj.object_name like :objekt)",
         {{"OBJEKT", "NULL"}}},
        {"ZARN", "select * from zorv_util.zorv_stat where :job=-1 or jobNr_x0=:job", {{"JOB", "-1"}}},
        {"ZARN", "select * from zorv_util.zorv_stat where (:zadnji='N' or not jobNr_X0 is null)", {{"ZADNJI", "N"}}},
        {"ZARN", "select count(*) from sys.obj$ o where o.owner#=userenv('SCHEMAID')", {}},
        {"ZARN",
         "insert into zarn.i_xml_x03 ( SIFRAX03, TYPE_X03, XML__003, STAT_X03,DATUMZPL, USER_ZPL) values "
         "(:SIFRAX03,:TYPE_X03,empty_clob(),'1'    ,:DATUMZPL,:USER_ZPL) returning XML__003 into :XML__003",
         {{"SIFRAX03", 1}, {"TYPE_X03", "T"}, {"DATUMZPL", kNow}, {"USER_ZPL", "ME"}, {"XML__003", {}}}},
        {"ZARN",
         "update zarn.i_xml_x03 set TYPE_X03=:TYPE_X03, XML__003=empty_clob(),DATUMZPL=:DATUMZPL, "
         "USER_ZPL=:USER_ZPL    where sifrax03=:sifrax03  returning XML__003 INTO :XML__003 ",
         {{"SIFRAX03", 1}, {"TYPE_X03", "T"}, {"DATUMZPL", kNow}, {"USER_ZPL", "ME"}, {"XML__003", {}}}},
        {"ZARN", "select ROWID,USER__ID, USERNAME, USERPSWD from zarn.zsec_users", {}},
        {"ZARN", "select xxx.*,xxx.rowid from zorv_util.zorv_inst xxx where inst_desc like :uporabnik", {{"UPORABNIK", "%"}}},
        {"ZARN", "select rowid,st.* from zorv_util.zorv_stat st", {}},
        {"ZARN",
         "select grp.rowid,grp.idpo_061,akt.code_060 from zarn.po061grp grp,zarn.ka060ak0 akt  where sifra061=9 and "
         "akt.sifra060=grp.sifra060 for update",
         {}},
        {"ZARN",
         "select (lockrespdate-lockdate)* (24*60*60) as durationInSec from zorv_util.zorv_lock where (:traja=0 or "
         "lockrespdate-lockdate>=:traja/(24*60*60)) and trunc(lockdate)>=trunc(sysdate)-30",
         {{"TRAJA", 0}}},
        {"ZARN",
         "select * from zorv_util.zorv_lock where trunc(lockdate) <= to_date('01.01.2030', 'DD.MM.YYYY') + 1 and "
         "lockdate <= to_date('01.01.2030 10:00:00', 'DD.MM.YYYY HH24:MI:SS') and lockdate < :datum",
         {{"DATUM", "01.01.2030"}}},
        {"ZARN", "select trunc(sysdate)+:startnaUra/24 from dual", {{"STARTNAURA", "7"}}},
        {"ZARN", "select to_date(to_char(sysdate,'DD.MM.YYYY HH24:MI'),'DD.MM.YYYY HH24:MI') datum from dual", {}},
        {"ZARN", "select to_char(0.97*100,'999.9') GETHITRATIO, to_char(123456789,'999,999,999') value from dual", {}},
        {"ZARN", "select * from all_objects where (:tip = 'ALL' or object_TYPE = :TIP)", {{"TIP", "ALL"}}},
        {"ZARN",
         "select * from dba_sys_privs  where (:Owner like 'NULL' or grantee like :Owner) and    (:priv like "
         "'NULL' or privilege= :Priv)",
         {{"OWNER", "NULL"}, {"PRIV", "NULL"}}},
        {"ZARN", "insert into zorv_util.zorv_pl_tpl (tpl_sifra,tpl_desc,tpl_cont) values(:sifra,:desc,:cont)",
         {{"SIFRA", 1}, {"DESC", "d"}, {"CONT", QString(5000, 'x')}}},
        {"ZARN", "select username from all_users where UPPER(USERNAME)=UPPER(:USERNAME)", {{"USERNAME", "zarn"}}},
        {"ZARN", "select * from all_tables where table_name like 'AUD_%'", {}},
        {"ZARN", "  LOCK TABLE zarn.ka000hed IN EXCLUSIVE MODE NOWAIT", {}},
        {"ZARN",
         "select * from zarn.c_tab tbl where L is not null and not exists (select * from zarn.p_tab where "
         "p1=tbl.k1 and p2=tbl.k2)",
         {}},
        {"ZARN", "COMMIT", {}},
    });
}

TEST_F(ProgramStatements, DdlAndAdministration)
{
    runAll({
        {"ZARN", "TRUNCATE TABLE ZORV_UTIL.ZORV_PLAN_TABLE", {}},
        {"ZARN", "truncate table zorv_util.zorv_lock", {}},
        {"ZARN", "alter table zarn.pr908cxr disable constraint PR908_FK ", {}},
        {"ZARN", "alter table zarn.pr908cxr enable constraint PR908_FK ", {}},
        {"ZARN", "alter table zarn.c_tab add constraint \"C_TAB_FK\" foreign key(k1,k2) references zarn.p_tab ", {}},
        {"ZARN", "alter table zarn.c_tab drop constraint C_TAB_FK", {}},
        {"ZARN", "create index zarn.ka000_ix on zarn.ka000hed (desc_000)", {}},
        {"ZARN", "drop index zarn.\"KA000_IX\"", {}},
        {"ZARN", "CREATE OR REPLACE VIEW zarn.V_HED AS select sifra000, desc_000 from zarn.ka000hed", {}},
        {"SYS", "CREATE USER VUDO1 IDENTIFIED BY abc default tablespace zarn_pr  temporary tablespace temp", {}},
        {"SYS", "GRANT CONNECT,WMX,DBA TO VUDO1", {}},
        {"SYS",
         "GRANT EXECUTE ANY PROCEDURE, SELECT ANY DICTIONARY, SELECT ANY TABLE, UNLIMITED TABLESPACE, UPDATE ANY "
         "TABLE, DELETE ANY TABLE, INSERT ANY TABLE, CREATE SEQUENCE, DROP ANY SEQUENCE TO VUDO1",
         {}},
        {"SYS", "GRANT CREATE TABLE, CREATE VIEW TO VUDO1 WITH ADMIN OPTION", {}},
        {"SYS", "ALTER USER VUDO1 IDENTIFIED BY xyz", {}},
        {"SYS", "ALTER USER VUDO1 IDENTIFIED BY \"New Pw\"", {}},
        {"SYS", "ALTER USER VUDO1 DEFAULT TABLESPACE users TEMPORARY TABLESPACE temp", {}},
        {"SYS", "REVOKE DBA FROM VUDO1", {}},
        {"SYS", "CREATE ROLE GKVB1", {}},
        {"SYS", "GRANT ALL ON zarn.ka000hed TO GKVB1", {}},
        {"SYS", "REVOKE SELECT, UPDATE ON zarn.ka000hed FROM GKVB1", {}},
        {"ZARN", "GRANT ALL ON \"KA000HED\" TO WMX", {}},
        {"SYS", "DROP ROLE GKVB1", {}},
        {"SYS", "DROP USER VUDO1", {}},
        {"SYS", "create user \"12345\" identified by x", {}},
        {"SYS", "DROP USER \"12345\" CASCADE", {}},
        {"SYS",
         "CREATE TABLESPACE ZARN_KAT DATAFILE 'D:\\ORACLE\\ZARN_KAT01.DBF'  SIZE 5M AUTOEXTEND ON NEXT 1M "
         "MAXSIZE UNLIMITED DEFAULT STORAGE ( INITIAL 64K NEXT 64K MINEXTENTS 1 MAXEXTENTS UNLIMITED "
         "PCTINCREASE 0) PERMANENT",
         {}},
        {"SYS", "ALTER TABLESPACE \"ZARN_KAT\" OFFLINE NORMAL", {}},
        {"SYS", "ALTER TABLESPACE ZARN_KAT ONLINE", {}},
        {"SYS", "ALTER TABLESPACE ZARN_KAT ADD DATAFILE 'zarn_kat02.dbf'  SIZE 2M", {}},
        {"SYS", "ALTER DATABASE DATAFILE 'zarn_kat02.dbf'  RESIZE 3M", {}},
        {"SYS", "ALTER DATABASE DATAFILE 'zarn_kat02.dbf'   AUTOEXTEND ON  NEXT 2 M MAXSIZE UNLIMITED", {}},
        {"SYS", "ALTER DATABASE DATAFILE 'zarn_kat02.dbf'  AUTOEXTEND OFF", {}},
        {"SYS", "ALTER DATABASE DATAFILE 'zarn_kat02.dbf'  OFFLINE", {}},
        {"SYS", "DROP TABLESPACE ZARN_KAT", {}},
        {"SYS",
         "CREATE ROLLBACK SEGMENT LARGERB TABLESPACE \"ZARN_PR\" STORAGE ( INITIAL 1M NEXT 1M OPTIMAL 4M "
         "MINEXTENTS 2 MAXEXTENTS 100)",
         {}},
        {"SYS", "ALTER ROLLBACK SEGMENT \"LARGERB\" ONLINE", {}},
        {"ZARN", "SET TRANSACTION USE ROLLBACK SEGMENT LARGERB", {}},
        {"ZARN", "COMMIT", {}},
        {"SYS", "ALTER ROLLBACK SEGMENT \"LARGERB\" OFFLINE", {}},
        {"SYS", "DROP ROLLBACK SEGMENT LARGERB", {}},
        {"SYS", "ALTER SYSTEM ENABLE RESTRICTED SESSION", {}},
        {"SYS", "ALTER SYSTEM DISABLE RESTRICTED SESSION", {}},
        {"SYS", "alter system set job_queue_processes=4", {}},
        {"ZARN", "alter session set nls_date_format=\"DD.MM.YYYY\"", {}},
        {"ZARN", "ANALYZE TABLE zarn.ka900rep ESTIMATE STATISTICS", {}},
        {"ZARN", "ANALYZE TABLE zarn.ka900rep DELETE STATISTICS", {}},
        {"ZARN", "ANALYZE TABLE zarn.ka900rep VALIDATE STRUCTURE ", {}},
        {"ZARN", "ANALYZE TABLE zarn.ka900rep VALIDATE STRUCTURE  CASCADE", {}},
        {"ZARN",
         "EXPLAIN PLAN INTO ZORV_UTIL.ZORV_PLAN_TABLE FOR select * from zarn.ka900rep where sifra900 = 7 -- comment",
         {}},
        {"ZARN", "create sequence zarn.s_ka000 start with 1", {}},
        {"ZARN", "create synonym zarn.syn_hed for zarn.ka000hed", {}},
        {"ZARN", "comment on table zarn.ka000hed is 'head'", {}},
        {"ZARN", "comment on column zarn.ka000hed.desc_000 is 'description'", {}},
        {"ZARN", "create database link ZORVAUDT connect to zorv_audit identified by audit using 'ZORVAUDT'", {}},
        {"ZARN", "drop table zarn.c_tab", {}},
    });
    // The effects as the programs then read them back.
    EXPECT_EQ(scalar(*zarn_, "select count(*) from zorv_util.zorv_plan_table where id = 0"), "1");
    EXPECT_EQ(scalar(*zarn_, "select num_rows from dba_tables where owner = 'ZARN' and table_name = 'KA900REP'"), "<null>");
    EXPECT_EQ(scalar(*zarn_, "select comments from all_col_comments where table_name = 'KA000HED' and column_name = 'DESC_000'"),
              "description");
    EXPECT_EQ(scalar(*zarn_, "select host from user_db_links where db_link = 'ZORVAUDT'"), "ZORVAUDT");
    EXPECT_EQ(scalar(*zarn_, "select to_char(to_date('05.03.2024','DD.MM.YYYY')) from dual"), "05.03.2024");
}
