// The server log's text as the log window splits it into entries.
#include "ServerLogText.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

TEST(ServerLogText, EntriesComeNewestFirstWithTheirDescriptions)
{
    // The text holds a line before the first entry, an entry without a description and a
    // description with an empty line inside.
    const QString log = QStringLiteral("a line before any entry\r\n"
                                       "##01 08:00:01/ANA/PRIJAVA/12/\r\n"
                                       "first description\r\n"
                                       "##02 09:15:00/BOR/ODJAVA/\r\n"
                                       "##03 10:30:45/CIRIL/IZVOZ/3/\r\n"
                                       "one\r\n"
                                       "\r\n"
                                       "three\r\n");
    const QList<ServerLogText::Entry> entries = ServerLogText::entries(log);
    // The line before the first ## heading belongs to no entry and is dropped.
    ASSERT_EQ(entries.size(), 3);
    // The text runs from day 01 to 03, so the entry read last comes first.
    EXPECT_EQ(entries[0].day, "03");
    EXPECT_EQ(entries[0].time, "10:30:45");
    EXPECT_EQ(entries[0].user, "CIRIL");
    EXPECT_EQ(entries[0].action, "IZVOZ");
    // The empty line inside the description is kept, while the line break at the end adds no
    // further line.
    EXPECT_EQ(entries[0].description, (QStringList{"one", "", "three"}));
    EXPECT_TRUE(entries[1].description.isEmpty());
    EXPECT_EQ(entries[2].user, "ANA");
    EXPECT_EQ(entries[2].description, QStringList{"first description"});
}

// Parses single heading lines, each cut off one field earlier than the one before, and a last one
// with a very long user.
TEST(ServerLogText, FieldsWithoutTheirClosingSlashAreEmpty)
{
    struct Case
    {
        QString line, time, user, action;
    };
    // A field counts only once its slash has followed: without the last slash ACTION is lost, and
    // without the one before it USER is too. The time is the exception and is read even at the end
    // of the line. The user of 300 characters must come back uncut.
    const Case cases[] = {
        {"##05 11:00:00/USER/ACTION/", "11:00:00", "USER", "ACTION"},
        {"##05 11:00:00/USER/ACTION", "11:00:00", "USER", ""},
        {"##05 11:00:00/USER", "11:00:00", "", ""},
        {"##05 11:00:00", "11:00:00", "", ""},
        {"##05 11:00:00/" + QString(300, u'u') + "/x/", "11:00:00", QString(300, u'u'), "x"},
    };
    for (const Case& c : cases) {
        const ServerLogText::Entry entry = ServerLogText::parseEntryLine(c.line);
        EXPECT_EQ(entry.day, "05") << c.line.toStdString();
        EXPECT_EQ(entry.time, c.time) << c.line.toStdString();
        EXPECT_EQ(entry.user, c.user) << c.line.toStdString();
        EXPECT_EQ(entry.action, c.action) << c.line.toStdString();
    }
}

// An empty text, a text without headings and a heading without a line break all give an empty
// list.
TEST(ServerLogText, AMonthWithoutEntriesHasNone)
{
    EXPECT_TRUE(ServerLogText::entries(QString()).isEmpty());
    EXPECT_TRUE(ServerLogText::entries(QStringLiteral("no entry here\r\n")).isEmpty());
    // The piece after the last line break is not a line.
    EXPECT_TRUE(ServerLogText::entries(QStringLiteral("##01 08:00:00/A/B/")).isEmpty());
}
