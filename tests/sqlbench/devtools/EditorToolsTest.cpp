// The editor's recent files and its twin finder.
#include "IniFile.h"
#include "QtPrint.h"
#include "RecentFiles.h"
#include "TestHome.h"
#include "TwinFinder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

QString iniPath()
{
    return QDir(testing_support::testHome()).filePath("cfg/PL_SQL.INI");
}

QString stampOf(int n)
{
    return QStringLiteral("2024.01.%1 10:00:00").arg(n, 2, 10, QChar(u'0'));
}

TEST(RecentFiles, KeepsTwentyFiveNewestFirstAndRoundTrips)
{
    RecentFiles list;
    for (int n = 1; n <= 25; ++n)
        list.add(QStringLiteral("F%1.SQL").arg(n), "C:\\SQL\\", stampOf(n));
    list.add("F7.SQL", "C:\\SQL\\", stampOf(30));           // used again: only its time changes
    list.add("NEW/ONE.sql", "/home/dba/a b/", stampOf(31)); // the oldest, F1, goes
    ASSERT_EQ(list.entries().size(), 25u);
    EXPECT_EQ(list.entries()[0].ime, "NEW/ONE.sql");
    EXPECT_EQ(list.entries()[1].ime, "F7.SQL");
    EXPECT_EQ(list.entries().back().ime, "F2.SQL");

    list.write(iniPath());
    const RecentFiles read = RecentFiles::read(iniPath());
    ASSERT_EQ(read.entries().size(), 25u);
    EXPECT_EQ(read.entries()[0].dir, "/home/dba/a b/") << "names and folders with slashes stay whole";
    EXPECT_EQ(read.entries()[0].datumUra, stampOf(31));
    EXPECT_EQ(read.listLines()[1], "F7         C:\\SQL\\");
}

TEST(RecentFiles, ReadingStopsAtTheFirstMissingNumber)
{
    win::IniFile ini(iniPath());
    QDir().mkpath(QFileInfo(iniPath()).path());
    for (int n : {1, 2, 4}) {
        ini.writeString("EDITPL", QStringLiteral("HFILE%1").arg(n), QStringLiteral("PCKDemo%1.sql").arg(n));
        ini.writeString("EDITPL", QStringLiteral("HDIR%1").arg(n), "C:\\SQL\\");
        ini.writeString("EDITPL", QStringLiteral("HTIME%1").arg(n), stampOf(n));
    }
    const RecentFiles read = RecentFiles::read(iniPath());
    EXPECT_EQ(read.listLines(), QStringList({"PCKDEMO2         C:\\SQL\\", "PCKDEMO1         C:\\SQL\\"}));
}

std::optional<TwinFinder::Found> twin(const QStringList& lines, const QString& word, int line, int after)
{
    return TwinFinder::find(lines, word, line, after);
}

TEST(TwinFinder, FindsTheMatchingEndOverNestedConstructs)
{
    const QStringList block = {"BEGIN", "  IF x THEN", "    y;", "  END IF;", "END;"};
    const auto end = twin(block, " begin ", 0, 5);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->line, 4);
    EXPECT_EQ(end->column, 0);
    EXPECT_EQ(end->length, 3);

    const QStringList ifs = {"IF a THEN", "  b;",         "ELSE IF c THEN", "  d;",
                             "END IF;",   "ELSIF e THEN", "END IF;"};
    const auto endIf = twin(ifs, "IF", 0, 2);
    ASSERT_TRUE(endIf);
    EXPECT_EQ(endIf->line, 6) << "ELSE IF opens, ELSIF does not";

    const QStringList calls = {"x := f(a,", "  g(b),", "  c);"};
    const auto paren = twin(calls, "(", 0, 7);
    ASSERT_TRUE(paren);
    EXPECT_EQ(paren->line, 2);
    EXPECT_EQ(paren->column, 3);

    const QStringList loops = {"FOR r IN c LOOP", "  LOOP", "    EXIT;", "  END LOOP;", "END LOOP ;"};
    const auto endLoop = twin(loops, "FOR", 0, 3);
    ASSERT_TRUE(endLoop);
    EXPECT_EQ(endLoop->line, 3) << "FOR's LOOP on its own line is not counted, its END LOOP is";

    EXPECT_FALSE(twin({"IF a THEN", "  b;"}, "IF", 0, 2)) << "no end: nothing found";
    EXPECT_FALSE(twin(block, "WHILE", 0, 5));
    EXPECT_FALSE(twin({"BEGIN", "END IF;", "END x;"}, "BEGIN", 0, 5)) << "END needs a ; after it";
}

} // namespace
