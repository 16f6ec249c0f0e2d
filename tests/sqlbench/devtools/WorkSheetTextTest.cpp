// The worksheet's text rules: stripping, describe, classification, the error marker, the
// elapsed time, the command ring, the statement builders and the conversions.
#include "CommandRing.h"
#include "StatementBuilders.h"
#include "StatementText.h"
#include "TextConversions.h"

#include <gtest/gtest.h>

namespace {

using namespace StatementText;

struct StripCase
{
    const char* text;
    const char* statement;
};

// Comment lines, empty lines and leading blanks go until the first other text; from there on
// everything is kept, later comments and CRLF included. A tab or a block comment already counts as
// other text, so "-- a\n\tselect 1" keeps its tab.
TEST(WorkSheetText, StripLeadingComments)
{
    const StripCase cases[] = {
        {"", ""},
        {"  \n \n", ""},
        {"-- only a comment", ""},
        {"-- one\n-- two\n", ""},
        {"  -- note\n  select 1 from dual", "select 1 from dual"},
        {"-- note\r\n\r\nselect 1\r\nfrom dual", "select 1\r\nfrom dual"},
        {"select 1 -- stays\nfrom dual", "select 1 -- stays\nfrom dual"},
        {"/* block */ select 1 from dual", "/* block */ select 1 from dual"},
        {"\tselect 1 from dual", "\tselect 1 from dual"},
        {"-- a\n\tselect 1", "\tselect 1"},
    };
    for (const StripCase& c : cases)
        EXPECT_EQ(StripLeadingComments(QString::fromUtf8(c.text)), QString::fromUtf8(c.statement)) << c.text;
}

TEST(WorkSheetText, DescribeAndClassification)
{
    // Names come back in upper case, and the owner stays empty unless the name is qualified. Text
    // after the first line is ignored, as is a blank before the line break.
    EXPECT_EQ(Describe("desc emp").table, "EMP");
    EXPECT_TRUE(Describe("desc emp").owner.isEmpty());
    const DescribeRequest qualified = Describe("DESC  scott.emp\r\nrest");
    EXPECT_EQ(qualified.owner, "SCOTT");
    EXPECT_EQ(qualified.table, "EMP");
    EXPECT_EQ(Describe("Desc zarn.ka000hed \nx").table, "KA000HED");
    EXPECT_TRUE(Describe("delete from emp").table.isEmpty());

    struct Kind
    {
        const char* statement;
        bool select, update, remove, insert;
    };
    // The first word decides, in any case, and WITH counts as a select. A leading tab or block
    // comment hides the keyword; StripLeadingComments leaves both in place, so even a stripped
    // statement can end up with no flag set.
    const Kind kinds[] = {
        {"select * from dual", true, false, false, false},
        {"WITH x as (select 1 from dual) select * from x", true, false, false, false},
        {"with", true, false, false, false},
        {"Update emp set x=1", false, true, false, false},
        {"delete emp", false, false, true, false},
        {"insert into emp values (1)", false, false, false, true},
        {"/* c */ select 1 from dual", false, false, false, false},
        {"\tselect 1 from dual", false, false, false, false},
        {"begin null; end;", false, false, false, false},
    };
    for (const Kind& k : kinds) {
        const Classification c = Classify(QString::fromLatin1(k.statement));
        // All four flags are compared at once, so a statement that sets a second flag fails too.
        EXPECT_EQ(std::tuple(c.lSelect, c.lUpdate, c.lDelete, c.lInsert),
                  std::tuple(k.select, k.update, k.remove, k.insert))
            << k.statement;
    }
    EXPECT_TRUE(SelectsRowId("select e.*, RowId from emp e"));
    EXPECT_FALSE(SelectsRowId("select * from emp"));
}

TEST(WorkSheetText, ErrorMarkerUnderTheFailingToken)
{
    const QStringList editor = {"select *", "from emp x, dept"};
    struct Marker
    {
        int position;
        int blanks;
        int stars;
    };
    // Positions count from 1, so position 13 needs 12 blanks before the stars. The stars run to
    // the end of the token: four for "dept", three for "emp".
    const Marker markers[] = {
        {13, 12, 4}, // "dept"
        {9, 8, 0},   // a blank: no star
        {6, 5, 3},   // "emp"
        {17, 16, 0}, // past the end of the line
    };
    for (const Marker& m : markers) {
        // The page is the editor text up to the failing line, the marker line, an empty line and
        // then the message.
        const QStringList page = ErrorPage(editor, 2, m.position, "ORA-00942: table or view does not exist");
        EXPECT_EQ(page, (QStringList{"select *", "from emp x, dept", QString(m.blanks, u' ') + QString(m.stars, u'*'),
                                     "", "ORA-00942: table or view does not exist"}))
            << m.position;
    }
    EXPECT_EQ(ErrorPage({QString(30, u'a')}, 1, 1, "x")[1], QString(19, u'*')) << "at most 19 stars";
    EXPECT_EQ(ErrorPage(editor, 0, 0, "one\ntwo\nthree\nfour"), (QStringList{"one", "two", "three", "four"}));
}

TEST(WorkSheetText, ErrorPositionMovesToTheEditorLines)
{
    // Two comment lines and two blanks were stripped in front of the statement.
    const QString editor = "-- a\n-- b\n  select x from dual";
    const QString statement = StripLeadingComments(editor);
    int line = 1;
    int position = 8;
    MapToEditor(editor, statement, line, position);
    EXPECT_EQ(std::pair(line, position), std::pair(3, 10));
    line = 2;
    position = 4;
    // Here only a whole line was stripped, so the line moves from 2 to 3 and the position stays 4.
    MapToEditor("-- a\nselect 1\nfrom x", "select 1\nfrom x", line, position);
    EXPECT_EQ(std::pair(line, position), std::pair(3, 4));
}

// The input is in milliseconds, and the flag adds them as a three-digit last part. Hours and
// minutes appear only once they are reached: 3723004 is 1 h, 2 min, 3 s and 4 ms. Without the flag
// the rest is cut off, not rounded, so 59999 gives "59".
TEST(WorkSheetText, ElapsedTime)
{
    EXPECT_EQ(ElapsedTime(65200, true), "01:05:200");
    EXPECT_EQ(ElapsedTime(5, true), "00:005");
    EXPECT_EQ(ElapsedTime(59999, false), "59");
    EXPECT_EQ(ElapsedTime(60000, false), "01:00");
    EXPECT_EQ(ElapsedTime(3723004, true), "01:02:03:004");
}

TEST(CommandRing, StorePreviousNext)
{
    CommandRing ring;
    EXPECT_FALSE(ring.Previous()) << "an empty ring changes nothing";
    // Only a repeat of the command stored last is dropped. The later A follows B and therefore
    // gets slot 3, although slot 1 holds the same text.
    ring.Store("A");
    ring.Store("A");
    ring.Store("B");
    ring.Store("A");
    EXPECT_EQ(ring.StoredLast(), 3) << "A, B, A take three slots; A twice in a row one";
    EXPECT_EQ(ring.Previous(), "B");
    EXPECT_EQ(ring.Previous(), "A");
    // A step that fails must leave the shown slot at 1; otherwise the Next below would not arrive
    // at B in slot 2.
    EXPECT_FALSE(ring.Previous()) << "slot 100 is empty: nothing moves";
    EXPECT_EQ(ring.ShownLast(), 1);
    EXPECT_EQ(ring.Next(), "B");

    CommandRing full;
    // The ring has 100 slots, so command 101 wraps round and replaces "1" in slot 1. The numbers
    // all differ, so none is dropped as a repeat.
    for (int i = 1; i <= 101; ++i)
        full.Store(QString::number(i));
    EXPECT_EQ(full.StoredLast(), 1);
    EXPECT_EQ(full.Slot(1), "101");
    EXPECT_EQ(full.Previous(), "100") << "Previous from slot 1 shows slot 100";
    EXPECT_EQ(full.Next(), "101") << "Next from slot 100 shows slot 1";
}

TEST(CommandRing, LoadsTheServerHistory)
{
    CommandRing three;
    // The first argument names the newest entry, and the history is placed so that this one lands
    // in slot 100: entry k goes to slot k + 100 - 3, so e1 goes to 98. The next Store then starts
    // at slot 1.
    three.LoadHistory(3, {{1, "e1"}, {2, "e2"}, {3, "e3"}, {4, ""}, {5, ""}});
    EXPECT_EQ((QStringList{three.Slot(98), three.Slot(99), three.Slot(100)}), (QStringList{"e1", "e2", "e3"}));
    EXPECT_EQ(three.Previous(), "e3") << "Previous right after opening shows the newest";
    three.Store("run");
    EXPECT_EQ(three.StoredLast(), 1);

    CommandRing wrapped;
    std::vector<CommandRing::HistoryEntry> entries;
    for (int k = 1; k <= 100; ++k)
        entries.emplace_back(k, QString::number(k));
    // Entry 40 is the newest, so 41 is the oldest and opens the ring in slot 1. Entries up to 40
    // move up by 60 (1 to slot 61), the later ones down by 40 (100 to slot 60).
    wrapped.LoadHistory(40, entries);
    EXPECT_EQ(wrapped.Slot(1), "41");
    EXPECT_EQ(wrapped.Slot(60), "100");
    EXPECT_EQ(wrapped.Slot(61), "1");
    EXPECT_EQ(wrapped.Slot(100), "40");
}

TEST(StatementBuilders, SelectFromMarkedColumnsAndFilters)
{
    using StatementBuilders::ColumnChoice;
    const std::vector<ColumnChoice> columns = {{true, "ID", "NUMBER", "10"},
                                               {false, "NAME", "VARCHAR2", "A%"},
                                               {true, "PRICE", "NUMBER", ">5"},
                                               {false, "HIRED", "DATE", "15.03.2024"},
                                               {false, "CODE", "CHAR", "<>'X'"}};
    // The mark decides only whether a column is selected; the filters of unmarked columns still
    // enter the where clause. A plain value gets a comparison that fits its type, = for 10, like
    // for A% and to_char for the date, while a filter that brings its own operator, such as >5, is
    // attached as typed.
    EXPECT_EQ(StatementBuilders::SelectStatement("ZARN", "EMP", columns, true),
              (QStringList{"select ", "xxx.id,xxx.price,rowid", " from ZARN.EMP xxx",
                           "where ID=10 and NAME like 'A%' and PRICE>5 and "
                           "to_char(HIRED,'DD.MM.YYYY')='15.03.2024' and CODE<>'X'"}));
    // Oracle does not accept a bare * followed by further columns, so adding rowid requires the
    // alias. Without rowid, as in the next case, both the alias and the prefix are left out.
    EXPECT_EQ(StatementBuilders::SelectStatement("ZARN", "EMP", {}, true),
              (QStringList{"select ", "xxx.*,rowid", " from ZARN.EMP xxx"}));
    EXPECT_EQ(StatementBuilders::SelectStatement("ZARN", "EMP", {}, false),
              (QStringList{"select ", "*", " from ZARN.EMP"}));

    std::vector<ColumnChoice> fifteen;
    // Each padded name gives 16 characters with its prefix, so five make a row of 84, and a sixth
    // with its comma would reach 101.
    for (int i = 0; i < 15; ++i)
        fifteen.push_back({true, QStringLiteral("COLUMN%1").arg(i, 6, 10, QChar(u'0')), "NUMBER", {}});
    const QStringList lines = StatementBuilders::SelectStatement("ZARN", "WIDE", fifteen, true);
    // One line for select, three rows of five columns and one for from; without filters there is
    // no where line.
    ASSERT_EQ(lines.size(), 1 + 3 + 1);
    EXPECT_EQ(lines[1], "xxx.column000000,xxx.column000001,xxx.column000002,xxx.column000003,xxx.column000004");
    EXPECT_EQ(lines[2], ",xxx.column000005,xxx.column000006,xxx.column000007,xxx.column000008,xxx.column000009");
    EXPECT_TRUE(lines[3].endsWith(",xxx.column000014,rowid"));
    // The last row is left out of the length check: its leading comma and the added ",rowid" bring
    // it to 91 characters.
    for (int i = 1; i <= 2; ++i)
        EXPECT_LE(lines[i].size(), 90);
}

// A parameter with an empty name is the function's return value, and it turns the call into a
// put_line, with to_char around a number. OUT and IN/OUT parameters are declared and passed by
// name. IN parameters are written as literals by type: quoted text, to_date for a date, NULL when
// no value is given. The last argument is the line break used throughout.
TEST(StatementBuilders, CallTemplatesPerParameterKind)
{
    using StatementBuilders::Parameter;
    // A function with a NUMBER value and two IN parameters prints to_char of the call.
    EXPECT_EQ(StatementBuilders::CallTemplate("zarn.f_total", true,
                                              {{"", "number", "OUT", ""},
                                               {"P_ID", "number", "IN", ""},
                                               {"P_NAME", "varchar2", "IN", "ANA"}},
                                              "\n"),
              "-- zarn.f_total\nbegin \n  dbms_output.put_line( to_char(zarn.f_total(\n        P_ID=> NULL,\n"
              "        P_NAME=> 'ANA'  )));\nend;");
    // A procedure with an OUT VARCHAR2 declares it and passes it by name.
    EXPECT_EQ(StatementBuilders::CallTemplate("zarn.pck.p_get", true, {{"P_TEXT", "varchar2", "OUT", ""}}, "\r"),
              "-- zarn.pck.p_get\rDECLARE \r  P_TEXT VARCHAR2(200):='' ;\rbegin \r  zarn.pck.p_get(\r"
              "        P_TEXT=> P_TEXT);\rend;");
    // Every OUT variable compiles: numbers start at 0, other types at NULL, CHAR gets a length.
    EXPECT_EQ(StatementBuilders::CallTemplate("p", true,
                                              {{"N", "number", "OUT", ""},
                                               {"D", "date", "IN/OUT", ""},
                                               {"C", "char", "OUT", "x"},
                                               {"W", "date", "IN", "01.02.2024"}},
                                              "\n"),
              "-- p\nDECLARE \n  N number :=0;\n  D date :=NULL;\n  C CHAR(200) :='x';\nbegin \n  p(\n        N=> N,\n"
              "        D=> D,\n        C=> C,\n        W=> to_date('01.02.2024','DD.MM.YYYY'));\nend;");
    // Without parameters a procedure still gets empty brackets. The function below has only its
    // return value, so nothing is declared, and varchar2 needs no to_char.
    EXPECT_EQ(StatementBuilders::CallTemplate("zarn.p_run", false, {}, "\n"), "-- zarn.p_run\nbegin \n  zarn.p_run();\nend;");
    EXPECT_EQ(StatementBuilders::CallTemplate("f", true, {{"", "varchar2", "OUT", ""}}, "\n"),
              "-- f\nbegin \n  dbms_output.put_line( f(  ));\nend;");
}

TEST(TextConversions, SourceStringAndResultLines)
{
    EXPECT_EQ(TextConversions::SourceStringLines("'select *'#$D#$A'from dual'"),
              (QStringList{"select *", "from dual"}));
    // Once the text contains a #$D#$A, a lone #$A also ends a line, and the blank and line break
    // after the last quote are ignored.
    EXPECT_EQ(TextConversions::SourceStringLines("'a'#$A'b'#$D#$A'c' \n"), (QStringList{"a", "b", "c"}));
    EXPECT_FALSE(TextConversions::SourceStringLines("'select *'#$A'from dual'")) << "needs #$D#$A";
    // Each column name is followed by three blanks whatever the width of the values; the separator
    // is used only between the values of a row, so an empty last value leaves "2;".
    EXPECT_EQ(TextConversions::ResultLines({"ID", "NAME"}, {{"1", "ANA"}, {"2", ""}}, ";"),
              (QStringList{">>>", "ID   NAME   ", QString(80, u'-'), "1;ANA", "2;"}));
}

} // namespace
