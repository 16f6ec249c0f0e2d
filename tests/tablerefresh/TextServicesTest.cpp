#include "TextServices.h"
#include "iBase64.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

struct ReplaceCase
{
    const char* text;
    const char* expected;
};

TEST(ReplaceSchemaWord, ReplacesTheWordAfterASeparatorOrAtTheStart)
{
    const ReplaceCase cases[] = {
        {"select * from zarn.ka000hed where x in (select y from Zarn.ka001)",
         "select * from VUDO1.ka000hed where x in (select y from VUDO1.ka001)"},
        {"ZARN.KA000HED", "VUDO1.KA000HED"},
        {"(ZARN.KA000HED)", "(VUDO1.KA000HED)"},
        {"MYZARN.T", "MYZARN.T"},
        {"ZARN.ZARN.T", "VUDO1.VUDO1.T"},
        {"a=zarn.f(1),zarn.g<zarn.h>*zarn.i", "a=VUDO1.f(1),VUDO1.g<VUDO1.h>*VUDO1.i"},
        {"no schema here", "no schema here"},
    };
    for (const ReplaceCase& c : cases)
        EXPECT_EQ(ReplaceSchemaWord(c.text, "zarn.", "VUDO1."), c.expected) << c.text;
}

TEST(ReplaceSchemaWord, UnusualUserNamesBecomeQuotedIdentifiers)
{
    EXPECT_EQ(schemaIdentifier("VUDO1"), "VUDO1");
    EXPECT_EQ(schemaIdentifier("vudo1"), "\"vudo1\"");
    EXPECT_EQ(schemaIdentifier("A B"), "\"A B\"");
}

TEST(TextServices, RemoveSubstringAndFileDirName)
{
    EXPECT_EQ(RemoveSubstring(".", "1.234.567"), "1234567");
    EXPECT_EQ(RemoveSubstring(".", "1234"), "1234");
    EXPECT_EQ(RemoveSubstring("ab", "aabbx"), "x");
    EXPECT_EQ(RemoveSubstring("", "abc"), "abc");

    struct PathCase
    {
        QString path;
        QString name;
        QString dir;
    };
    const QString longName = QString("n").repeated(120) + ".str";
    const PathCase cases[] = {
        {"d:\\zorvant\\rfs\\KA055HC0.str", "KA055HC0.str", "d:\\zorvant\\rfs\\"},
        {"/home/u/rfs/KA055HC0.str", "KA055HC0.str", "/home/u/rfs/"},
        {"KA055HC0.str", "KA055HC0.str", ""},
        {"d:\\dir\\", "", "d:\\dir\\"},
        {"d:\\" + longName, longName, "d:\\"},
    };
    for (const PathCase& c : cases) {
        QString name;
        QString dir;
        FileDirName(c.path, name, dir);
        EXPECT_EQ(name, c.name) << c.path.toStdString();
        EXPECT_EQ(dir, c.dir) << c.path.toStdString();
    }
}

TEST(TextServices, RunDurationCountsWholeDays)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(23, 30, 0));
    EXPECT_EQ(elapsedSeconds(start, start.addSecs(3723)), 3723);
    // Across midnight, and a run of 25 hours.
    EXPECT_EQ(elapsedSeconds(start, QDateTime(QDate(2026, 3, 2), QTime(0, 30, 5))), 3605);
    EXPECT_EQ(elapsedSeconds(start, start.addSecs(25 * 3600)), 90000);
}

TEST(Base64, EncodesInLinesOf45Bytes)
{
    EXPECT_EQ(iBase64::EncodeString("abc"), "YWJj\r\n");
    const QString b45 = QString("x").repeated(45);
    const QString e45 = iBase64::EncodeString(b45);
    EXPECT_EQ(e45.size(), 62);
    EXPECT_FALSE(e45.contains('='));
    const QString e46 = iBase64::EncodeString(b45 + "y").remove("\r\n");
    EXPECT_EQ(e46.size(), 64);
    EXPECT_TRUE(e46.endsWith("=="));
    EXPECT_EQ(iBase64::EncodeString(""), "");
    EXPECT_EQ(iBase64::EncodeLine("ab"), "YWI=");
}

TEST(Base64, RoundTripsLineBreaksAndTheAnsiCodePage)
{
    const QString texts[] = {
        "abc",
        "line one\r\nline two\nend",
        QString::fromUtf8("Šifrant žarnic: čćđ ŠČŽ"),
        QString("0123456789").repeated(30),
    };
    for (const QString& text : texts) {
        const QString joined = iBase64::EncodeString(text).remove("\r\n");
        EXPECT_EQ(iBase64::DecodeString(joined), text) << text.toStdString();
        EXPECT_EQ(iBase64::DecodeString(iBase64::EncodeString(text)), text) << text.toStdString();
    }
    // Outside the code page a character does not survive.
    EXPECT_NE(iBase64::DecodeString(iBase64::EncodeString(QString::fromUtf8("日本"))), QString::fromUtf8("日本"));
}

TEST(Base64, DecodingSkipsForeignCharactersAndStopsAtPadding)
{
    EXPECT_EQ(iBase64::DecodeLine("YW Jj"), QByteArray("abc"));
    EXPECT_EQ(iBase64::DecodeLine("YWI="), QByteArray("ab"));
    EXPECT_EQ(iBase64::DecodeLine("YQ=="), QByteArray("a"));
    EXPECT_EQ(iBase64::DecodeLine("YQ==YWJj"), QByteArray("a"));
    EXPECT_EQ(iBase64::PosNotChar('=', "YQ==", -1), 2);
    EXPECT_EQ(iBase64::PosNotChar('=', "YQ==", 2), 2);
    EXPECT_EQ(iBase64::PosNotChar('=', "====", -1), 0);
    QByteArray bytes("hello world");
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    stream.seek(5);
    EXPECT_EQ(iBase64::StreamToLines(stream), "aGVsbG8gd29ybGQ=\r\n");
}

} // namespace
