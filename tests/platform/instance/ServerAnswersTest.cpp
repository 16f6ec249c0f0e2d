// Scripts as users run them, with the rows or the error the server answers:
// analytic and hierarchical queries, MERGE, comparisons and conversions,
// DDL checks and the statements that once met SQLite's own errors.
#include "EOracleError.h"
#include "InstanceFixture.h"
#include "storage/InstanceRoot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

using namespace testing_support;

namespace {

// Runs statements against an instance and compares the answer, rows or error, with a text written
// down beforehand. Most checks are entries of this type in kCases: AsTheServer runs the set-up of
// an entry, then its query, lets answerOf flatten the rows into one line, or takes the message of
// the error, and compares that with the expected text. The entries do not depend on each other, as
// each becomes a test with a fixture of its own. Two further tests, on a copied instance folder
// and on a missing login environment, need steps that do not fit this form and use the fixture
// directly.
struct Case
{
    // Becomes the last part of the test's name through the generator at INSTANTIATE_TEST_SUITE_P.
    // GoogleTest accepts only letters, digits and underscores there and demands that no two
    // entries share a name.
    const char* name;
    // Its effects on the session must still hold when the query runs. The cases with
    // nls_numeric_characters change a session setting here and read with it afterwards, and
    // AutonomousUpdateOfTheCallersRowDeadlocks leaves an update uncommitted so that the procedure
    // called by the query meets the locked row and gets ORA-00060. The pointer must not be null,
    // since the test reads its first character.
    const char* setup;    // statements separated by lines holding "/"; may be empty
    // Exactly one statement, without a "/" line, as it goes to run and not to script. It may be
    // DML, DDL or a PL/SQL block when an error is expected. To check the effect of such a
    // statement, put it last in the set-up and select the result here, as
    // MergeDeleteDoesNotReinsert does: row 1 is set to 99 and deleted for being over 50, row 2
    // becomes 5, row 3 is inserted, and the query answers "2:5;3:7".
    const char* query;    // the statement whose answer is checked
    // Row order counts, so a query with several rows needs an ORDER BY or another fixed order.
    // Values are not quoted: with a decimal comma, to_char(1234.5) stands as "1234,5" and looks
    // like two columns. For an error only the number is given, since the message text after it is
    // not compared.
    const char* expected; // rows as "a,b;c,d" (NULL as <null>), or the error "ORA-nnnnn"
};

// A small hierarchy: King leads Blake and Clark, Blake leads Allen and Ward,
// Clark leads Miller.
const char* const kEmp =
    "create table emp (id number(4) primary key, mgr number(4), name varchar2(10), sal number(7,2), "
    "dept number(2), hired date)\n/\n"
    "insert into emp values (1, null, 'King', 5000, 10, to_date('01.01.2024','DD.MM.YYYY'))\n/\n"
    "insert into emp values (2, 1, 'Blake', 2850, 30, to_date('02.01.2024','DD.MM.YYYY'))\n/\n"
    "insert into emp values (3, 1, 'Clark', 2450, 10, to_date('04.01.2024','DD.MM.YYYY'))\n/\n"
    "insert into emp values (4, 2, 'Allen', 1600, 30, to_date('05.01.2024','DD.MM.YYYY'))\n/\n"
    "insert into emp values (5, 2, 'Ward', 1250, 30, to_date('05.01.2024','DD.MM.YYYY'))\n/\n"
    "insert into emp values (6, 3, 'Miller', 1300, 10, to_date('09.01.2024 10:00','DD.MM.YYYY HH24:MI'))";

// NUMBERs of every form in one indexed column: integers, short decimals, exact
// decimals of more than 15 digits (1/3 twice), and integers beyond 64 bits; and a
// NUMBER(10,2) that holds only short ones.
const char* const kDecimals =
    "create table d (v number)\n/\ncreate index d_v on d (v)\n/\n"
    "insert into d select -100000000000000000000 from dual union all select -1/3 from dual union all "
    "select -5 from dual union all select 0 from dual union all select 0.1 from dual union all "
    "select 1/3 from dual union all select 2 from dual union all select 123456789012345.67 from dual "
    "union all select 100000000000000000000 from dual union all select 2/6 from dual union all "
    "select 0.10000000000000000001 from dual union all select -0.5 from dual union all "
    "select 9223372036854775807 from dual union all select 123456789012345.6 from dual union all "
    "select 123456789012345 from dual\n/\n"
    "create table s (v number(10,2))\n/\ninsert into s values (1.5)\n/\ninsert into s values (2.5)";

// To add a case, work the result out by hand from the set-up. LAST_NUMBER shows how: with a cache
// of 20, five numbers taken leave 21, and 21 numbers taken open a second cache and leave 41.
// S_ALTER has used 5 when its cache becomes 10, so the next number, 6, opens a cache of 6 to 15
// and leaves 16. kEmp and kDecimals serve many entries, so a row added to either shifts their
// counts: kDecimals has 15 rows with 1/3 twice, hence 14 distinct values and 13 + 2 * 2 = 17 rows
// in the self-join.
const Case kCases[] = {
    {"DecimalArithmeticKeepsTheServersDigits", "",
     "select 1234567890123456.75 * 2, round(2/3, 20), 123456789.123456789, 1/3, 10/3, 1/3 + 2/3 from dual",
     "2469135780246913.5,.66666666666666666667,123456789.123456789,.3333333333333333333333333333333333333333,"
     "3.33333333333333333333333333333333333333,1"},
    {"MoneyKeepsItsCents",
     "create table m (v number(18,2))\n/\ninsert into m values (123456789012345.67)\n/\n"
     "insert into m values (0.01)\n/\ninsert into m values (99999999999999.99)",
     "select sum(v), avg(v), max(v), min(v), count(*) from m where v > 0.001",
     "223456789012345.67,74485596337448.55666666666666666666666667,123456789012345.67,.01,3"},
    {"AverageOfAWideIntegerAndAHalf", "",
     "select avg(x) from (select 12345678901234567890 x from dual union all select 0.5 from dual)",
     "6172839450617283945.25"},
    {"ThirtyEightDigitsWholeAndFraction",
     "create table p (n number(38), f number)\n/\n"
     "insert into p values (12345678901234567890123456789012345678, .12345678901234567890123456789012345678)",
     "select n, f, f * 10, n - 1 from p",
     "12345678901234567890123456789012345678,.12345678901234567890123456789012345678,"
     "1.2345678901234567890123456789012345678,12345678901234567890123456789012345677"},
    {"NegativeScaleRoundsLeftOfThePoint",
     "create table r (a number(10,-2))\n/\ninsert into r values (12345.678)\n/\ninsert into r values "
     "(150)\n/\n"
     "insert into r values (49)\n/\ninsert into r values (-150)\n/\ninsert into r values (999999999949)",
     "select a from r order by a", "-200;0;200;12300;999999999900"},
    {"NegativeScaleLimitsThePrecision", "create table r (a number(5,-2))", "insert into r values (12345678)",
     "ORA-01438"},
    {"NegativeScaleInTheDictionary", "create table r (a number(10,-1), b number(10), c number(5,-3))",
     "select column_name || ':' || data_precision || ':' || data_scale from user_tab_columns "
     "where table_name = 'R' order by column_id",
     "A:10:-1;B:10:0;C:5:-3"},
    {"ExactDecimalsSortAmongAllForms", kDecimals, "select v from d order by v",
     "-100000000000000000000;-5;-.5;-.3333333333333333333333333333333333333333;0;.1;.10000000000000000001;"
     ".3333333333333333333333333333333333333333;.3333333333333333333333333333333333333333;2;123456789012345;"
     "123456789012345.6;123456789012345.67;9223372036854775807;100000000000000000000"},
    {"ExactDecimalsSortDescending", kDecimals, "select v from d where v > 1 order by 1 desc",
     "100000000000000000000;9223372036854775807;123456789012345.67;123456789012345.6;123456789012345;2"},
    {"ExactDecimalsCompareWithLiterals", kDecimals,
     "select (select count(*) from d where v > 0.1), (select count(*) from d where v < -0.4), "
     "(select count(*) from d where v between 0.1 and 0.34), (select count(*) from d where v >= "
     "123456789012345.6), "
     "(select count(*) from d where v <= 1/3), (select count(*) from d where -1/3 >= v), "
     "(select count(*) from d where v <> 2/6) from dual",
     "9,3,4,4,9,4,13"},
    {"ShortColumnsCompareWithExactDecimals", kDecimals,
     "select (select count(*) from s where v > 1.50000000000000000001), "
     "(select count(*) from s where v > 1.49999999999999999999), "
     "(select count(*) from s where v < 2.49999999999999999999), (select count(*) from s where v >= 1/3), "
     "(select count(*) from s where v < 100000000000000000000), (select count(*) from s where v > -1e20) "
     "from dual",
     "1,2,1,2,2,2"},
    {"ExactDecimalsGroupJoinAndAggregate", kDecimals,
     "select (select count(distinct v) from d), (select min(v) from d), (select max(v) from d where v < 1), "
     "(select count(*) from d a, d b where a.v = b.v), (select max(v) from d group by v having count(*) > 1) "
     "from dual",
     "14,-100000000000000000000,.3333333333333333333333333333333333333333,17,"
     ".3333333333333333333333333333333333333333"},
    {"ExactDecimalsInAnalyticOrder", kDecimals,
     "select row_number() over (order by v), v, max(v) over (order by v rows between 1 preceding and current "
     "row) "
     "from d where v > -1 and v < 1 order by 1",
     "1,-.5,-.5;2,-.3333333333333333333333333333333333333333,-.3333333333333333333333333333333333333333;3,0,"
     "0;"
     "4,.1,.1;5,.10000000000000000001,.10000000000000000001;"
     "6,.3333333333333333333333333333333333333333,.3333333333333333333333333333333333333333;"
     "7,.3333333333333333333333333333333333333333,.3333333333333333333333333333333333333333"},
    {"ExactDecimalsSortInACompound", kDecimals,
     "select v from d where v < 0 union select v from d where v > 123456789012345.5",
     "-100000000000000000000;-5;-.5;-.3333333333333333333333333333333333333333;123456789012345.6;"
     "123456789012345.67;9223372036854775807;100000000000000000000"},
    {"QuantifiedComparisonsOfExactDecimals", kDecimals,
     "select count(*) from d where v > all (select v from d where v < 1) or v < any (select -1/3 from dual)",
     "9"},
    {"DateArithmeticWithAnExactDecimal", "",
     "select to_char(to_date('01.01.2024','DD.MM.YYYY') + 1/3, 'DD.MM.YYYY HH24:MI'), "
     "to_char(to_date('01.01.2024','DD.MM.YYYY') - 1/3, 'DD.MM.YYYY HH24:MI') from dual",
     "01.01.2024 08:00,31.12.2023 16:00"},
    {"DateDifferencesAreNumbersOfTheServersDigits",
     "create function f return number is\n  d date := to_date('01.01.2024','DD.MM.YYYY');\n"
     "begin\n  return (d + 1/3) - d;\nend;",
     "select to_date('02.01.2024 08:00','DD.MM.YYYY HH24:MI') - to_date('01.01.2024','DD.MM.YYYY'), f, "
     "months_between(to_date('15.02.2024','DD.MM.YYYY'), to_date('01.01.2024','DD.MM.YYYY')) from dual",
     "1.33333333333333333333333333333333333333,.3333333333333333333333333333333333333333,"
     "1.4516129032258064516129032258064516129"},
    {"BinaryNumbersKeepADouble",
     "create table b (f float, d binary_double, n number)\n/\ninsert into b values (1/3, 2/3, 1/3)",
     "select to_char(f), to_char(d), to_char(cast(n as binary_double)), to_char(n) from b",
     ".333333333333333,.666666666666667,.333333333333333,.3333333333333333333333333333333333333333"},
    {"BinaryNumbersBeyondSixtyFourBitsCompareAndSort",
     "create table b (d binary_double, f float)\n/\ninsert into b values (1e20, 1e20)\n/\n"
     "insert into b values (5, 5)\n/\ninsert into b values (-1e20, -1e20)",
     "select d, (select count(*) from b where d > 6), (select count(*) from b where f < 6), "
     "(select min(f) from b), (select max(d) from b where d < 6) from b order by d",
     "-100000000000000000000,1,2,-100000000000000000000,5;5,1,2,-100000000000000000000,5;"
     "100000000000000000000,1,2,-100000000000000000000,5"},
    {"NumericCharactersInEveryConversion",
     "alter session set nls_numeric_characters = ',.'\n/\ncreate table c (t varchar2(20), n number)\n/\n"
     "insert into c values (1.5, '2,25')",
     "select to_char(1234.5), to_number('3,25') * 2, '1,5' + 1, 'x' || 2.5, t, to_char(n), "
     "to_char(1234.5, '9G999D9'), 0.5 from c",
     "1234,5,6.5,2.5,x2,5,1,5,2,25, 1.234,5,.5"},
    {"NumericCharactersRefuseThePoint", "alter session set nls_numeric_characters = ',.'",
     "select to_number('3.25') from dual", "ORA-01722"},
    {"PlsqlNumbersAsTheServer",
     "create function f return varchar2 is\n  n number := 1/3;\n  m number(10,-2) := 12345.678;\n"
     "  d binary_double := 1/3;\n  money number(18,2) := 123456789012345.678;\n"
     "begin\n  return to_char(n) || ';' || m || ';' || to_char(d) || ';' || money;\nend;",
     "select f from dual",
     ".3333333333333333333333333333333333333333;12300;.333333333333333;123456789012345.68"},
    {"PlsqlConversionsUseTheNumericCharacters",
     "alter session set nls_numeric_characters = ',.'\n/\n"
     "create function f return varchar2 is\n  n number := '3,25';\nbegin\n  return n || '/' || (n * "
     "2);\nend;",
     "select f from dual", "3,25/6,5"},
    {"CountStarOverKeepsEveryRow", kEmp,
     "select name, count(*) over (partition by dept), count(*) over () from emp order by id",
     "King,3,6;Blake,3,6;Clark,3,6;Allen,3,6;Ward,3,6;Miller,3,6"},
    {"OrderSiblingsKeepsTheTree", kEmp,
     "select level || name from emp start with mgr is null connect by prior id = mgr order siblings by name "
     "desc",
     "1King;2Clark;3Miller;2Blake;3Ward;3Allen"},
    {"OrderSiblingsOutsideAHierarchy", kEmp, "select name from emp order siblings by name", "ORA-30929"},
    {"PriorInTheSelectList", kEmp,
     "select name, prior name from emp start with mgr is null connect by prior id = mgr order by id",
     "King,<null>;Blake,King;Clark,King;Allen,Blake;Ward,Blake;Miller,Clark"},
    {"RangeWindowOfDays", kEmp,
     "select name, count(*) over (order by hired range between interval '1' day preceding and current row) "
     "from emp order by id",
     "King,1;Blake,2;Clark,1;Allen,3;Ward,3;Miller,1"},
    {"RangeWindowOfHours", kEmp,
     "select name, count(*) over (order by hired range between interval '23' hour preceding and current row) "
     "from emp order by id",
     "King,1;Blake,1;Clark,1;Allen,2;Ward,2;Miller,1"},
    {"RangeWindowOfMonths", kEmp,
     "select count(*) over (order by hired range interval '1' month preceding) from emp", "ORA-03001"},
    {"RangeWindowNeedsOneOrderKey", kEmp,
     "select count(*) over (order by hired, id range between 1 preceding and current row) from emp",
     "ORA-30486"},
    {"ScalarSubqueryOverOrderedInlineView", kEmp,
     "select (select name from (select name from emp order by sal) where rownum < 2) from dual", "Ward"},
    {"ScalarSubqueryWithRownumOverDynamicView", "",
     "select count(*) from v$sess_io where sid = (select sid from v$mystat where rownum < 2)", "1"},
    {"MergeDeleteDoesNotReinsert",
     "create table m (id number, v number)\n/\n"
     "insert into m values (1, 10)\n/\n"
     "insert into m values (2, 20)\n/\n"
     "merge into m t using (select 1 id, 99 v from dual union all select 2, 5 from dual union all "
     "select 3, 7 from dual) s on (t.id = s.id) when matched then update set t.v = s.v delete where t.v > 50 "
     "when not matched then insert values (s.id, s.v)",
     "select id || ':' || v from m order by id", "2:5;3:7"},
    {"TextLiteralsCompareBlankPadded",
     "create table pad (c char(3), v varchar2(5))\n/\ninsert into pad values ('ab', 'ab')",
     "select (select count(*) from dual where 'a' = 'a  '), (select count(*) from pad where c = 'ab    '), "
     "(select count(*) from pad where v = 'ab ') from dual",
     "1,1,0"},
    {"DatesInTextFunctionsUseTheDateFormat", "",
     "select substr(d, 1, 5), upper(d), length(d), trim(d) from (select to_date('17.03.2024','DD.MM.YYYY') d "
     "from dual)",
     "17.03,17.03.24,8,17.03.24"},
    {"RawComparesWithHexText", "create table r (a raw(4))\n/\ninsert into r values (hextoraw('0A0B'))",
     "select count(*) from r where a = '0a0b'", "1"},
    {"TransactionAddressJoinsTheSession",
     "create table r (a raw(4))\n/\ninsert into r values (hextoraw('0A0B'))",
     "select count(*) from v$transaction t, v$session s where t.addr = s.taddr", "1"},
    {"RownumNumbersTheRowsAnUpdateSets",
     "create table r (id number, n number)\n/\ninsert into r values (10, null)\n/\ninsert into r values (20, "
     "null)\n/\n"
     "insert into r values (30, null)\n/\nupdate r set n = rownum where id > 10",
     "select id || ':' || n from r order by id", "10:;20:1;30:2"},
    {"DateComparedWithNumber", "", "select count(*) from dual where sysdate = 5", "ORA-00932"},
    {"UnknownTablespace", "", "create table t (x number) tablespace nosuch", "ORA-00959"},
    {"UnknownIndexTablespace", "create table t (x number)", "create index t_x on t (x) tablespace nosuch",
     "ORA-00959"},
    {"ReadOnlyView", "create table t (x number)\n/\ncreate view v as select * from t with read only",
     "delete from v", "ORA-42399"},
    {"InvalidViewUsedIsValidAgain",
     "create force view v as select x from t\n/\ncreate table t (x number)\n/\nselect count(*) from v",
     "select status from user_objects where object_name = 'V'", "VALID"},
    {"RecordFieldsStartWithTheirDefaults",
     "create function f return varchar2 is\n"
     "  type totals is record (total number := 0, name varchar2(10) default 'x', other number);\n"
     "  r totals;\n"
     "begin\n  return r.total || r.name || nvl(r.other, -1);\nend;",
     "select f from dual", "0x-1"},
    {"BadNumberInPlsqlIsValueError",
     "create function f(p varchar2) return varchar2 is\n  n number;\nbegin\n  n := to_number(p);\n"
     "  return 'ok';\nexception\n  when value_error then return 'value_error';\nend;",
     "select f('abc') from dual", "value_error"},
    {"BadNumberInSqlIsInvalidNumber", "", "select to_number('abc') from dual", "ORA-01722"},
    {"AutonomousCommitLeavesTheCallerPending",
     "create table a (x number)\n/\n"
     "create procedure log_it is\n  pragma autonomous_transaction;\nbegin\n"
     "  insert into a values (2);\n  commit;\nend;\n/\n"
     "begin\n  insert into a values (1);\n  log_it;\n  rollback;\nend;",
     "select x from a", "2"},
    {"AutonomousReturnWithPendingChanges",
     "create table a (x number)\n/\n"
     "create procedure log_it is\n  pragma autonomous_transaction;\nbegin\n  insert into a values (2);\nend;",
     "begin log_it; end;", "ORA-06519"},
    {"AutonomousUpdateOfTheCallersRowDeadlocks",
     "create table a (x number)\n/\ninsert into a values (1)\n/\ncommit\n/\n"
     "create procedure bump is\n  pragma autonomous_transaction;\nbegin\n"
     "  update a set x = x + 1;\n  commit;\nend;\n/\n"
     "update a set x = 10",
     "begin bump; end;", "ORA-00060"},
    {"SingleRowInsertTriggerReadsItsTable",
     "create table tr (id number, n number)\n/\n"
     "create trigger tr_count before insert on tr for each row\nbegin\n"
     "  select count(*) into :new.n from tr;\nend;\n/\n"
     "insert into tr (id) values (1)\n/\ninsert into tr (id) values (2)",
     "select id || ':' || n from tr order by id", "1:0;2:1"},
    {"InsertSelectTriggerMeetsAMutatingTable",
     "create table tr (id number, n number)\n/\n"
     "create trigger tr_count before insert on tr for each row\nbegin\n"
     "  select count(*) into :new.n from tr;\nend;",
     "insert into tr (id) select 1 from dual", "ORA-04091"},
    {"SequenceFunctionInDml",
     "create sequence sq_t\n/\ncreate table t (id number, v varchar2(10))\n/\n"
     "create function next_key(p varchar2) return number is\n  v number;\nbegin\n"
     "  execute immediate 'select sq_' || p || '.nextval from dual' into v;\n  return v;\nend;\n/\n"
     "insert into t values (next_key('T'), 'a')\n/\n"
     "insert into t select next_key('T'), 'b' from dual\n/\n"
     "update t set id = next_key('T') where v = 'a'",
     "select id || v from t order by id", "2b;3a"},
    // NEXTVAL takes one number per row, however often the row names it; CURRVAL of the
    // statement is that number too, wherever it stands.
    {"NextvalOncePerRow", "create sequence sq", "select sq.currval, sq.nextval, sq.nextval, sq.currval from dual",
     "1,1,1,1"},
    {"NextvalOncePerRowOfInserts",
     "create sequence sq\n/\ncreate table t (a number, b number)\n/\ninsert into t values (sq.nextval, sq.nextval)\n/\n"
     "insert into t select sq.nextval, sq.nextval * 10 from dual connect by level <= 3\n/\n"
     "begin\n  for i in 1 .. 2 loop\n    insert into t values (sq.nextval, -sq.nextval);\n  end loop;\nend;",
     "select a || ':' || b from t order by a", "1:1;2:20;3:30;4:40;5:-5;6:-6"},
    {"NextvalOncePerRowOfAnUpdate",
     "create sequence sq\n/\ncreate table t (a number, b number)\n/\ninsert into t values (0, 0)\n/\n"
     "insert into t values (0, 0)\n/\nupdate t set a = sq.currval, b = sq.nextval",
     "select a || ':' || b from t order by a", "1:1;2:2"},
    {"NextvalOfMergeBranchesStaysUnique",
     "create sequence sq\n/\ncreate table t (id number, n number)\n/\ninsert into t values (1, 0)\n/\n"
     "merge into t using (select level id from dual connect by level <= 3) s on (t.id = s.id) "
     "when matched then update set t.n = sq.nextval when not matched then insert values (s.id, sq.nextval)",
     "select count(distinct n) from t", "3"},
    // LAST_NUMBER is the end of the numbers a sequence's cache holds; a cache begins anew
    // when ALTER SEQUENCE changes the sequence.
    {"LastNumberOfSequencesWithAndWithoutCache",
     "create sequence s_used cache 20\n/\ncreate sequence s_nocache nocache\n/\ncreate sequence s_new cache 20\n/\n"
     "create sequence s_21 cache 20\n/\ncreate sequence s_alter cache 20\n/\n"
     "declare\n  n number;\nbegin\n  for i in 1 .. 5 loop\n    select s_used.nextval, s_nocache.nextval, s_alter.nextval "
     "into n, n, n from dual;\n  end loop;\n  for i in 1 .. 21 loop\n    select s_21.nextval into n from dual;\n"
     "  end loop;\nend;\n/\nalter sequence s_alter cache 10\n/\nselect s_alter.nextval from dual",
     "select sequence_name || ':' || last_number from user_sequences where sequence_name like 'S!_%' escape '!' "
     "order by 1",
     "S_21:41;S_ALTER:16;S_NEW:1;S_NOCACHE:6;S_USED:21"},
    {"SegmentExtentsAreWholeNumbers", "create table t (x number) storage (initial 1800k)",
     "select extents || ':' || blocks || ':' || bytes from dba_segments where segment_name = 'T'", "29:225:1843200"},
    // A function called from SQL that meets no row gives NULL there.
    {"NoDataFoundInAFunctionOfSqlIsNull",
     "create function first_of(p number) return varchar2 is\n  v varchar2(10);\nbegin\n"
     "  select dummy into v from dual where 1 = p;\n  return v;\nend;",
     "select nvl(first_of(0), 'none') || first_of(1), count(first_of(0)) from dual", "noneX,0"},
    {"NoDataFoundInAFunctionOfPlsqlStaysAnError",
     "create function first_of(p number) return varchar2 is\n  v varchar2(10);\nbegin\n"
     "  select dummy into v from dual where 1 = p;\n  return v;\nend;",
     "begin if first_of(0) is null then null; end if; end;", "ORA-01403"},
    // Aggregates of the groups' aggregates give one row.
    {"AggregatesOfAggregatesOverGroups", kEmp,
     "select max(sum(sal)), min(sum(sal)), avg(count(*)), count(count(*)), max(dept + sum(sal)) from emp group by dept",
     "8750,5700,3,2,8760"},
    {"AggregatesOfAggregatesAfterWhereAndHaving", kEmp,
     "select sum(max(sal)) from emp where id > 1 group by dept having count(*) > 1", "5300"},
    {"AggregateOfAggregatesBesideAColumn", kEmp, "select dept, max(sum(sal)) from emp group by dept", "ORA-00937"},
    {"AggregateOfAggregatesBesideAnAggregate", kEmp, "select sum(sal), max(sum(sal)) from emp group by dept",
     "ORA-00937"},
    {"AggregateOfAggregatesWithoutGroupBy", kEmp, "select max(sum(sal)) from emp", "ORA-00978"},
    {"AggregatesNestedThreeDeep", kEmp, "select max(max(sum(sal))) from emp group by dept", "ORA-00935"},
    // Analytic functions belong to the select list and ORDER BY only.
    {"AnalyticInWhere", kEmp, "select name from emp where row_number() over (order by id) = 1", "ORA-30483"},
    {"AnalyticInHaving", kEmp, "select dept from emp group by dept having rank() over (order by dept) = 1",
     "ORA-30483"},
    {"AnalyticInGroupBy", kEmp, "select count(*) from emp group by row_number() over (order by id)", "ORA-30483"},
    {"AnalyticInUpdateSet", kEmp, "update emp set sal = row_number() over (order by id)", "ORA-30483"},
    {"AnalyticInDeleteWhere", kEmp, "delete from emp where rank() over (order by sal) = 1", "ORA-30483"},
    {"AnalyticInStartWith", kEmp,
     "select name from emp start with row_number() over (order by id) = 1 connect by prior id = mgr", "ORA-30483"},
    {"AnalyticInAnAggregate", kEmp, "select sum(count(*) over ()) from emp", "ORA-30483"},
    {"AnalyticInAnAnalytic", kEmp, "select sum(rank() over (order by id)) over () from emp", "ORA-30483"},
    // The dynamic views are read only.
    {"DynamicViewForUpdate", "", "select sid from v$session for update", "ORA-02030"},
    {"DynamicViewInAnInlineViewForUpdate", "", "select * from (select sid from v$session) for update", "ORA-02030"},
    {"DynamicViewDelete", "", "delete from v$session", "ORA-02030"},
    {"DynamicViewUpdate", "", "update v$session set sid = 1", "ORA-02030"},
    // A condition is a comparison, not a value.
    {"WhereOfAValue", "", "select 1 from dual where 5", "ORA-00920"},
    {"ConnectByOfAValue", "", "select level from dual connect by level or 5", "ORA-00920"},
    {"NotOfAList", "create table c (comments varchar2(200))", "select count(*) from c where not (comments, 1, 80)",
     "ORA-00920"},
    {"CaseWhenOfAValue", "", "select case when 5 then 1 end from dual", "ORA-00920"},
    {"JoinOnOfAValue", kEmp, "select count(*) from emp a join emp b on a.id", "ORA-00920"},
    {"DeleteWhereOfAValue", kEmp, "delete from emp where sal", "ORA-00920"},
    {"DecimalSumsCompareAsDecimals", "",
     "select case when 0.1 + 0.2 = 0.3 then 'equal' end, 1 - 0.9, 0.1 * 3, 10 / 4 from dual",
     "equal,.1,.3,2.5"},
    {"AnalyticSumIsDecimal", "",
     "select count(*) from (select sum(x) over () s from (select 0.1 x from dual union all select 0.2 from "
     "dual)) "
     "where s = 0.3",
     "2"},
    {"ScaleRoundsTheDecimalHalfAwayFromZero",
     "create table n (v number(5,2))\n/\ninsert into n values (1.005)\n/\ninsert into n values (-1.005)\n/\n"
     "insert into n values (2.675)",
     "select v from n order by v", "-1.01;1.01;2.68"},
    {"IntegersKeepThirtyEightDigits",
     "create table w (n number(38))\n/\ninsert into w values (12345678901234567890123456789012345678)\n/\n"
     "insert into w values (-12345678901234567890123)",
     "select n, n + 1, n * 2 from w order by n desc",
     "12345678901234567890123456789012345678,12345678901234567890123456789012345679,"
     "24691357802469135780246913578024691356;"
     "-12345678901234567890123,-12345678901234567890122,-24691357802469135780246"},
    {"WideIntegersCompareAndSum",
     "create table w (n number)\n/\ninsert into w values (123456789012345678901)\n/\n"
     "insert into w values (123456789012345678902)\n/\ninsert into w values (5)",
     "select count(*), sum(n), max(n) from w where n > 123456789012345678900 and n <> 123456789012345678902",
     "1,123456789012345678901,123456789012345678901"},
    {"PlsqlArithmeticIsDecimal",
     "create function f return varchar2 is\n  x number := 0.1;\n  big number := 12345678901234567890123;\n"
     "begin\n  return case when x + 0.2 = 0.3 then 'equal' end || ' ' || (big + 1);\nend;",
     "select f from dual", "equal 12345678901234567890124"},
    {"UtlFileIsGrantedToPublic", "",
     "select grantee || ':' || privilege from dba_tab_privs where table_name = 'UTL_FILE'", "PUBLIC:EXECUTE"},
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the namespace
// of Case. It makes a failed test show the SQL; without it the parameter would be printed as the
// raw bytes of the structure.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.query;
}

// Joins the instance fixture with a Case as parameter, so the body of a TEST_P can use both run()
// and GetParam(). The fixture already brings the GoogleTest base class, which is why only the
// parameter interface is added.
class ServerAnswers : public InstanceFixture, public testing::WithParamInterface<Case>
{
};

// A suite of its own for the tests without a parameter. A TEST_F in ServerAnswers would have no
// Case behind it, and GetParam() needs one.
class Answers : public InstanceFixture
{
};

// Copies the files below one folder to the same relative places below another. Folders are made
// only where a file needs them, so an empty folder is not carried over. The target should not lie
// inside the source, or the walk could come upon its own copies. The function returns void because
// ASSERT_TRUE leaves it with a plain return; a failed copy therefore ends the copying and marks
// the test as failed, but the caller goes on.
void copyFolder(const QString& from, const QString& to)
{
    // Hidden files have to be asked for, as the iterator leaves them out by default. Folders
    // themselves are not listed; the flag for subdirectories only makes the walk enter them.
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Keeps the layout: a file x/y.dat below the source gets the path x/y.dat below the
        // target.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        // QFile::copy does not create missing folders, so the parent is made first. For a folder
        // that exists already mkpath simply succeeds.
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite, so a file left at the target from before counts as a
        // failure here.
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

// Turns rows into the form used by Case::expected: commas between the values of a row, semicolons
// between rows, in the order in which the server gave them. Two rows with the values King, 3 and
// Blake, 3 become "King,3;Blake,3". Nothing is sorted, trimmed or escaped, so a difference in
// order or in the digits of a number shows up as a different text.
QString answerOf(const std::vector<ora::Row>& rows)
{
    QStringList out;
    for (const ora::Row& r : rows) {
        // Begins empty for each row, so values of one row cannot run into the next.
        QStringList values;
        for (const QString& v : texts(r))
            values << v;
        out << values.join(',');
    }
    // A semicolon stands only between rows, so a single row ends without one, as the expected
    // texts do.
    return out.join(';');
}

} // namespace

// One body for all entries of kCases. Rows and errors end up in the same variable, so a query that
// fails where rows were expected shows its message in the comparison, and one that answers where
// an error was expected shows its rows.
TEST_P(ServerAnswers, AsTheServer)
{
    const Case& c = GetParam();
    // Stands outside the try block, so an error raised by the set-up cannot pass for the answer to
    // the query. An entry without set-up is told by its first character being the terminating
    // zero.
    if (*c.setup) script(sys(), c.setup);
    // Declared before the try block because both ways out of it, rows and error, fill it for the
    // checks at the end.
    QString answer;
    try {
        // The rows are fetched and flattened inside the try block, so an error that arises only
        // while a row is computed is caught like one found when the statement is parsed. ORA-01722
        // from to_number('abc') is an example that depends on a value.
        answer = answerOf(run(c.query));
    } catch (const EOracleError& e) {
        // Keeps the whole message, number first, which is what the prefix check below relies on.
        // Only EOracleError is taken as an answer; another exception goes on to GoogleTest and
        // fails the test.
        answer = e.Message();
    }
    const QString expected = QString::fromUtf8(c.expected);
    // The prefix decides the kind of check, so an expected row must not itself begin with "ORA-".
    // The colon added to the number makes the match end where the number ends: "ORA-00920" is
    // accepted in "ORA-00920: ..." but not as the beginning of a longer number. The text after the
    // colon is left out of the comparison.
    if (expected.startsWith("ORA-"))
        EXPECT_TRUE(answer.startsWith(expected + ":")) << answer.toStdString();
    else
        EXPECT_EQ(answer, expected);
}

// Makes one test per entry, named after the entry in place of its index, as in
// Cases/ServerAnswers.AsTheServer/UnknownTablespace. A single case can be picked by that name with
// the GoogleTest filter, and the name stays the same when entries are added or moved.
INSTANTIATE_TEST_SUITE_P(Cases, ServerAnswers, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Copies the files of an instance to another name, opens the copy and checks that the paths it
// reports lie in its own folder. If paths were taken over from the source, the copy would write
// its traces and data into the folder of the instance it came from.
TEST_F(Answers, ACopiedInstanceWritesIntoItsOwnFolder)
{
    // Made absolute because it serves as the prefix for the paths that the server reports below.
    const QString copy = QDir(inst::instanceFolder("COPY")).absolutePath();
    // The copy has to be complete before the logon, which opens the instance from these files.
    copyFolder(inst::instanceFolder(alias()), copy);
    // The fourth argument names the instance, so this session belongs to COPY while the fixture's
    // own stays with alias(). The queries below must be given *c, or they would ask the wrong
    // instance.
    auto c = logon("SYS", "sys", true, "COPY");
    // These three parameters name folders for output: user traces, background traces and the files
    // of UTL_FILE. Each value must begin with the folder of the copy.
    for (const char* folder : {"user_dump_dest", "background_dump_dest", "utl_file_dir"})
        EXPECT_TRUE(scalar(*c, QString("select value from v$parameter where name = '%1'").arg(folder)).startsWith(copy))
            << folder;
    // Two views report the data files, and both are asked, so that neither can keep a path into
    // the source folder. UNION ALL keeps a file that both name twice, which does no harm as each
    // row is checked by itself.
    const std::vector<ora::Row> files = run(*c, "select file_name from dba_data_files union all select name from v$datafile");
    // An assertion that ends the test, because the loop below would pass without checking anything
    // if there were no rows.
    ASSERT_FALSE(files.empty());
    // Existence is checked along with the prefix: a path could be rewritten to the new folder and
    // still name a file that was not copied there.
    for (const ora::Row& r : files)
        EXPECT_TRUE(QFile::exists(text(r[0])) && text(r[0]).startsWith(copy)) << text(r[0]).toStdString();
}

// Asks for the operating system user while the variables that commonly name it are gone, as can
// happen for a process started without a login. The answer then has to come from elsewhere and
// must not be NULL.
TEST_F(Answers, OsUserWithoutALoginEnvironment)
{
    // Both values are saved before either variable is removed, since they are put back at the end.
    // The environment belongs to the whole process, so later tests in the same run would otherwise
    // miss them.
    const QByteArray user = qgetenv("USER"), userName = qgetenv("USERNAME");
    qunsetenv("USER");
    qunsetenv("USERNAME");
    // The answer is kept in a variable so that the environment can be put back before it is
    // judged.
    const QString osUser = scalar("select sys_context('USERENV', 'OS_USER') from dual");
    // A variable that had no value before is left unset and not created as an empty one.
    if (!user.isEmpty()) qputenv("USER", user);
    if (!userName.isEmpty()) qputenv("USERNAME", userName);
    // The fixture writes NULL as the text <null>, so this accepts whatever name is found. The name
    // itself depends on the machine and cannot be compared.
    EXPECT_NE(osUser, "<null>");
}
