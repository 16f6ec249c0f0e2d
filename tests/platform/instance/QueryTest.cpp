// Queries through the engine: Oracle's semantics where SQLite's differ.
#include "InstanceFixture.h"

#include <QDateTime>

using namespace testing_support;

namespace {

// Runs SQL through the engine against a small staff table and checks the text of the result or the
// number of the Oracle error. The tables are built again before each test, so a test can rely on
// the rows exactly as listed in the set-up. A single value is checked with scalar, a list with
// column and a failure with errorOf, while run serves where several columns or binds are needed.
// The rows carry the edge cases: Ward has no salary or hire date, clark is in lower case and has
// no department, and no employee works in OPS.
class Query : public InstanceFixture
{
protected:
    // The base set-up has to come first, because the script runs on the session that sys()
    // returns.
    void SetUp() override
    {
        InstanceFixture::SetUp();
        // The boss column forms a tree: King over Blake and clark, Blake over Allen and Ward.
        // Expected values throughout depend on these rows, for example the 8 that adds five
        // employees and three departments, so a new or changed row shifts results in several
        // tests.
        script(sys(), "create table emp (id number(4) primary key, name varchar2(20), boss number(4), sal number(8,2), "
                      "dept char(3), hired date)\n/\n"
                      "insert into emp values (1, 'King', null, 5000, 'ACC', to_date('17.11.1981','DD.MM.YYYY'))\n/\n"
                      "insert into emp values (2, 'Blake', 1, 2850, 'SAL', to_date('01.05.1981','DD.MM.YYYY'))\n/\n"
                      "insert into emp values (3, 'Allen', 2, 1600, 'SAL', to_date('20.02.1981','DD.MM.YYYY'))\n/\n"
                      "insert into emp values (4, 'Ward', 2, null, 'SAL', null)\n/\n"
                      "insert into emp values (5, 'clark', 1, 2450, null, to_date('09.06.1981 10:30','DD.MM.YYYY HH24:MI'))\n/\n"
                      "create table dept (code char(3), title varchar2(30))\n/\n"
                      "insert into dept values ('ACC', 'Accounting')\n/\n"
                      "insert into dept values ('SAL', 'Sales')\n/\n"
                      "insert into dept values ('OPS', 'Operations')");
    }

    // Takes the first column of each row as text, in the order the rows arrive. NULL shows as
    // "<null>", and a query without rows gives an empty vector, which the ROWNUM test compares
    // with V{}.
    std::vector<QString> column(const QString& sql)
    {
        std::vector<QString> out;
        for (const ora::Row& r : run(sql))
            out.push_back(text(r[0]));
        return out;
    }
};

using V = std::vector<QString>;

} // namespace

TEST_F(Query, EmptyTextIsNullAndConcatenationIgnoresNull)
{
    EXPECT_EQ(scalar("select count(*) from dual where '' is null"), "1");
    // NULL and '' add nothing and numbers join in their shortest form, so the pieces are "a", "1"
    // and "2.5". Plain SQLite would make the whole chain NULL.
    EXPECT_EQ(scalar("select 'a' || null || 1 || '' || 2.50 from dual"), "a12.5");
    EXPECT_EQ(scalar("select null || '' from dual"), "<null>");
    // Comparing with '' is comparing with NULL, which is never true, so no row counts even though
    // all five have a name.
    EXPECT_EQ(scalar("select count(*) from emp where name = ''"), "0");
}

TEST_F(Query, NumbersDivideAsDecimalsAndDatesCountInDays)
{
    // SQLite divides two integers as integers and would give 3.
    EXPECT_EQ(scalar("select 7/2 from dual"), "3.5");
    // The quotient keeps the server's 40 digits, so the product misses 1 in the last one.
    EXPECT_EQ(scalar("select 1/(24*12) * 24 * 12 from dual"), ".9999999999999999999999999999999999999996");
    // ORA-01476, where SQLite would return NULL for a division by zero.
    EXPECT_EQ(errorOf("select 1/0 from dual"), 1476);
    EXPECT_EQ(scalar("select to_date('02.01.2024','DD.MM.YYYY') - to_date('01.01.2024','DD.MM.YYYY') from dual"), "1");
    // A date plus a number adds days, so 1/24 is one hour. The fraction has no finite decimal
    // form, yet the time has to land on 01:00.
    EXPECT_EQ(scalar("select to_char(to_date('01.01.2024','DD.MM.YYYY') + 1/24, 'DD.MM.YYYY HH24:MI') from dual"),
              "01.01.2024 01:00");
    // Noon minus midnight is .5 days, and .5 * 86400 seconds gives 43200.
    EXPECT_EQ(scalar("select (to_date('01.01.2024 12:00','DD.MM.YYYY HH24:MI') - to_date('01.01.2024','DD.MM.YYYY')) "
                     "* (24*60*60) from dual"),
              "43200");
    // Counters beyond 32 bits stay exact.
    EXPECT_EQ(scalar("select 4294967296 * 3 from dual"), "12884901888");
}

TEST_F(Query, TextComparesWithNumbersAndDatesByConversion)
{
    EXPECT_EQ(scalar("select name from emp where id = '3'"), "Allen");
    // The literal becomes a date before the comparison. Blake, Allen and clark (9 June, 10:30) lie
    // before 10 June 1981; King was hired in November, and Ward's NULL date matches nothing.
    EXPECT_EQ(scalar("select count(*) from emp where hired < '10.06.81'"), "3");
    // The column is a number, so the text is converted and fails with ORA-01722 instead of just
    // matching no row.
    EXPECT_EQ(errorOf("select count(*) from emp where id = 'x'"), 1722);
    // A CHAR column compares blank-padded with a literal.
    EXPECT_EQ(scalar("select title from dept where code = 'OPS'"), "Operations");
    // The id is bound as text against a NUMBER column. The date is bound at midnight because
    // equality includes the time of day, and Blake's date was stored without one.
    auto b = binds({{"ID", "2"}, {"D", QDateTime(QDate(1981, 5, 1), QTime(0, 0), Qt::UTC)}});
    EXPECT_EQ(text(run(sys(), "select name from emp where id = :id and hired = :d", b).at(0)[0]), "Blake");
}

TEST_F(Query, LikeIsCaseSensitiveWithWildcardsAndEscape)
{
    // SQLite's own LIKE ignores case for ASCII letters and would also find Allen, whose only A is
    // a capital. The sort goes by character code, which puts clark after the capitalised names.
    EXPECT_EQ(column("select name from emp where name like '%a%' order by name"), (V{"Blake", "Ward", "clark"}));
    EXPECT_EQ(column("select name from emp where name like 'c_ark'"), (V{"clark"}));
    // The doubled backslashes are C++ escapes; SQL sees one. The escaped underscore stands for
    // itself, so A_B matches and AXB in the next check does not.
    EXPECT_EQ(scalar("select count(*) from dual where 'A_B' like 'A\\_B' escape '\\'"), "1");
    EXPECT_EQ(scalar("select count(*) from dual where 'AXB' like 'A\\_B' escape '\\'"), "0");
    EXPECT_EQ(scalar("select count(*) from emp where name like null"), "0");
}

TEST_F(Query, NullsSortLastAscendingAndFirstDescending)
{
    // NULL ranks above all values here, while SQLite ranks it below them, so both directions need
    // checking.
    EXPECT_EQ(column("select sal from emp order by sal"), (V{"1600", "2450", "2850", "5000", "<null>"}));
    EXPECT_EQ(column("select sal from emp order by sal desc"), (V{"<null>", "5000", "2850", "2450", "1600"}));
    // The 1 means the first column of the select list, not a constant.
    EXPECT_EQ(column("select sal from emp order by 1 nulls first"), (V{"<null>", "1600", "2450", "2850", "5000"}));
}

TEST_F(Query, OldStyleOuterJoinsIncludingConstantsAndExpressions)
{
    EXPECT_EQ(column("select e.name || ':' || d.title from emp e, dept d where d.code(+) = e.dept order by e.id"),
              (V{"King:Accounting", "Blake:Sales", "Allen:Sales", "Ward:Sales", "clark:"}));
    // Both conditions carry (+) and so belong to the join; an unmarked salary test would drop
    // Operations. In Sales just Blake earns over 2000, and count(e.id) skips the NULL of the
    // unmatched row, giving 0 for Operations.
    EXPECT_EQ(column("select d.title || ':' || count(e.id) from dept d, emp e where e.dept(+) = d.code "
                     "and e.sal(+) > 2000 group by d.title order by d.title"),
              (V{"Accounting:1", "Operations:0", "Sales:1"}));
    // A chain: dept is optional to emp, emp (boss) optional to emp.
    EXPECT_EQ(column("select w.name || '/' || b.name from emp w, emp b where b.id(+) = w.boss order by w.id"),
              (V{"King/", "Blake/King", "Allen/Blake", "Ward/Blake", "clark/King"}));
}

TEST_F(Query, AnsiJoinsAndSubqueries)
{
    // The salary test sits in the ON clause, so it decides which rows find a partner: Ward alone
    // does, and WHERE then removes the rows with a NULL title.
    EXPECT_EQ(column("select e.name from emp e left outer join dept log on log.code = e.dept and e.sal is null "
                     "where log.title is not null"),
              (V{"Ward"}));
    EXPECT_EQ(column("select name from emp where id in (select boss from emp) order by 1"), (V{"Blake", "King"}));
    EXPECT_EQ(column("select name from emp e where not exists (select * from emp x where x.boss = e.id) order by 1"),
              (V{"Allen", "Ward", "clark"}));
    // The subquery runs for each outer row's department. clark drops out because a NULL department
    // equals nothing, which leaves the maximum NULL.
    EXPECT_EQ(column("select name from emp e where sal = (select max(sal) from emp x where x.dept = e.dept)"),
              (V{"King", "Blake"}));
    // ORA-01427 for a scalar subquery with several rows, where SQLite would quietly take the
    // first.
    EXPECT_EQ(errorOf("select (select name from emp) from dual"), 1427);
    // A scalar subquery that limits itself by ROWNUM or FETCH FIRST.
    EXPECT_EQ(column("select name from emp where id = (select id from emp where rownum < 2)"), (V{"King"}));
    EXPECT_EQ(column("select (select x.name from emp x where x.boss = e.id and rownum = 1) from emp e "
                     "where e.boss is null"),
              (V{"Blake"}));
    // FETCH FIRST applies after the sort and so returns the highest id, unlike ROWNUM, which
    // counts before it.
    EXPECT_EQ(scalar("select (select id from emp order by id desc fetch first 1 rows only) from dual"), "5");
    EXPECT_EQ(scalar("select sum(n) from (select count(*) n from emp union all select count(*) from dept)"), "8");
}

TEST_F(Query, SetOperatorsSortAndRemoveDuplicates)
{
    // There is no ORDER BY, so the order comes from the duplicate removal itself, with NULL last.
    // SAL occurs in both tables and appears once.
    EXPECT_EQ(column("select dept from emp union select code from dept"), (V{"ACC", "OPS", "SAL", "<null>"}));
    EXPECT_EQ(column("select code from dept minus select dept from emp"), (V{"OPS"}));
    EXPECT_EQ(column("select code from dept intersect select dept from emp"), (V{"ACC", "SAL"}));
    // ORA-01790 for a number set against text, which SQLite would mix freely; the next check
    // expects ORA-01789 for differing column counts.
    EXPECT_EQ(errorOf("select id from emp union select title from dept"), 1790);
    EXPECT_EQ(errorOf("select id, name from emp union select code from dept"), 1789);
}

TEST_F(Query, RownumLimitsBeforeOrderingAndGrouping)
{
    EXPECT_EQ(column("select id from emp where rownum < 3"), (V{"1", "2"}));
    EXPECT_EQ(column("select id from emp where rownum = 1"), (V{"1"}));
    // ROWNUM advances when a row is accepted. The first candidate gets 1 and is rejected, the next
    // one gets 1 again, so the condition never holds.
    EXPECT_EQ(column("select id from emp where rownum = 2"), V{});
    EXPECT_EQ(scalar("select count(*) from emp where rownum <= 3"), "3");
    // ROWNUM numbers the rows before ORDER BY sorts them.
    EXPECT_EQ(column("select id from emp where rownum <= 2 order by id desc"), (V{"2", "1"}));
    // Sorting in the inner query first makes the outer ROWNUM follow the name order.
    EXPECT_EQ(column("select rownum || '-' || name from (select name from emp order by name) where rownum < 3"),
              (V{"1-Allen", "2-Blake"}));
}

TEST_F(Query, GroupingErrorsAsTheServerReportsThem)
{
    // SQLite would accept this and the next statement, taking the bare column from some row of the
    // group, so the engine has to detect both itself.
    EXPECT_EQ(errorOf("select dept, count(*) from emp"), 937);
    EXPECT_EQ(errorOf("select dept, name, count(*) from emp group by dept"), 979);
    EXPECT_EQ(errorOf("select * from emp where count(*) > 1"), 934);
    EXPECT_EQ(column("select dept || count(*) from emp group by dept having count(*) > 1"), (V{"SAL3"}));
    // The grouped expression may be selected as it stands, and the NULL department forms a group
    // of its own.
    EXPECT_EQ(column("select upper(dept) from emp group by upper(dept) order by 1"), (V{"ACC", "SAL", "<null>"}));
}

TEST_F(Query, ConnectByWalksTheTreeDepthFirst)
{
    // At level 1 LPAD gets length 0 and yields NULL, which the concatenation ignores, so King has
    // no indent. Blake's subordinates come before his sibling clark.
    EXPECT_EQ(column("select lpad(' ', level - 1) || name from emp start with boss is null "
                     "connect by prior id = boss"),
              (V{"King", " Blake", "  Allen", "  Ward", " clark"}));
    // Without PRIOR the one row of dual is its own child at each level, until level 4 fails the
    // condition.
    EXPECT_EQ(column("select level from dual connect by level <= 3"), (V{"1", "2", "3"}));
}

TEST_F(Query, NamesResolveCaseInsensitivelyAndReportUnknownOnes)
{
    EXPECT_EQ(scalar("select NaMe from EMP where Id = 1"), "King");
    EXPECT_EQ(scalar("select sys.emp.name from sys.emp where emp.id = 1"), "King");
    EXPECT_EQ(errorOf("select nosuch from emp"), 904);
    EXPECT_EQ(errorOf("select * from nosuch"), 942);
    // Both copies of emp have an id, hence ORA-00918 for the ambiguous name.
    EXPECT_EQ(errorOf("select id from emp a, emp b"), 918);
}

TEST_F(Query, RowidSelectsAndFindsTheRow)
{
    const auto rows = run("select rowid, e.rowid, name from emp e where id = 3");
    // An ASSERT, because the lines below index the first row.
    ASSERT_EQ(rows.size(), 1u);
    const QString rowid = text(rows[0][0]);
    EXPECT_EQ(rowid.size(), 18);
    EXPECT_EQ(text(rows[0][1]), rowid);
    EXPECT_EQ(text(run(sys(), "select name from emp where rowid = :r", binds({{"R", rowid}})).at(0)[0]), "Allen");
    EXPECT_EQ(scalar("select count(*) from emp where rowid = '" + rowid + "'"), "1");
    // Text that cannot be a rowid is an error, ORA-01410, not a search without a match.
    EXPECT_EQ(errorOf("select * from emp where rowid = 'nonsense'"), 1410);
}

TEST_F(Query, DescribeGivesOracleTypesAndBaseColumns)
{
    auto st = sys().prepare("select id, name, dept, hired, sal * 2 twice, 'x' lit from emp");
    ora::BindSet none;
    // The column descriptions are read after execution; the bind set is empty because the
    // statement has no placeholders.
    st->execute(none);
    const auto& cols = st->columns();
    ASSERT_EQ(cols.size(), 6u);
    EXPECT_EQ(cols[0].type, ora::DataType::Number);
    EXPECT_EQ(cols[0].precision, 4);
    // The column is not nullable because it is the primary key; the table definition has no NOT
    // NULL.
    EXPECT_FALSE(cols[0].nullable);
    EXPECT_EQ(cols[1].type, ora::DataType::Varchar2);
    EXPECT_EQ(cols[1].size, 20);
    EXPECT_EQ(cols[1].baseTable, "EMP");
    EXPECT_EQ(cols[2].type, ora::DataType::Char);
    EXPECT_EQ(cols[3].type, ora::DataType::Date);
    // Unquoted aliases are reported in capitals, and a computed column has no base table.
    EXPECT_EQ(cols[4].name, "TWICE");
    EXPECT_TRUE(cols[4].baseTable.isEmpty());
    EXPECT_EQ(cols[5].name, "LIT");
}

TEST_F(Query, BroaderSqlTheWorksheetMaySend)
{
    EXPECT_EQ(column("with b as (select id, boss from emp where boss is not null) select count(*) from b"), (V{"4"}));
    EXPECT_EQ(column("select name from emp order by id fetch first 2 rows only"), (V{"King", "Blake"}));
    EXPECT_EQ(column("select name || ':' || row_number() over (partition by dept order by sal desc) from emp "
                     "where dept = 'SAL' order by sal desc"),
              (V{"Ward:1", "Blake:2", "Allen:3"})); // NULL sorts first in descending order
    // The window is the rows of the result.
    EXPECT_EQ(column("select sum(sal) over () - sal from emp where boss = 2 and sal is not null"), (V{"0"}));
    EXPECT_EQ(column("select e.name from emp e join dept d on d.code = e.dept where d.title = 'Accounting'"), (V{"King"}));
    EXPECT_EQ(column("select extract(year from hired) || '/' || trim(both 'K' from name) || '/' || "
                     "trim(leading ' ' from '  x') from emp where id = 1"),
              (V{"1981/ing/x"}));
    // The parentheses matter: || and + rank equally in Oracle, so without them the 1 would be
    // added to the joined text.
    EXPECT_EQ(column("select cast(sal as varchar2(10)) || '|' || (cast('7' as number) + 1) from emp where id = 3"),
              (V{"1600|8"}));
    // Ward's NULL salary makes both comparisons unknown and falls through to ELSE.
    EXPECT_EQ(column("select case when sal > 3000 then 'high' when sal > 2000 then 'mid' else 'low' end from emp "
                     "order by id"),
              (V{"high", "mid", "low", "low", "mid"}));
    EXPECT_EQ(column("select case dept when 'SAL' then 1 else 0 end from emp where id = 2"), (V{"1"}));
    EXPECT_EQ(column("select nvl2(sal, 'y', 'n') || nullif(1, 1) || coalesce(null, null, 'z') from emp where id = 4"),
              (V{"nz"}));
    EXPECT_EQ(column("select name from emp where (dept, boss) in (select 'SAL', 2 from dual) order by 1"),
              (V{"Allen", "Ward"}));
    // The subquery leaves out Ward's NULL, since a NULL in the list would keep ALL from being true
    // for any row.
    EXPECT_EQ(column("select name from emp where sal > all (select sal from emp where dept = 'SAL' and sal is not null)"),
              (V{"King"}));
    EXPECT_EQ(column("select name from emp where sal < any (select 2000 from dual)"), (V{"Allen"}));
    EXPECT_EQ(column("select distinct dept from emp where dept is not null order by dept desc"), (V{"SAL", "ACC"}));
    EXPECT_EQ(column("select (select count(*) from emp x where x.boss = e.id) from emp e where id = 2"), (V{"2"}));
    // Duplicates go by value: five rows of 1 and three rows of 2 shrink to two rows.
    EXPECT_EQ(column("select count(*) from (select 1 from emp union select 2 from dept)"), (V{"2"}));
}
