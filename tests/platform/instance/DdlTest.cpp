// DDL: objects appear in the catalog at once, failing DDL changes nothing, and
// the storage follows ALTER TABLE.
#include "InstanceFixture.h"

using namespace testing_support;

namespace {

using V = std::vector<QString>;

class Ddl : public InstanceFixture
{
protected:
    V column(const QString& sql)
    {
        V out;
        for (const ora::Row& r : run(sql))
            out.push_back(text(r[0]));
        return out;
    }
};

} // namespace

TEST_F(Ddl, CreateTableWithNamedConstraintsAndStorageClauses)
{
    run("create table zt (id number(10) not null, code varchar2(10 char) default 'N', amount number(12,2), "
        "constraint zt_pk primary key (id) using index tablespace users, constraint zt_ck check (amount > 0)) "
        "tablespace users pctfree 10 storage (initial 64k next 1m)");
    EXPECT_EQ(errorOf("create table zt (a number)"), 955);
    EXPECT_EQ(errorOf("create table zu (a number, a number)"), 957);
    EXPECT_EQ(errorOf("create table zu (a varchar2)"), 906);
    EXPECT_EQ(errorOf("create table zu (a blah)"), 902);
    run("insert into zt (id) values (1)");
    EXPECT_EQ(scalar("select code from zt"), "N");
}

TEST_F(Ddl, AlterTableAddModifyDropRename)
{
    run("create table at1 (a number, b varchar2(5))");
    run("insert into at1 values (1, 'xx')");
    run("alter table at1 add (c date default to_date('01.01.2020','DD.MM.YYYY'), d number(3))");
    EXPECT_EQ(scalar("select to_char(c,'YYYY') from at1"), "2020");
    EXPECT_EQ(errorOf("alter table at1 add (a number)"), 1430);
    EXPECT_EQ(errorOf("alter table at1 modify (b varchar2(1))"), 1441);
    run("alter table at1 modify (b varchar2(20))");
    run("insert into at1 (a, b) values (2, 'twenty chars long!!')");
    EXPECT_EQ(errorOf("alter table at1 modify (d not null)"), 2296);
    run("alter table at1 rename column b to bb");
    EXPECT_EQ(scalar("select bb from at1 where a = 1"), "xx");
    run("alter table at1 drop column d");
    EXPECT_EQ(errorOf("select d from at1"), 904);
    run("alter table at1 rename to at2");
    EXPECT_EQ(scalar("select count(*) from at2"), "2");
    EXPECT_EQ(errorOf("select * from at1"), 942);
}

TEST_F(Ddl, ForeignKeyAddedLaterAndDropTableRules)
{
    run("create table p1 (id number primary key)");
    run("create table c1 (id number, pid number)");
    run("insert into c1 values (1, 5)");
    EXPECT_EQ(errorOf("alter table c1 add constraint c1_fk foreign key (pid) references p1"), 2298);
    run("delete from c1");
    run("alter table c1 add constraint c1_fk foreign key (pid) references p1 (id)");
    EXPECT_EQ(errorOf("alter table c1 add constraint c1_fk foreign key (pid) references p1 (id)"), 2264);
    EXPECT_EQ(errorOf("drop table p1"), 2449);
    EXPECT_EQ(errorOf("truncate table p1"), 2266);
    EXPECT_EQ(errorOf("alter table c1 drop constraint nosuch"), 2443);
    run("drop table p1 cascade constraints");
    run("insert into c1 values (2, 7)");
    EXPECT_EQ(scalar("select count(*) from c1"), "1");
}

TEST_F(Ddl, ViewsWithColumnListsAndInvalidation)
{
    run("create table vt (a number, b varchar2(10))");
    run("insert into vt values (1, 'one')");
    run("create or replace view vv (x, y) as select a, upper(b) from vt where a > 0 with read only");
    EXPECT_EQ(scalar("select y from vv where x = 1"), "ONE");
    EXPECT_EQ(errorOf("create view vw as select a, a + 1 from vt"), 998);
    run("alter table vt drop column b");
    EXPECT_EQ(errorOf("select * from vv"), 4063);
    run("alter table vt add (b varchar2(10))");
    EXPECT_EQ(scalar("select count(*) from vv"), "1");
}

TEST_F(Ddl, IndexesAndTheirRules)
{
    run("create table it (a number constraint it_pk primary key, b varchar2(10), c number)");
    run("create unique index it_b on it (b)");
    run("create index it_fn on it (upper(b), c desc)");
    EXPECT_EQ(errorOf("create index it_b2 on it (b)"), 1408);
    run("insert into it values (1, 'x', 1)");
    EXPECT_EQ(errorOf("insert into it values (2, 'x', 1)"), 1);
    EXPECT_EQ(errorOf("drop index it_pk"), 2429);
    EXPECT_EQ(errorOf("drop index nosuch"), 1418);
    run("drop index it_b");
    run("insert into it values (2, 'x', 1)");
    EXPECT_EQ(errorOf("create unique index it_b on it (b)"), 1452);
}

TEST_F(Ddl, SequencesSynonymsCommentsAndTruncate)
{
    run("create sequence sq minvalue 1 maxvalue 3 cycle nocache");
    EXPECT_EQ(column("select sq.nextval from dual connect by level <= 1"), V{"1"});
    run("select sq.nextval from dual");
    run("select sq.nextval from dual");
    EXPECT_EQ(scalar("select sq.nextval from dual"), "1");
    EXPECT_EQ(errorOf("select nosuch.nextval from dual"), 2289);
    EXPECT_EQ(errorOf("select sys.nosuch.currval from dual"), 2289);
    EXPECT_EQ(errorOf("select dual.nextval from dual"), 904);  // a source's column, not a sequence
    EXPECT_EQ(errorOf("create sequence sq2 increment by 0"), 4002);
    EXPECT_EQ(errorOf("alter sequence sq start with 2"), 2283);
    run("create table st (a number)");
    run("insert into st values (1)");
    run("create public synonym pst for sys.st");
    EXPECT_EQ(errorOf("create public synonym pst for sys.st"), 955);
    run("create or replace public synonym pst for sys.st");
    auto system = logon("SYSTEM", "manager");
    EXPECT_EQ(scalar(*system, "select count(*) from pst"), "1");
    run("comment on table st is 'table comment'");
    run("comment on column st.a is 'column comment'");
    EXPECT_EQ(errorOf("comment on column st.nosuch is 'x'"), 904);
    run("truncate table st");
    EXPECT_EQ(scalar("select count(*) from st"), "0");
    run("drop public synonym pst");
    EXPECT_EQ(errorOf("drop public synonym pst"), 1432);
}

TEST_F(Ddl, CreateTableAsSelectCopiesShapeAndRows)
{
    run("create table src (id number(5) not null, name varchar2(10))");
    run("insert into src values (1, 'a')");
    run("insert into src values (2, 'b')");
    run("create table cp as select * from src where rownum < 2");
    EXPECT_EQ(scalar("select name from cp"), "a");
    EXPECT_EQ(errorOf("insert into cp (name) values ('x')"), 1400);
    EXPECT_EQ(errorOf("create table cp2 as select id + 1 from src"), 998);
    run("create table cp2 (n, m) as select id, name from src");
    EXPECT_EQ(scalar("select count(*) from cp2"), "2");
}

TEST_F(Ddl, RollbackSegmentStorageChanges)
{
    run("create rollback segment rbs_t tablespace users storage (initial 64k next 64k optimal null "
               "minextents 2 maxextents 50)");
    const QString row = "select next_extent || '/' || max_extents || '/' || nvl(to_char(optsize), '-') "
                        "from dba_rollback_segs where segment_name = 'RBS_T'";
    EXPECT_EQ(scalar(row), "65536/50/-");
    run("alter rollback segment rbs_t storage (next 128k optimal 1m maxextents 80)");
    EXPECT_EQ(scalar(row), "131072/80/1048576");
    run("alter rollback segment rbs_t storage (next 256k optimal null)");
    EXPECT_EQ(scalar(row), "262144/80/-");
    run("drop rollback segment rbs_t");
}

TEST_F(Ddl, AReadOnlyTablespaceRefusesWritesAsTheServerDoes)
{
    run("create tablespace ro datafile 'ro01.dbf' size 1M");
    run("create table rot (a number) tablespace ro");
    run("insert into rot values (1)");
    run("create or replace procedure add_rot is begin insert into rot values (3); end;");
    run("alter tablespace ro read only");
    EXPECT_EQ(scalar("select status from dba_tablespaces where tablespace_name = 'RO'"), "READ ONLY");

    const std::pair<const char*, int> refused[] = {
        {"insert into rot values (2)", 372},
        {"update rot set a = 2", 372},
        {"delete from rot", 372},
        {"begin add_rot; end;", 372},
        {"create table rot2 (a number) tablespace ro", 1647},
        {"create index rot_i on rot (a) tablespace ro", 1647},
        {"alter tablespace ro read only", 1644},
        {"alter tablespace system read only", 1643},
    };
    for (const auto& [statement, code] : refused)
        EXPECT_EQ(errorOf(statement), code) << statement;
    EXPECT_EQ(scalar("select count(*) from rot"), "1") << "reads go on";

    // A temporary table keeps its rows in the temporary tablespace.
    run("create user rou identified by rou default tablespace ro");
    run("grant create session, create table to rou");
    const auto rou = logon("ROU", "rou");
    EXPECT_EQ(errorOf(*rou, "create table rop (a number)"), 1647);
    run(*rou, "create global temporary table rog (a number) on commit preserve rows");
    EXPECT_EQ(errorOf(*rou, "insert into rog values (1)"), 0);

    const QString id = scalar("select file_id from dba_data_files where tablespace_name = 'RO'");
    const QString path = scalar("select file_name from dba_data_files where tablespace_name = 'RO'");
    QString message;
    try {
        run("insert into rot values (2)");
    } catch (const EOracleError& error) {
        message = error.Message();
    }
    EXPECT_EQ(message, "ORA-00372: file " + id + " cannot be modified at this time\nORA-01110: data file " + id +
                           ": '" + path + "'");

    run("alter tablespace ro online");
    EXPECT_EQ(scalar("select status from dba_tablespaces where tablespace_name = 'RO'"), "READ ONLY")
        << "online already, and still read only";
    run("alter tablespace ro read write");
    EXPECT_EQ(errorOf("alter tablespace ro read write"), 1646);
    EXPECT_EQ(errorOf("insert into rot values (2)"), 0);
    run("alter tablespace ro offline");
    EXPECT_EQ(errorOf("alter tablespace ro read only"), 1539);
}
