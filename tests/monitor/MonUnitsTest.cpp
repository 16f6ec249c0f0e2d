// The statistics monitor's data without a database: sample texts and their values,
// parameter files, chart pages and the labels of stored readings.
#include "Errors.h"
#include "MonSamples.h"
#include "QtPrint.h"

#include <gtest/gtest.h>

namespace {

using MonSamples::kEverySession;

TEST(MonSamplesTest, SampleTextHasALinePerSession)
{
    EXPECT_EQ(MonSamples::sampleText({{"17", "4711"}, {"17", "0"}}), "17#4711#0#\r\n");
    EXPECT_EQ(MonSamples::sampleText({{"5", "1"}, {"5", "2"}, {"17", "3"}, {"17", "4"}}), "5#1#2#\r\n17#3#4#\r\n");
    EXPECT_EQ(MonSamples::sampleText({{"999999", "8"}}), "999999#8#\r\n");
    EXPECT_EQ(MonSamples::sampleText({}), "0#\r\n");
}

TEST(MonSamplesTest, SampleValueSumsOrPicksTheSession)
{
    const QString sample = "5#1#2#\r\n17#3#4#\r\n17#100#200#\r\n8#9#";
    struct Case
    {
        int column;
        qlonglong session;
        qint64 value;
    };
    const Case cases[] = {
        {1, kEverySession, 104}, // every line; text after the last CR LF is ignored
        {2, kEverySession, 206},
        {1, 17, 3},              // the first line of the session only
        {2, 5, 2},
        {1, 8, 0},               // its line has no line end
        {3, kEverySession, 0},   // lines with fewer fields add nothing
        {1, 42, 0},              // no such session
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonSamples::sampleValue(sample, c.column, c.session), c.value) << c.column << " " << c.session;
    // Values beyond 32 bits are summed in 64.
    EXPECT_EQ(MonSamples::sampleValue("1#3000000000#\r\n2#4000000000#\r\n", 1, kEverySession), 7000000000LL);
    EXPECT_EQ(MonSamples::sampleValue("0#\r\n", 1, kEverySession), 0);
    EXPECT_THROW(MonSamples::sampleValue("1#x#\r\n", 1, kEverySession), EZorvError);
}

TEST(MonSamplesTest, ParameterFilesRoundTrip)
{
    const QStringList lines = MonSamples::parameterLines("2", "", true, {"9", "12"});
    EXPECT_EQ(lines, QStringList({"INTERVAL:2", "SESSION:", "EACH:YES", "CHOICE:9,12,"}));
    EXPECT_EQ(MonSamples::parameterLines("4", "17", false, {}).last(), "CHOICE:");
    const MonSamples::Parameters read = MonSamples::readParameters(lines.join("\r\n") + "\r\n");
    EXPECT_EQ(read.interval, "2");
    EXPECT_EQ(read.session, "");
    EXPECT_EQ(read.eachSession, true);
    EXPECT_EQ(read.choice, QStringList({"9", "12"}));
    // Unknown keys and lines without ":" are skipped; keys compare exactly; text after the
    // last "," is no item; a key that is missing stays unset.
    const MonSamples::Parameters odd =
        MonSamples::readParameters("garbage\nEACH:yes\ninterval:9\nCHOICE:3,4,5\nOTHER:1");
    EXPECT_EQ(odd.eachSession, false);
    EXPECT_FALSE(odd.interval.has_value());
    EXPECT_FALSE(odd.session.has_value());
    EXPECT_EQ(odd.choice, QStringList({"3", "4"}));
}

TEST(MonSamplesTest, PagesOfNPoints)
{
    struct Case
    {
        int perPage;
        int points;
        int pages;
    };
    for (const Case& c : {Case{20, 0, 1}, Case{20, 1, 1}, Case{20, 20, 1}, Case{20, 21, 2}, Case{3, 10, 4}, Case{1, 5, 5}})
        EXPECT_EQ(MonSamples::Paging{c.perPage}.pageCount(c.points), c.pages) << c.perPage << " " << c.points;
    const MonSamples::Paging paging{20};
    EXPECT_EQ(paging.firstPoint(1), 1);
    EXPECT_EQ(paging.lastPoint(1), 20);
    EXPECT_EQ(paging.firstPoint(3), 41);
    EXPECT_EQ(paging.pageOf(20), 1);
    EXPECT_EQ(paging.pageOf(21), 2);
}

TEST(MonSamplesTest, ReadingLabelsMarkTheDayChange)
{
    QString lastDay = "*";
    const QDate day(2026, 12, 5);
    EXPECT_EQ(MonSamples::readingLabel(QDateTime(day, QTime(14, 30, 12)), lastDay), "05#14:30");
    EXPECT_EQ(MonSamples::readingLabel(QDateTime(day, QTime(14, 45)), lastDay), "14:45");
    EXPECT_EQ(MonSamples::readingLabel(QDateTime(day.addDays(1), QTime(0, 5)), lastDay), "06#00:05");
    EXPECT_EQ(lastDay, "06#");
    EXPECT_EQ(MonSamples::readingLabel(QDateTime(day.addDays(1), QTime(23, 59)), lastDay), "23:59");
}

} // namespace
