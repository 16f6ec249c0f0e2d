// The key-replace generator's lists, column list file and block.
#include "KeyReplace.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

using namespace KeyReplace;

namespace {

// The column is SIFRA in every candidate, so the cases differ only in owner, table, type and
// length.
Candidate candidate(const char* owner, const char* table, const char* type, const char* length)
{
    return {{owner, table, "SIFRA"}, type, length};
}

} // namespace

TEST(KeyReplaceTest, ColumnListFileKeepsRemovedThenAddedEntries)
{
    // The lines cover runs of blanks between the names, blanks at the end, an empty line, an
    // unusual sign and an entry with an owner alone.
    const Corrections read = parseListFile(
        {"-ZARN KA055HC0 SIFRA000", "+VUZODI   VU100DOK  SIFRA000  ", "", "*ZARN X Y", "-ZARN"});
    // An owner alone is kept as an entry with empty table and column. The empty line yields no
    // entry in either list.
    EXPECT_EQ(read.removed, QList<Column>({{"ZARN", "KA055HC0", "SIFRA000"}, {"ZARN", "", ""}}));
    EXPECT_EQ(read.added, QList<Column>({{"VUZODI", "VU100DOK", "SIFRA000"}, {"ZARN", "X", "Y"}}))
        << "any sign but '-' adds";

    // The second removed entry has no owner, and the expected file lines leave it out.
    const Corrections written{{{"ZARN", "KA055HC0", "SIFRA000"}, {"", "GONE", "X"}},
                              {{"VUZODI", "VU100DOK", "SIFRA000"}}};
    EXPECT_EQ(listFileLines(written), QStringList({"-ZARN KA055HC0 SIFRA000", "+VUZODI VU100DOK SIFRA000"}));
    // Only the added entries are compared after the round trip, because the removed ones lost the
    // entry without an owner when written.
    EXPECT_EQ(parseListFile(listFileLines(written)).added, written.added);
}

// Checks the rule for a single candidate first, then the whole list with the corrections applied.
TEST(KeyReplaceTest, ListTakesColumnsOfTheKeysTypeAndLengthOutsideTheKeyTable)
{
    struct Case
    {
        Key key;
        Candidate row;
        bool fits;
    };
    const Key text{"ZARN", "KA000HED", "VARCHAR2", "20"};
    const Key number{"ZARN", "KA000HED", "NUMBER", "6"};
    // VARCHAR2 and CHAR stand for each other in both directions, but the length must be equal and
    // NUMBER matches only NUMBER. The key's own table is left out by owner and name together, so
    // KA000HED of VUDO1 still fits a key in ZARN.KA000HED.
    const Case cases[] = {
        {text, candidate("ZARN", "KG000SS0", "VARCHAR2", "20"), true},
        {text, candidate("ZARN", "KG000SS0", "CHAR", "20"), true},
        {{"ZARN", "T", "CHAR", "20"}, candidate("ZARN", "KG000SS0", "VARCHAR2", "20"), true},
        {text, candidate("ZARN", "KG000SS0", "VARCHAR2", "30"), false},
        {text, candidate("ZARN", "KG000SS0", "NUMBER", "20"), false},
        {text, candidate("ZARN", "KA000HED", "VARCHAR2", "20"), false},
        {text, candidate("VUDO1", "KA000HED", "VARCHAR2", "20"), true},
        {number, candidate("ZARN", "X", "NUMBER", "6"), true},
        {number, candidate("ZARN", "X", "VARCHAR2", "6"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitsKey(c.row, c.key), c.fits)
            << (c.key.type + '/' + c.row.column.owner + '.' + c.row.column.table + ' ' + c.row.dataType +
                '(' + c.row.length + ')')
                   .toStdString();

    // With the key's length of 20, A and B fit and C with 21 does not.
    const QList<Candidate> rows = {candidate("ZARN", "A", "VARCHAR2", "20"),
                                   candidate("ZARN", "B", "VARCHAR2", "20"),
                                   candidate("ZARN", "C", "VARCHAR2", "21")};
    // B is removed. A is added although it already fits, which must not list it twice, and
    // VUZODI.Z comes in without being among the candidates. That leaves A, then Z.
    const Corrections corrections{{{"ZARN", "B", "SIFRA"}},
                                  {{"ZARN", "A", "SIFRA"}, {"VUZODI", "Z", "SIFRA"}}};
    EXPECT_EQ(buildList(rows, text, corrections),
              QList<Column>({{"ZARN", "A", "SIFRA"}, {"VUZODI", "Z", "SIFRA"}}))
        << "a removed column stays out, an added one comes in once";
}

TEST(KeyReplaceTest, BlockUpdatesEveryListedColumnFromTheOldValueToTheNew)
{
    const Key key{"ZARN", "KA000HED", "VARCHAR2", "20"};
    // The values go into the block as they are given, so a text value brings its own quotes. The
    // column without an owner gets no update statement.
    EXPECT_EQ(
        block(key, "'OLD'", "'NEW'", {{"ZARN", "KG000SS0", "SIFRA000"}, {"", "GONE", "X"}}),
        QStringList({"DECLARE", "  stariNiz VARCHAR2(20):='OLD';", "  noviNiz  VARCHAR2(20):='NEW';", "BEGIN",
                     "    update ZARN.KG000SS0 set SIFRA000=NoviNiz where SIFRA000=stariNiz;", "END;"}));
    // Number values are written without quotes, and an empty column list still gives a complete
    // block with nothing between BEGIN and END.
    EXPECT_EQ(
        block({"ZARN", "T", "NUMBER", "6"}, "1", "2", {}),
        QStringList({"DECLARE", "  stariNiz NUMBER(6):=1;", "  noviNiz  NUMBER(6):=2;", "BEGIN", "END;"}));
}
