// Writes: values checked as the server checks them, constraints enforced with
// their names, and a failed statement leaving the data as it was.
#include "InstanceFixture.h"

using namespace testing_support;

namespace {

class Dml : public InstanceFixture
{
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        script(sys(), "create table par (id number(5) constraint par_pk primary key, code varchar2(5) "
                      "constraint par_uk unique)\n/\n"
                      "create table chi (id number(5) primary key, par_id number(5) constraint chi_fk references par, "
                      "qty number(6,2) constraint chi_qty check (qty >= 0), note char(4), d date)\n/\n"
                      "insert into par values (1, 'A')\n/\ninsert into par values (2, 'B')\n/\n"
                      "insert into chi (id, par_id, qty) values (10, 1, 1.5)");
    }
    QString count(const QString& table) { return scalar("select count(*) from " + table); }
};

struct Violation
{
    const char* sql;
    int code;
    const char* text;
};

} // namespace

TEST_F(Dml, ViolationsGiveTheServersErrorAndChangeNothing)
{
    const Violation cases[] = {
        {"insert into par values (1, 'Z')", 1, "ORA-00001: unique constraint (SYS.PAR_PK) violated"},
        {"insert into par values (3, 'A')", 1, "ORA-00001: unique constraint (SYS.PAR_UK) violated"},
        {"insert into par (code) values ('Q')", 1400, "ORA-01400: cannot insert NULL into (\"SYS\".\"PAR\".\"ID\")"},
        {"update par set id = null where id = 2", 1407, "ORA-01407: cannot update (\"SYS\".\"PAR\".\"ID\") to NULL"},
        {"insert into par values (3, 'TOOLONG')", 12899,
         "ORA-12899: value too large for column \"SYS\".\"PAR\".\"CODE\" (actual: 7, maximum: 5)"},
        {"insert into chi (id, qty) values (11, 12345.6)", 1438,
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"insert into chi (id, par_id) values (11, 9)", 2291,
         "ORA-02291: integrity constraint (SYS.CHI_FK) violated - parent key not found"},
        {"delete from par where id = 1", 2292,
         "ORA-02292: integrity constraint (SYS.CHI_FK) violated - child record found"},
        {"update par set id = 5 where id = 1", 2292,
         "ORA-02292: integrity constraint (SYS.CHI_FK) violated - child record found"},
        {"insert into chi (id, qty) values (11, -1)", 2290, "ORA-02290: check constraint (SYS.CHI_QTY) violated"},
        {"insert into chi (id, qty) values (11, 'abc')", 1722, "ORA-01722: invalid number"},
    };
    for (const Violation& v : cases) {
        try {
            run(sys(), v.sql);
            ADD_FAILURE() << v.sql;
        } catch (const EOracleError& e) {
            EXPECT_EQ(e.ErrorCode(), v.code) << v.sql;
            EXPECT_EQ(e.Message(), v.text) << v.sql;
        }
    }
    EXPECT_EQ(count("par"), "2");
    EXPECT_EQ(count("chi"), "1");
    EXPECT_EQ(scalar("select id from par where code = 'A'"), "1");
}

TEST_F(Dml, AMultiRowStatementFailingHalfwayWritesNothing)
{
    EXPECT_EQ(errorOf("insert into par select id + 1, 'N' || id from par"), 1);
    EXPECT_EQ(count("par"), "2");
    EXPECT_EQ(errorOf("update chi set qty = qty - 2"), 2290);
    EXPECT_EQ(scalar("select qty from chi"), "1.5");
}

TEST_F(Dml, ValuesAreStoredAsTheColumnTypeWants)
{
    run("insert into chi (id, qty, note, d) values ('12', '3.456', 'ab', '05.03.24')");
    EXPECT_EQ(scalar("select qty from chi where id = 12"), "3.46");
    EXPECT_EQ(scalar("select note || '|' from chi where id = 12"), "ab  |");
    EXPECT_EQ(scalar("select to_char(d, 'YYYY-MM-DD') from chi where id = 12"), "2024-03-05");
    EXPECT_EQ(errorOf("insert into chi (id, d) values (13, '31.02.24')"), 1839);
}

TEST_F(Dml, DisabledConstraintsAreNotEnforcedAndEnableValidates)
{
    run("alter table chi disable constraint chi_fk");
    run("insert into chi (id, par_id) values (20, 99)");
    try {
        run("alter table chi enable constraint chi_fk");
        ADD_FAILURE();
    } catch (const EOracleError& e) {
        EXPECT_EQ(e.Message(), "ORA-02298: cannot validate (SYS.CHI_FK) - parent keys not found");
    }
    EXPECT_EQ(scalar("select count(*) from chi where par_id = 99"), "1");
    run("delete from chi where id = 20");
    run("alter table chi enable constraint chi_fk");
    EXPECT_EQ(errorOf("insert into chi (id, par_id) values (21, 99)"), 2291);
}

TEST_F(Dml, CascadingAndSelfReferencingForeignKeys)
{
    script(sys(), "create table node (id number primary key, parent number)\n/\n"
                  "alter table node add constraint node_fk foreign key (parent) references node (id) on delete cascade\n/\n"
                  "insert into node values (1, null)\n/\ninsert into node values (2, 1)\n/\n"
                  "insert into node values (3, 2)\n/\ninsert into node values (4, null)");
    EXPECT_EQ(errorOf("insert into node values (5, 42)"), 2291);
    run("delete from node where id = 1");
    EXPECT_EQ(scalar("select count(*) from node"), "1");
}

// A key of a table on itself is checked when the statement ends: a whole
// hierarchy goes at once and children may come before their parents, while
// what is still violated at the end fails and leaves the rows as they were.
TEST_F(Dml, SelfReferencesAreCheckedWhenTheStatementEnds)
{
    script(sys(), "create table tree (id number primary key, parent number)\n/\n"
                  "alter table tree add constraint tree_fk foreign key (parent) references tree\n/\n"
                  "insert into tree select 10 - level, case when level < 4 then 9 - level end from dual "
                  "connect by level <= 4");
    EXPECT_EQ(scalar("select count(*) from tree where parent is not null"), "3");
    const Violation cases[] = {
        {"delete from tree where id = 8", 2292, "ORA-02292: integrity constraint (SYS.TREE_FK) violated - child record found"},
        {"update tree set id = 100 where id = 7", 2292, ""},
        {"insert into tree select 20 + level, 30 + level from dual connect by level <= 2", 2291,
         "ORA-02291: integrity constraint (SYS.TREE_FK) violated - parent key not found"},
        {"update tree set parent = 50 where id = 9", 2291, ""},
    };
    for (const Violation& v : cases) {
        try {
            run(v.sql);
            ADD_FAILURE() << v.sql;
        } catch (const EOracleError& e) {
            EXPECT_EQ(e.ErrorCode(), v.code) << v.sql;
            if (*v.text) {
                EXPECT_EQ(e.Message().toStdString(), v.text);
            }
        }
        EXPECT_EQ(scalar("select sum(id) || '/' || sum(parent) from tree"), "30/21") << v.sql;
    }
    run("update tree set id = id + 100, parent = parent + 100");
    EXPECT_EQ(scalar("select count(*) from tree t where not exists (select 1 from tree p where p.id = t.parent) "
                     "and t.parent is not null"), "0");
    run("insert into tree values (1, null)");
    run("insert into tree values (2, 1)"); // the parent's row comes first
    run("delete from tree");
    EXPECT_EQ(scalar("select count(*) from tree"), "0");
}

TEST_F(Dml, RowidUpdatesAndDeletesWithoutFrom)
{
    const QString rowid = scalar("select rowid from par where id = 2");
    run(sys(), "update par set code = :c where rowid = :r", binds({{"C", "BB"}, {"R", rowid}}));
    EXPECT_EQ(scalar("select code from par where id = 2"), "BB");
    run("delete chi where rownum < 5");
    EXPECT_EQ(count("chi"), "0");
}

TEST_F(Dml, ReturningIntoBindsAndRowsProcessed)
{
    ora::BindSet b = binds({{"ID", 7}, {"CODE", "G"}, {"OUT_ID", {}}});
    auto st = sys().prepare("insert into par values (:id, :code) returning id * 10 into :out_id");
    st->execute(b);
    EXPECT_EQ(st->rowsProcessed(), 1);
    EXPECT_EQ(text(b["OUT_ID"].value), "70");
    auto upd = sys().prepare("update par set code = lower(code)");
    ora::BindSet none;
    upd->execute(none);
    EXPECT_EQ(upd->rowsProcessed(), 3);
}

TEST_F(Dml, SequencesAndDefaults)
{
    script(sys(), "create sequence s start with 5 increment by 5\n/\n"
                  "create table tt (id number, who varchar2(30) default user, at date default sysdate)");
    EXPECT_EQ(scalar("select s.nextval from dual"), "5");
    EXPECT_EQ(scalar("select s.currval from dual"), "5");
    run("insert into tt (id) values (s.nextval)");
    EXPECT_EQ(scalar("select id || who from tt"), "10SYS");
    EXPECT_EQ(scalar("select count(*) from tt where at is not null"), "1");
    // CURRVAL belongs to the session that drew the number.
    auto other = logon("SYS", "sys", true);
    EXPECT_EQ(errorOf(*other, "select s.currval from dual"), 8002);
}

TEST_F(Dml, MergeUpdatesMatchedAndInsertsTheRest)
{
    script(sys(), "create table src (id number, code varchar2(5))\n/\n"
                  "insert into src values (1, 'X')\n/\ninsert into src values (3, 'Y')");
    run("merge into par p using src s on (p.id = s.id) when matched then update set p.code = s.code "
        "when not matched then insert (id, code) values (s.id, s.code)");
    std::vector<QString> rows;
    for (const ora::Row& r : run("select id || code from par order by id"))
        rows.push_back(text(r[0]));
    EXPECT_EQ(rows, (std::vector<QString>{"1X", "2B", "3Y"}));
}

TEST_F(Dml, NumbersAndDatesDoNotConvertIntoEachOther)
{
    EXPECT_EQ(errorOf("insert into chi (id, qty) values (30, sysdate)"), 932);
    EXPECT_EQ(errorOf("insert into chi (id, d) values (30, 5)"), 932);
    EXPECT_EQ(errorOf("update chi set d = 1"), 932);
    try {
        run("insert into chi (id, qty) values (30, sysdate)");
    } catch (const EOracleError& e) {
        EXPECT_EQ(e.Message(), "ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
    }
}
