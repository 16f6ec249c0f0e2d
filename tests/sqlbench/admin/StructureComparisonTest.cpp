// The block comparison of structure files, on small structure texts.
#include "StructureComparison.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

namespace {

using StructureComparison::compare;

// Small structure texts go through compare, reference first and current second, and the
// differences found are checked as plain text. structure() turns blocks into a file's text, and
// rows() flattens the result to type|name|difference entries. The comparison runs one way: it
// reports what the reference holds and the current text lacks or has otherwise. Further tests
// cover the limit on differences, the reading of block headers and the lines of the difference
// file. The tests share nothing but constants, so their order does not matter.
const StructureComparison::Texts kTexts{QStringLiteral("DOES NOT EXISTS"), QStringLiteral("NOT EQUAL")};

// A structure text: the blocks as given, each line ended by the line break, and the end mark.
QString structure(const QStringList& blocks, const QString& lineBreak = QStringLiteral("\r\n"))
{
    // The blocks are joined with a bare \n first, so that the replace also reaches the breaks
    // inside a block; blocks must therefore be written with \n alone. An empty list still gives
    // the end mark and its line break.
    return (blocks + QStringList{QStringLiteral("###END##")}).join(u'\n').replace(u'\n', lineBreak) +
           lineBreak;
}

// One table block in three parts: columns, constraints after #CON and indexes after #IND. The
// cases below edit it by exact text, so a line changed here must be changed there too: a replace
// that finds nothing leaves the copy equal to the reference.
const QString kTable = QStringLiteral("###TABLE#KA000HED#\n"
                                      "SIFRA000 NUMBER(10) NOT NULL\n"
                                      "NAZIV000 VARCHAR2(100)\n"
                                      "#CON\n"
                                      "PK_KA000HED P SIFRA000 UNIQUE\n"
                                      "SYS_C001234 C SIFRA000 IS NOT NULL\n"
                                      "FK_KA000HED_X R SIFRAX -> PK_X\n"
                                      "#IND\n"
                                      "IX_KA000HED_NAZIV NAZIV000 NONUNIQUE");

// No differences give an empty string. A table with several differences carries \r\n inside its
// napaka, so its entry spans more than one line here.
QString rows(const StructureComparison::Result& result)
{
    QStringList lines;
    for (const tipError& e : result.differences)
        lines << e.tip + u'|' + e.ime + u'|' + e.napaka;
    return lines.join(QStringLiteral("\n"));
}

} // namespace

TEST(StructureComparison, FindsWhatTheCurrentStructureLacksOrHasOtherwise)
{
    struct Case
    {
        const char* what;
        QString current; // the reference is kTable, with a procedure where a case needs one
        QString expected;
    };
    // As the current text this leaves the table out altogether, which gives one row for the whole
    // block. The procedure itself is unknown to the reference and makes no row.
    const QString procedure = QStringLiteral("###PROCEDURE#P1#\nPROCEDURE P1 IS\nBEGIN NULL; END;");
    QString changedColumn = kTable;
    changedColumn.replace(QStringLiteral("NAZIV000 VARCHAR2(100)"), QStringLiteral("NAZIV000 VARCHAR2(80)"));
    QString droppedColumn = kTable;
    // The line goes with its break, so that no blank line stays behind. A missing column is
    // reported by its name alone, a changed one by both full lines.
    droppedColumn.remove(QStringLiteral("NAZIV000 VARCHAR2(100)\n"));
    QString droppedKey = kTable;
    droppedKey.remove(QStringLiteral("FK_KA000HED_X R SIFRAX -> PK_X\n"));
    QString otherIndex = kTable;
    otherIndex.replace(QStringLiteral("IX_KA000HED_NAZIV NAZIV000 NONUNIQUE"),
                       QStringLiteral("IX_KA000HED_NAZIV NAZIV000 UNIQUE"));
    // Two edits that must both go unnoticed: another number in a SYS_C name, and a primary key
    // line without the closing UNIQUE.
    QString generatedNames = kTable;
    generatedNames.replace(QStringLiteral("SYS_C001234"), QStringLiteral("SYS_C009999"));
    generatedNames.replace(QStringLiteral("PK_KA000HED P SIFRA000 UNIQUE"),
                           QStringLiteral("PK_KA000HED P SIFRA000"));
    QString addedColumn = kTable;
    // Putting the new column before the #CON mark keeps it in the column part of the block.
    addedColumn.replace(QStringLiteral("#CON\n"), QStringLiteral("NOVI000 DATE\n#CON\n"));
    // A column whose line holds another column's line must not count as that column.
    QString longerName = kTable;
    longerName.replace(QStringLiteral("NAZIV000 VARCHAR2(100)"), QStringLiteral("XNAZIV000 VARCHAR2(100)"));

    const Case cases[] = {
        {"identical", kTable, {}},
        {"table missing", procedure, "TABLE|KA000HED|DOES NOT EXISTS"},
        {"column changed", changedColumn,
         "TABLE|KA000HED|NAZIV000 VARCHAR2(100)  -->  NAZIV000 VARCHAR2(80)"},
        {"column dropped", droppedColumn, "TABLE|KA000HED|NAZIV000  DOES NOT EXISTS"},
        {"constraint dropped", droppedKey, "TABLE|KA000HED|CNS:FK_KA000HED_X  DOES NOT EXISTS"},
        {"index changed", otherIndex,
         "TABLE|KA000HED|IDX:IX_KA000HED_NAZIV NAZIV000 NONUNIQUE  -->  IX_KA000HED_NAZIV NAZIV000 UNIQUE"},
        {"generated names and the key's UNIQUE", generatedNames, {}},
        {"column only in the current table", addedColumn, {}},
        {"a name inside a longer one", longerName, "TABLE|KA000HED|NAZIV000  DOES NOT EXISTS"},
    };
    for (const Case& c : cases) {
        const auto result = compare(structure({kTable}), structure({c.current}), kTexts);
        EXPECT_EQ(rows(result), c.expected) << c.what;
        EXPECT_FALSE(result.tooMany) << c.what;
    }
}

TEST(StructureComparison, OneRowPerTableWithEveryDifferingLine)
{
    QString current = kTable;
    current.replace(QStringLiteral("SIFRA000 NUMBER(10) NOT NULL"),
                    QStringLiteral("SIFRA000 NUMBER(12) NOT NULL"));
    // The second difference lies in the constraint part, so this one table differs in two parts at
    // once.
    current.remove(QStringLiteral("FK_KA000HED_X R SIFRAX -> PK_X\n"));
    const auto result = compare(structure({kTable}), structure({current}), kTexts);
    ASSERT_EQ(result.differences.size(), 1);
    const QString napaka = result.differences[0].napaka;
    // Both differences share one napaka, joined by \r\n, the column before the constraint.
    EXPECT_EQ(napaka, "SIFRA000 NUMBER(10) NOT NULL  -->  SIFRA000 NUMBER(12) NOT NULL\r\n"
                      "CNS:FK_KA000HED_X  DOES NOT EXISTS");
    // firstLine cuts at the first break and adds the dots as a sign that more follows.
    EXPECT_EQ(StructureComparison::firstLine(napaka),
              "SIFRA000 NUMBER(10) NOT NULL  -->  SIFRA000 NUMBER(12) NOT NULL .....");
}

// An unequal INDEX block shows both contents, while an unequal procedure shows just the two
// lengths, reference first.
TEST(StructureComparison, IndexAndOtherBlocksCompareWhole)
{
    const QString index = QStringLiteral("###INDEX#IX_A#\nKA000HED NAZIV000 NONUNIQUE");
    const QString procedure = QStringLiteral("###PROCEDURE#P1#\nPROCEDURE P1 IS\nBEGIN NULL; END;");
    const QString otherIndex = QStringLiteral("###INDEX#IX_A#\nKA000HED NAZIV000 UNIQUE");
    const QString otherProcedure = QStringLiteral("###PROCEDURE#P1#\nPROCEDURE P1 IS\nBEGIN P2; END;");
    const auto result =
        compare(structure({index, procedure}), structure({otherIndex, otherProcedure}), kTexts);
    // Lengths with the file's line breaks: 15 + 2 + 16 + 2 against 15 + 2 + 14 + 2.
    EXPECT_EQ(rows(result), "INDEX|IX_A|KA000HED NAZIV000 NONUNIQUE  -->  KA000HED NAZIV000 UNIQUE\n"
                            "PROCEDURE|P1|NOT EQUAL 35  33");
}

TEST(StructureComparison, LineBreaksAndLeadingBlanksDoNotMatter)
{
    // The empty line and the three blanks before A must both be skipped for this block to equal
    // the plain one.
    const QString withBlanks = QStringLiteral("###TABLE#T#\n\n   A NUMBER\nB DATE");
    const QString plain = QStringLiteral("###TABLE#T#\nA NUMBER\nB DATE");
    EXPECT_TRUE(compare(structure({withBlanks}, QStringLiteral("\n")), structure({plain}), kTexts)
                    .differences.isEmpty());
    EXPECT_TRUE(
        compare(structure({plain}, QStringLiteral("\r")), structure({plain}), kTexts).differences.isEmpty());
}

TEST(StructureComparison, ReadsBodiesOfAnyLength)
{
    // A view of more than 200 000 characters, differing only at its end.
    QStringList body;
    for (int line = 0; line < 5000; ++line)
        body << QStringLiteral("SELECT %1 AS COLUMN_NUMBER_%1 FROM DUAL UNION ALL").arg(line);
    const QString reference =
        QStringLiteral("###VIEW#V_LONG#\n") + body.join(u'\n') + QStringLiteral("\nSELECT 1 FROM DUAL");
    const QString current =
        QStringLiteral("###VIEW#V_LONG#\n") + body.join(u'\n') + QStringLiteral("\nSELECT 2 FROM DUAL");
    ASSERT_GT(reference.size(), 200000);
    EXPECT_TRUE(compare(structure({reference}), structure({reference}), kTexts).differences.isEmpty());
    const auto result = compare(structure({reference}), structure({current}), kTexts);
    ASSERT_EQ(result.differences.size(), 1);
    // Both views have the same length, as just one digit differs, so the lengths cannot reveal the
    // difference; the contents have to be compared to the end.
    EXPECT_TRUE(result.differences[0].napaka.startsWith(u"NOT EQUAL "));
}

TEST(StructureComparison, StopsAfterFiveHundredDifferences)
{
    QStringList blocks;
    for (int table = 1; table <= 501; ++table)
        blocks << QStringLiteral("###TABLE#T%1#\nA NUMBER").arg(table);
    // The current text holds nothing but the end mark, so each of the 501 tables is missing from
    // it.
    const auto result = compare(structure(blocks), structure({}), kTexts);
    EXPECT_TRUE(result.tooMany);
    ASSERT_EQ(result.differences.size(), 500);
    // Differences keep the order of the reference, so T501 is the one cut off.
    EXPECT_EQ(result.differences.last().ime, "T500");

    // With 500 tables the list is just full. tooMany tells that a further difference was left out,
    // not that the limit was reached.
    blocks.removeLast();
    const auto exactly = compare(structure(blocks), structure({}), kTexts);
    EXPECT_FALSE(exactly.tooMany);
    EXPECT_EQ(exactly.differences.size(), 500);
}

TEST(StructureComparison, HeadersGiveTypeAndName)
{
    struct Case
    {
        QString header, type, name;
    };
    // The name counts only when a # closes it: "###INDEX#IX_A" gives an empty name. Text after the
    // closing # is dropped, and a type may contain a blank.
    const Case cases[] = {
        {"###TABLE#KA000HED#", "TABLE", "KA000HED"},
        {"###PACKAGE BODY#PCK#extra", "PACKAGE BODY", "PCK"},
        {"###INDEX#IX_A", "INDEX", ""},
        {"###SEQUENCE", "SEQUENCE", ""},
    };
    for (const Case& c : cases) {
        // Declared afresh for each case, so that a value left from the previous header cannot pass
        // as this one's result.
        QString type, name;
        StructureComparison::headerTypeAndName(c.header, type, name);
        EXPECT_EQ(type, c.type) << c.header.toStdString();
        EXPECT_EQ(name, c.name) << c.header.toStdString();
    }
}

TEST(StructureComparison, DifferenceFileIndentsEachLine)
{
    const QList<tipError> differences = {{"TABLE", "T1", "A  -->  B\r\nCNS:X  DOES NOT EXISTS"},
                                         {"TABLE", "T2", "DOES NOT EXISTS"}};
    // The given header lines come first. Each difference then gives a line with type, name and two
    // closing blanks, and its napaka is split at \r\n into lines indented by six blanks.
    EXPECT_EQ(StructureComparison::differenceFileLines({"HEADER"}, differences),
              (QStringList{"HEADER", "TABLE T1  ", "      A  -->  B", "      CNS:X  DOES NOT EXISTS",
                           "TABLE T2  ", "      DOES NOT EXISTS"}));
}
