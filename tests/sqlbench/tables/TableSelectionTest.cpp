// The remembered tables of the structure browser and their section of MONITOR.INI.
#include "TableSelection.h"

#include "IniFile.h"

#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace TableSelection;

namespace {

class TableSelectionTest : public ::testing::Test
{
protected:
    QString iniPath() const { return folder_.filePath("MONITOR.INI"); }
    QTemporaryDir folder_;
};

} // namespace

TEST_F(TableSelectionTest, EntriesMakeTheRoundTripAndOldKeysGo)
{
    win::IniFile ini(iniPath());
    // An entry is table, columns and filter. The second one has no table name and is skipped, so
    // four entries give a stored count of three.
    write(ini, {{"KA000HED.ZARN", "SIFRA000,DESC_000", "WHERE STAT_000='1'"},
                {"", "lost", "lost"},
                {"PO061SPG.VUZODI", "", ""},
                {"KA011NHC", "A", ""}});
    // The default of -1 tells a missing count from a stored zero.
    EXPECT_EQ(ini.readInteger("SELECTED", "S_STEVILO", -1), 3);

    QTreeWidget tree;
    // Reads through a new IniFile object, so the values must have reached the file.
    for (const Entry& entry : read(win::IniFile(iniPath())))
        add(tree, entry);
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(childText(*tree.topLevelItem(0), Filter), "WHERE STAT_000='1'");
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "PO061SPG.VUZODI");

    // Deleting a child takes its whole entry, so saving keeps the shape.
    tree.setCurrentItem(tree.topLevelItem(1)->child(Columns));
    removeSelected(tree);
    // The last entry moves up from place three to place two, which is why it is then found at
    // index 1.
    write(ini, entries(tree));
    const std::vector<Entry> saved = read(win::IniFile(iniPath()));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].table, "KA011NHC");
    EXPECT_EQ(saved[1].columns, "A");
    // Keys are numbered from 1. When the list shrinks from three to two, the keys of number 3 must
    // go as well.
    EXPECT_FALSE(ini.valueExists("SELECTED", "S_TAB3"));
    EXPECT_FALSE(ini.valueExists("SELECTED", "S_FILT3"));

    write(ini, {});
    // Saving an empty list stores a count of zero instead of removing the count.
    EXPECT_EQ(ini.readInteger("SELECTED", "S_STEVILO", -1), 0);
    EXPECT_FALSE(ini.valueExists("SELECTED", "S_TAB1"));
}

TEST_F(TableSelectionTest, MissingSectionAndKeysReadAsEmpty)
{
    // The file itself does not exist yet.
    EXPECT_TRUE(read(win::IniFile(iniPath())).empty());
    win::IniFile ini(iniPath());
    // The count promises one entry whose keys are missing. The reader trusts the count and returns
    // an entry with three empty texts.
    ini.writeInteger("SELECTED", "S_STEVILO", 1);
    const std::vector<Entry> entries = read(ini);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].table.isEmpty() && entries[0].columns.isEmpty() && entries[0].filter.isEmpty());
}

TEST_F(TableSelectionTest, AnEntrySplitsIntoTableAndOwner)
{
    EXPECT_EQ(split("KA000HED.ZARN").table, "KA000HED");
    EXPECT_EQ(split("KA000HED.ZARN").owner, "ZARN");
    // A name without a dot has no owner at all, which is different from an empty one.
    EXPECT_EQ(split("KA000HED").owner, std::nullopt);
    // An owner of 40 letters is cut to 30.
    EXPECT_EQ(split("T." + QString(40, 'O')).owner->size(), 30);
}
