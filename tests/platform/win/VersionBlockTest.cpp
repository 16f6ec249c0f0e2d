#include "VersionBlock.h"

#include "QtPrint.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString writeFile(const QByteArray& bytes)
{
    const QString path = QDir(testing_support::testHome()).filePath("program.exe");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(VersionBlock, ReadsTheEntriesBetweenTheMarkers)
{
    // A marker alone (as in a reader's constants) precedes the real block.
    const QByteArray bytes = QByteArray("MZ\0\0", 4) + QByteArray("\x01ZORV\x02VERSION\x03\0junk", 19) +
                             "\x01ZORV\x02VERSION\x03"
                             "VarFileInfo\\Translation=0424 04E2\n"
                             "StringFileInfo\\042404e2\\FileVersion=7.0.4.16\n"
                             "StringFileInfo\\042404e2\\Comments=\n"
                             "\x03NOISREV\x02VROZ\x01" +
                             QByteArray("\0tail", 5);
    const auto block = win::readVersionBlock(writeFile(bytes));
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->value("VarFileInfo\\Translation"), "0424 04E2");
    EXPECT_EQ(block->value("StringFileInfo\\042404e2\\FileVersion"), "7.0.4.16");
    EXPECT_TRUE(block->contains("StringFileInfo\\042404e2\\Comments"));
    EXPECT_EQ(block->size(), 3);
}

TEST(VersionBlock, IsMissingFromOtherFiles)
{
    EXPECT_FALSE(win::readVersionBlock(writeFile("no block here")).has_value());
    EXPECT_FALSE(win::readVersionBlock(writeFile("\x01ZORV\x02VERSION\x03unterminated")).has_value());
    EXPECT_FALSE(win::readVersionBlock(writeFile("")).has_value());
    EXPECT_FALSE(win::readVersionBlock("/nonexistent/program").has_value());
}

} // namespace
