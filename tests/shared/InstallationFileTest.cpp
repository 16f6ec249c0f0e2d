#include "InstallationFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct MarkCase
{
    const char* alias;
    bool marked;
};

TEST(InstallationFile, TheFirstWordOfALineIsTheAlias)
{
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    EXPECT_FALSE(InstallationFile::readable());
    EXPECT_FALSE(InstallationFile::marks("DEMO"));

    QFile file(folder.filePath("vecInstalacij"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("DEMO TRUE\r\ndemo3=true\r\nPROD2 TRUE\r\nPROD FALSE\r\nPROD TRUE\r\nTEST=FALSE\r\n  SPACED = TRUE\n");
    file.close();
    const MarkCase cases[] = {
        {"DEMO", true},   {"demo", true},   {"DEMO3", true},  {"PROD2", true}, {"PROD", false},
        {"TEST", false},  {"SPACED", true}, {"DEMO2", false}, {"DEM", false},
    };
    for (const MarkCase& c : cases) EXPECT_EQ(InstallationFile::marks(c.alias), c.marked) << c.alias;
    EXPECT_TRUE(InstallationFile::readable());
    QDir::setCurrent(previous);
}

} // namespace
