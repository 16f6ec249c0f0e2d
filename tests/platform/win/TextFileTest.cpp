#include "TextFile.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

namespace {

TEST(DecodeText, TakesUtf8WhenValidElseWindows1250)
{
    struct Case
    {
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"plain ascii", "plain ascii"},
        {"\xc4\x8c\x65\x62\x75\x6c\x61", QString::fromUtf8("Čebula")},         // UTF-8
        {"\xc8\x65\x62\x75\x6c\x61 \x9a\x9e", QString::fromUtf8("Čebula šž")}, // Windows-1250
        {"\xef\xbb\xbf\xc5\xa1", QString::fromUtf8("š")},                      // UTF-8 with BOM
        {QByteArray("\xff\xfe\x61\x00\x0d\x01", 6), QString::fromUtf8("ač")},  // UTF-16 with BOM
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::decodeText(c.bytes), c.expected) << c.bytes.toHex().toStdString();
}

TEST(AnsiText, RoundTripsSlovenianLetters)
{
    const QString text = QString::fromUtf8("OSVEŽEVANJE TABEL čšž ČŠŽ");
    EXPECT_EQ(win::encodeAnsi(text), QByteArray("OSVE\x8e"
                                                "EVANJE TABEL \xe8\x9a\x9e \xc8\x8a\x8e"));
    EXPECT_EQ(win::decodeAnsi(win::encodeAnsi(text)), text);
}

TEST(ReadTextFile, GivesNothingForAMissingFile)
{
    EXPECT_FALSE(win::readTextFile("/nonexistent/folder/file.txt").has_value());
}

} // namespace
