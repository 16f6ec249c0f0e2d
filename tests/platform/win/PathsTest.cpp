#include "Paths.h"

#include "QtPrint.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void touch(const QString& path)
{
    QDir().mkpath(win::folderPart(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

class ResolvePath : public testing::Test
{
protected:
    void SetUp() override
    {
        root = QDir(testing_support::testHome()).filePath("res");
        touch(root + "/Zorvant/RFS/KG000SS0.dbf");
        touch(root + "/Zorvant/RFS/kg000ss0.DBF");
        touch(root + "/Zorvant/rfs/other.txt");
    }
    QString root;
};

TEST_F(ResolvePath, FindsFilesWhateverTheCaseAndPrefersExactComponents)
{
    struct Case
    {
        const char* given;
        const char* expected;
    };
    const Case cases[] = {
        {"/Zorvant/RFS/KG000SS0.dbf", "/Zorvant/RFS/KG000SS0.dbf"},
        {"/ZORVANT/RFS/kg000ss0.DBF", "/Zorvant/RFS/kg000ss0.DBF"},
        {"\\zorvant\\RFS\\KG000SS0.dbf", "/Zorvant/RFS/KG000SS0.dbf"},
        // "rfs" exists exactly but holds no such file: the search goes on to "RFS"
        {"/zorvant/rfs/KG000SS0.dbf", "/Zorvant/RFS/KG000SS0.dbf"},
        {"/ZORVANT/RFS/Other.TXT", "/Zorvant/rfs/other.txt"},
        {"/zorvant/RFS/", "/Zorvant/RFS/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::resolvePathCaseInsensitive(root + c.given), root + c.expected) << c.given;
}

TEST_F(ResolvePath, GivesTheInputBackWhenNothingMatches)
{
    for (const QString& given :
         {root + "/Zorvant/RFS/missing.dbf", root + "\\nowhere\\x", QString("rel\\none"), QString()})
        EXPECT_EQ(win::resolvePathCaseInsensitive(given), given);
}

TEST_F(ResolvePath, ResolvesRelativePaths)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(root);
    EXPECT_EQ(win::resolvePathCaseInsensitive("zorvant\\rfs\\OTHER.txt"), "Zorvant/rfs/other.txt");
    QDir::setCurrent(previous);
}

TEST(ProgramFolder, IsZorvHomeWithATrailingSeparator)
{
    const QString home = testing_support::testHome();
    EXPECT_EQ(win::programFolder(), QDir::fromNativeSeparators(home) + "/");
    touch(home + "/Monitor.ini");
    EXPECT_EQ(win::programFile("MONITOR.INI"), QDir::fromNativeSeparators(home) + "/Monitor.ini");
    EXPECT_EQ(win::programFile("instance.txt"), QDir::fromNativeSeparators(home) + "/instance.txt");
}

#ifndef Q_OS_WIN
TEST(DriveDefaults, BecomeTheSamePathUnderTheHomeFolder)
{
    const QString home = QDir::homePath() + "/";
    EXPECT_EQ(win::mapDriveDefault("a:\\razlike.txt"), home + "razlike.txt");
    EXPECT_EQ(win::mapDriveDefault("d:\\zorvant\\rfs\\"), home + "zorvant/rfs/");
    EXPECT_EQ(win::mapDriveDefault("C:/prenos/zorv_sql.err"), home + "prenos/zorv_sql.err");
    EXPECT_EQ(win::mapDriveDefault("tkprof80"), "tkprof80");
    EXPECT_EQ(win::mapDriveDefault("/var/tmp/x"), "/var/tmp/x");
}
#endif

TEST(PathSplitting, AcceptsBothSeparators)
{
    EXPECT_EQ(win::splitPath("c:\\a/b\\\\c.txt"), QStringList({"c:", "a", "b", "c.txt"}));
    EXPECT_EQ(win::fileNamePart("c:\\a\\b.txt"), "b.txt");
    EXPECT_EQ(win::folderPart("c:\\a\\b.txt"), "c:\\a\\");
    EXPECT_EQ(win::fileNamePart("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(win::folderPart("/a\\b/c.txt"), "/a\\b/");
    EXPECT_EQ(win::fileNamePart("b.txt"), "b.txt");
    EXPECT_EQ(win::folderPart("b.txt"), "");
    const QString sep = QDir::separator();
    EXPECT_EQ(win::joinPath("d:\\zorvant\\", "rfs"), "d:\\zorvant" + sep + "rfs");
    EXPECT_EQ(win::joinPath("/home/x", "/y.txt"), "/home/x" + sep + "y.txt");
    EXPECT_EQ(win::joinPath("", "y.txt"), "y.txt");
}

} // namespace
