#include "IFileInfo.h"
#include "QtPrint.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString fileWithBlock(const QByteArray& entries)
{
    const QString path = QDir(testing_support::testHome()).filePath("program.exe");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("MZ-header\x01ZORV\x02VERSION\x03" + entries + "\x03NOISREV\x02VROZ\x01trailer");
    return path;
}

TEST(FileInfo, ReadsTheStringsOfTheFirstTranslation)
{
    const TIFileInfo info(fileWithBlock("VarFileInfo\\Translation=0424 04E4\n"
                                        "StringFileInfo\\042404e4\\CompanyName=XRB Zorvant\n"
                                        "StringFileInfo\\042404e4\\FileVersion=7.0.4.16\n"
                                        "StringFileInfo\\042404e4\\ProductVersion=7.0\n"
                                        "StringFileInfo\\000904b0\\Comments=other language\n"));
    EXPECT_EQ(info.aiCompanyName(), "XRB Zorvant");
    EXPECT_EQ(info.aiFileVersion(), "7.0.4.16");
    EXPECT_EQ(info.aiComments(), "");
    EXPECT_EQ(info.aiVersion(), "7.00");
    EXPECT_EQ(info.aiRelease(), "4");
    EXPECT_EQ(info.aiBuild(), "16");
}

TEST(FileInfo, SplitsTheFileVersion)
{
    struct Case
    {
        QByteArray version;
        QString ver, release, build;
    };
    const Case cases[] = {
        {"7.0.4.16", "7.00", "4", "16"},  {"6.12", "6.12", "", ""},
        {"1.0.0.1", "1.00", "0", "1"},    {"7", "", "", ""},
        {"5.3 beta", "5.03", "beta", ""}, {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const TIFileInfo info(fileWithBlock("VarFileInfo\\Translation=0009 04B0\n"
                                            "StringFileInfo\\000904b0\\ProductVersion=1\n"
                                            "StringFileInfo\\000904b0\\FileVersion=" +
                                            c.version + "\n"));
        EXPECT_EQ(info.aiVersion(), c.ver) << c.version.toStdString();
        EXPECT_EQ(info.aiRelease(), c.release) << c.version.toStdString();
        EXPECT_EQ(info.aiBuild(), c.build) << c.version.toStdString();
    }
}

TEST(FileInfo, FileWithoutVersionInformationSaysSoEverywhere)
{
    const QString path = QDir(testing_support::testHome()).filePath("plain.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no version here");
    file.close();
    const TIFileInfo info(path);
    for (const QString& value :
         {info.aiCompanyName(), info.aiFileDescription(), info.aiFileVersion(), info.aiInternalName(),
          info.aiLegalCopyright(), info.aiLegalTrademarks(), info.aiOriginalFilename(), info.aiProductName(),
          info.aiProductVersion(), info.aiComments(), info.aiVersion(), info.aiRelease(), info.aiBuild()})
        EXPECT_EQ(value, "No file info.");
    EXPECT_EQ(info.aiFileDate().date(), QDate::currentDate());
}

TEST(FileInfo, BuildsTheLanguageKey)
{
    EXPECT_EQ(TIFileInfo::languageKey(0x0424, 0x04E4), "042404e4");
    EXPECT_EQ(TIFileInfo::languageKey(0x0009, 0x04B0), "000904b0");
    EXPECT_EQ(TIFileInfo::languageKey(0xFFFF, 0xFFFF), "ffffffff");
}

TEST(FileInfo, ReadsTheBlockTheBuildEmbeds)
{
    const TIFileInfo info(QCoreApplication::applicationFilePath());
    EXPECT_EQ(info.aiCompanyName(), "XRB Zorvant");
    EXPECT_EQ(info.aiFileDescription(), "Shared units \"tests\"");
    EXPECT_EQ(info.aiInternalName(), "zorv_shared_tests");
    EXPECT_FALSE(info.aiFileVersion().isEmpty());
    EXPECT_EQ(info.aiFileVersion(), info.aiProductVersion());
    EXPECT_EQ(versionTitle(QCoreApplication::applicationFilePath()),
              QString("     Ver.%1 (%2) ").arg(info.aiFileVersion(), info.aiFileDateString()));
}

} // namespace
