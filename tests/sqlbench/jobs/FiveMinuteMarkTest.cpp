// The monitor job's first run: the next five-minute mark after the server's time.
#include "FiveMinuteMark.h"

#include <gtest/gtest.h>

TEST(FiveMinuteMark, IsTheNextMarkAndRollsOverTheHourAndMidnight)
{
    const struct
    {
        const char* now;
        const char* mark;
    } cases[] = {
        {"2024-02-01 10:07", "2024-02-01 10:10"}, {"2024-02-01 10:10", "2024-02-01 10:15"},
        {"2024-02-01 10:55", "2024-02-01 11:00"}, {"2024-02-01 10:59", "2024-02-01 11:00"},
        {"2024-02-01 23:57", "2024-02-02 00:00"}, {"2024-02-29 23:55", "2024-03-01 00:00"},
        {"2024-12-31 23:59", "2025-01-01 00:00"},
    };
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    for (const auto& c : cases) {
        QDateTime now = QDateTime::fromString(QString::fromLatin1(c.now), format);
        now.setTimeSpec(Qt::UTC);
        EXPECT_EQ(nextFiveMinuteMark(now).toString(format), QString::fromLatin1(c.mark)) << c.now;
    }
}
