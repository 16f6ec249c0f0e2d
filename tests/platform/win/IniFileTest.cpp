#include "IniFile.h"

#include "QtPrint.h"
#include "TestHome.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString iniPath()
{
    return QDir(testing_support::testHome()).filePath("MONITOR.INI");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString fileText(const QString& path)
{
    return win::readTextFile(path).value_or(QStringLiteral("<missing>"));
}

TEST(IniFile, MissingFileReadsAsDefaultsAndIsCreatedOnWrite)
{
    win::IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("PL/SQL", "CURR_LANGUAGE", "ANG"), "ANG");
    EXPECT_EQ(ini.readInteger("PL/SQL", "CURR_MIN_TOP", 7), 7);
    EXPECT_FALSE(ini.sectionExists("PL/SQL"));
    ini.writeString("PL/SQL", "CURR_LANGUAGE", "SLO");
    EXPECT_EQ(fileText(iniPath()), "[PL/SQL]\nCURR_LANGUAGE=SLO\n");
}

TEST(IniFile, AwkwardValuesComeBackExactlyAsWritten)
{
    const QString values[] = {
        "",
        "a=b=c",
        ";not a comment",
        "[NOT_A_SECTION]",
        "  leading and trailing blanks  ",
        "\"quoted\"",
        "c:\\temp\\tkprof.prf",
        QString::fromUtf8("OSVEŽEVANJE čšž"),
        "#hash",
        "%PATH% $HOME, with, commas",
    };
    {
        win::IniFile ini(iniPath());
        int n = 0;
        for (const QString& value : values)
            ini.writeString("S", QString("K%1").arg(n++), value);
    }
    win::IniFile reread(iniPath());
    int n = 0;
    for (const QString& value : values)
        EXPECT_EQ(reread.readString("S", QString("K%1").arg(n++), "<default>"), value);
}

TEST(IniFile, SectionsAndKeysIgnoreCaseAndOtherLinesAreKept)
{
    writeFile(iniPath(), "; settings of the suite\r\n"
                         "[Monitor]\r\n"
                         "Curr_User=ZARN\r\n"
                         "\r\n"
                         "[BAZA_PROD]\r\n"
                         "ZARN=secret\r\n"
                         "  ; comment inside\r\n"
                         "CURR_USER=second section\r\n");
    win::IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("MONITOR", "CURR_USER"), "ZARN");
    EXPECT_EQ(ini.readString("baza_prod", "curr_user"), "second section");
    EXPECT_EQ(ini.sections(), QStringList({"Monitor", "BAZA_PROD"}));
    EXPECT_EQ(ini.keys("Baza_Prod"), QStringList({"ZARN", "CURR_USER"}));

    ini.writeString("monitor", "CURR_USER", "SCOTT");
    ini.writeString("MONITOR", "CURR_SHRANI", "DDE5");
    EXPECT_EQ(fileText(iniPath()), "; settings of the suite\n"
                                   "[Monitor]\n"
                                   "Curr_User=SCOTT\n"
                                   "CURR_SHRANI=DDE5\n"
                                   "\n"
                                   "[BAZA_PROD]\n"
                                   "ZARN=secret\n"
                                   "  ; comment inside\n"
                                   "CURR_USER=second section\n");
}

TEST(IniFile, ReadsWindows1250Files)
{
    writeFile(iniPath(), "[RFS]\nCURR_SAVE_DIR=d:\\osve\x9e\x65vanje\\\n");
    EXPECT_EQ(win::IniFile(iniPath()).readString("RFS", "CURR_SAVE_DIR"),
              QString::fromUtf8("d:\\osveževanje\\"));
}

TEST(IniFile, WritesKeepChangesMadeByOthersSinceLoading)
{
    win::IniFile first(iniPath());
    win::IniFile second(iniPath());
    first.writeString("MONITOR", "CURR_USER", "ZARN");
    second.writeString("RFS", "CURR_USER", "VUZODI");
    win::IniFile reread(iniPath());
    EXPECT_EQ(reread.readString("MONITOR", "CURR_USER"), "ZARN");
    EXPECT_EQ(reread.readString("RFS", "CURR_USER"), "VUZODI");
}

TEST(IniFile, DeletesKeysAndSections)
{
    win::IniFile ini(iniPath());
    ini.writeString("A", "x", "1");
    ini.writeString("A", "y", "2");
    ini.writeString("B", "z", "3");
    ini.deleteKey("a", "X");
    EXPECT_FALSE(ini.valueExists("A", "x"));
    EXPECT_TRUE(ini.valueExists("A", "y"));
    ini.eraseSection("a");
    EXPECT_EQ(fileText(iniPath()), "[B]\nz=3\n");
}

TEST(IniFile, RefusesWhatTheFileCannotHold)
{
    win::IniFile ini(iniPath());
    EXPECT_THROW(ini.writeString("S", "K", "two\nlines"), win::IniError);
    EXPECT_THROW(ini.writeString("S", "K", QString("nul") + QChar(0)), win::IniError);
    EXPECT_THROW(ini.writeString("S", "A=B", "v"), win::IniError);
    EXPECT_THROW(ini.writeString("S", "", "v"), win::IniError);
    EXPECT_THROW(ini.writeString("S]", "K", "v"), win::IniError);
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST(IniFile, ReportsAFileThatCannotBeWritten)
{
    win::IniFile ini(QDir(testing_support::testHome()).filePath("no/such/folder/MONITOR.INI"));
    try {
        ini.writeString("S", "K", "v");
        FAIL() << "no error";
    } catch (const win::IniError& e) {
        EXPECT_TRUE(e.message().startsWith("Unable to write to ")) << e.what();
    }
}

TEST(IniFile, ReadIntegerFallsBackOnText)
{
    writeFile(iniPath(), "[PL/SQL]\nCURR_MIN_TOP=120\nCURR_MIN_LEFT=abc\n");
    win::IniFile ini(iniPath());
    EXPECT_EQ(ini.readInteger("PL/SQL", "CURR_MIN_TOP", 0), 120);
    EXPECT_EQ(ini.readInteger("PL/SQL", "CURR_MIN_LEFT", -1), -1);
}

} // namespace
