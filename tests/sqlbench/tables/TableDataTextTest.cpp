// The data page's select, filter and title clicks.
#include "TableDataText.h"

#include <gtest/gtest.h>

using namespace TableDataText;

TEST(TableDataText, TheSelectReadsRowidLocallyAndBreaksAfterSevenColumns)
{
    // The owner is upper-cased and left unquoted, while the table name is quoted as it was given.
    // An empty column list reads all columns.
    EXPECT_EQ(dataSelect({}, "zarn", "KA000HED", {}), R"(SELECT XX.*,ROWID FROM ZARN."KA000HED" XX)");
    EXPECT_EQ(dataSelect({"A", "B"}, "ZARN", "T", {}), R"(SELECT XX."A" ,XX."B" ,ROWID FROM ZARN."T" XX)");
    const QString eight = dataSelect({"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"}, "ZARN", "T", {});
    // The break comes after C7 and before the comma of C8, and the count below shows that it is
    // the only one.
    EXPECT_TRUE(eight.contains("XX.\"C7\" \r\n,XX.\"C8\" ,ROWID")) << eight.toStdString();
    EXPECT_EQ(eight.count("\r\n"), 1);
    // Over a link the alias and ROWID are both left out, and the link's name is upper-cased.
    EXPECT_EQ(dataSelect({}, "ZARN", "T", "prod"), R"(SELECT * FROM ZARN."T"@PROD)");
    EXPECT_EQ(dataSelect({"A", "B"}, "ZARN", "T", "PROD"), R"(SELECT "A","B" FROM ZARN."T"@PROD)");
}

TEST(TableDataText, FiltersAreUpperCasedOutsideQuotes)
{
    EXPECT_EQ(upperOutsideQuotes("where ime = 'Abc'"), "WHERE IME = 'Abc'");
    // The doubled quote in 'y''z' closes and reopens the literal, so the z stays in lower case.
    EXPECT_EQ(upperOutsideQuotes("where a='x' or b='y''z' and c like 'q%'"),
              "WHERE A='x' OR B='y''z' AND C LIKE 'q%'");
    // An unclosed quote keeps everything up to the end as it was typed.
    EXPECT_EQ(upperOutsideQuotes("where a='open"), "WHERE A='open");
}

TEST(TableDataText, TitleClicksAddTheColumnToTheFilter)
{
    struct Case
    {
        const char* filter;
        const char* field;
        // No value means that the click adds nothing to the filter, as when the column is already
        // in it or the filter is empty.
        std::optional<QString> result;
    };
    // The spacing counts, as the texts are compared exactly. A filter that already ends in AND
    // does not get a second one.
    const Case cases[] = {
        {"WHERE KOLICINA=1", "B", "WHERE KOLICINA=1  AND B="},
        {"WHERE KOLICINA=1 AND", "B", "WHERE KOLICINA=1 AND  B="},
        {"WHERE KOLICINA=1 AND  ", "B", "WHERE KOLICINA=1 AND   B="},
        {"WHERE A=1", "B", "WHERE A=1 B="},
        {"ORDER BY X", "B", "ORDER BY X B"},
        {"ORDER BY KOLICINA", "B", "ORDER BY KOLICINA ,B"},
        {"WHERE KOLICINA=1", "KOLICINA", std::nullopt},
        {"", "B", std::nullopt},
        {"WHERE ", "B", "WHERE  B="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filterWithTitle(c.filter, c.field), c.result) << c.filter;
}
