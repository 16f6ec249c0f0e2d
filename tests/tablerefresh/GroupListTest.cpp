#include "GroupList.h"
#include "GroupSummary.h"
#include "GroupTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(GroupTexts, DateForms)
{
    const struct {
        QString date;
        QString dbf;
        QString sortable;
    } cases[] = {
        {"31.12.2020 00:00:00", "31122020", "2020.12.31"},
        {"31.12.2020 08:15:00", "31122020 08:15:00", "2020.12.31 08:15:00"},
        {"31.12.2020", "31122020", "2020.12.31"},
        {"", "", ".."},
        // The dot-less file form has no place for its year.
        {"31122020", "31122020", "20.22.31"},
        {"01.02.2021 10:00:00", "01022021 10:00:00", "2021.02.01 10:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateToDBFText(c.date), c.dbf) << c.date.toStdString();
        EXPECT_EQ(DateToSortableText(c.date), c.sortable) << c.date.toStdString();
    }
}

TEST(GroupTexts, SortableFormsOrderDates)
{
    const auto before = [](const QString& a, const QString& b) { return DateToSortableText(a) < DateToSortableText(b); };
    EXPECT_TRUE(before("31.12.2020 00:00:00", "31.12.2020 08:15:00"));
    EXPECT_TRUE(before("31.01.2021 00:00:00", "01.02.2021 10:00:00"));
    EXPECT_FALSE(before("01.02.2021 10:00:00", "01.02.2021 10:00:00"));
    EXPECT_FALSE(before("01.02.2021 11:00:00", "01.02.2021 10:00:00"));
    // A file row still in its dot-less export form is never newer than a row of 2000 on.
    EXPECT_FALSE(before("01.01.2000", "31122020"));
}

TEST(GroupTexts, OnlyAnEditedFileDateLaterThanTheRowIsNewer)
{
    const struct {
        QString row;
        QString file;
        bool newer;
    } cases[] = {
        {"31.01.2021 00:00:00", "01.02.2021 10:00:00", true},
        {"01.02.2021 10:00:00", "01.02.2021 10:00:00", false},
        {"01.02.2021 11:00:00", "01.02.2021 10:00:00", false},
        {"31.12.2020 00:00:00", "31.12.2020 08:15:00", true},
        // The export's own form, with and without a time, whatever the year: nobody edited it.
        {"01.02.2026 10:00:00", "01022026 10:00:00", false},
        {"01.02.2026 00:00:00", "01022026", false},
        {"01.01.2000 00:00:00", "31122030", false},
        {"01.02.2026 10:00:00", "", false},
        {"", "01.02.2026 10:00:00", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewerFileDate(c.row, c.file), c.newer) << c.row.toStdString() << " / " << c.file.toStdString();
}

TEST(GroupTexts, ImportSummaryTable)
{
    const QString indent(16, u' ');
    const QString expected = "\r\n" + indent + "tabela\t             vseh\tnovih\tpopr\tnapak\r\n" + indent +
                             QString(94, u'-') + "\r\n" + indent + "KA023GRP      \t5\t1\t2\t3\r\n" + indent +
                             "PO023GRP \t0\t0\t0\t\r\n";
    EXPECT_EQ(GroupImportSummary({{"KA023GRP      ", 5, 1, 2, 3}, {"PO023GRP "}}), expected);
}

TEST(GroupTexts, PadToWidthAndZeroIfEmpty)
{
    EXPECT_EQ(PadToWidth("ABC", 10), "ABC       ");
    EXPECT_EQ(PadToWidth("ABCDEFGHIJKL", 10), "ABCDEFGHIJKL");
    EXPECT_EQ(PadToWidth("ABCDEFGHIJ", 10), "ABCDEFGHIJ");
    EXPECT_EQ(PadToWidth("A", 50), "A" + QString(34, u' '));
    EXPECT_EQ(PadToWidth("", 3), "   ");

    EXPECT_EQ(ZeroIfEmpty(""), "0");
    EXPECT_EQ(ZeroIfEmpty("0"), "0");
    EXPECT_EQ(ZeroIfEmpty("12"), "12");
}

struct EntryCase
{
    QString grupa;
    bool storitve;
    QString aktivnosti;
};

TEST(GroupList, Grammar)
{
    const struct {
        const char* name;
        QString text;
        QString codes;
        int count;
        QList<EntryCase> entries; // entries 0..count
    } cases[] = {
        {"two entries with the fields part ignored",
         "###\nG01 STORITVE\nA1\n  A2  \nPOLJA\nX\n###\nG02",
         "G01,G02,",
         2,
         {{"", false, ""}, {"G01", true, "A1,A2,"}, {"G02", false, ""}}},
        {"no ### lines: entry 0 only, its code still listed",
         "G05\nA1\n\nA2",
         "G05,",
         0,
         {{"G05", false, "A1,A2,"}}},
        {"STORITVE anywhere on the header line", "###\nG05 X STORITVE", "G05,", 1, {{}, {"G05", true, ""}}},
        {"header without services", "###\nG05", "G05,", 1, {{}, {"G05", false, ""}}},
        {"a trailing ### without header is no entry (its empty code selects nothing)", "###\nG01\nA1\n###\n", "G01,,", 1, {{}, {"G01", false, "A1,"}}},
        {"blank lines around markers and Windows line ends", "  ###  \r\n G01 \r\n\r\n A1 \r\n", "G01,", 1,
         {{}, {"G01", false, "A1,"}}},
        {"the activity list made only of *", "###\nG01\n*", "G01,", 1, {{}, {"G01", false, "*,"}}},
        {"lines after POLJA are not activities, the next entry starts afresh",
         "###\nG01\nPOLJA\nA9\n###\nG02\nA1",
         "G01,G02,",
         2,
         {{}, {"G01", false, ""}, {"G02", false, "A1,"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GroupList list = ReadGroupList(c.text);
        EXPECT_EQ(list.codes, c.codes);
        ASSERT_EQ(list.count, c.count);
        ASSERT_EQ(list.entries.size(), c.entries.size());
        for (int index = 1; index < c.entries.size(); ++index) {
            EXPECT_EQ(list.entries[index].grupa, c.entries[index].grupa);
            EXPECT_EQ(list.entries[index].storitve, c.entries[index].storitve);
            EXPECT_EQ(list.entries[index].aktivnosti, c.entries[index].aktivnosti);
        }
        if (c.count == 0) {
            EXPECT_EQ(list.entries[0].grupa, c.entries[0].grupa);
            EXPECT_EQ(list.entries[0].aktivnosti, c.entries[0].aktivnosti);
        }
    }
}

TEST(GroupList, EntriesAndItemsMatchWholeCodes)
{
    const GroupList list = ReadGroupList("###\nAB STORITVE\nA1\n*\n###\nG02");
    ASSERT_NE(list.entryOf("AB"), nullptr);
    EXPECT_TRUE(list.entryOf("AB")->storitve);
    EXPECT_EQ(list.entryOf("B"), nullptr);
    EXPECT_EQ(list.entryOf("G02")->grupa, "G02");

    // Without numbered entries, entry 0 speaks for every group.
    const GroupList bare = ReadGroupList("G01\nA1");
    EXPECT_EQ(bare.entryOf("G07"), &bare.entries[0]);

    const struct {
        QString list;
        QString item;
        bool holds;
    } items[] = {
        {"AB,G02,", "AB", true}, {"AB,G02,", "B", false},  {"AB,G02,", "G02", true}, {"A1,A2,", "A", false},
        {"A1,A2,", "A2", true},  {"", "", false},          {",G1,G2,", "G1", true},  {"G1,", "G", false},
    };
    for (const auto& c : items)
        EXPECT_EQ(ListHoldsItem(c.list, c.item), c.holds) << c.list.toStdString() << " / " << c.item.toStdString();

    EXPECT_TRUE(TakesAllActivities(tipGrupaStr{"G", false, ""}));
    EXPECT_TRUE(TakesAllActivities(tipGrupaStr{"G", false, "*,"}));
    EXPECT_FALSE(TakesAllActivities(tipGrupaStr{"G", false, "*,A1,"}));
}

} // namespace
