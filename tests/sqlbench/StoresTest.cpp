// The macro file, the last-applied-version list and the server version texts.
#include "IniFile.h"
#include "LastVersion.h"
#include "MacroStore.h"
#include "Main.h"
#include "OracleVersion.h"
#include "QtPrint.h"
#include "iKript.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(MacroStore, ParsesKeyAndNamedMacros)
{
    const MacroStore store = MacroStore::parse("ignored before the first macro\r\n"
                                               "#S\r\n"
                                               "select * from \r\n"
                                               "  where 1=1\r\n"
                                               "/Insert row\r\n"
                                               "insert into :? values ();\r\n"
                                               "#D\r\n"
                                               "/" +
                                               QString(60, u'N') +
                                               "\r\n"
                                               "x\r\n");
    EXPECT_EQ(store.keys, "SD");
    EXPECT_EQ(store.keyBodies, QStringList({"select * from \r\n  where 1=1", ""}));
    EXPECT_EQ(store.names, QStringList({"Insert row", QString(50, u'N')}));
    EXPECT_EQ(store.bodies, QStringList({"insert into :? values ();", "x"}));
}

TEST(MacroStore, FileTextRoundTrips)
{
    const QString text = "#S\r\nselect * from \r\n  dual\r\n#\r\nno key\r\n/Empty\r\n/Two lines\r\na\r\n\r\nb\r\n";
    EXPECT_EQ(macroFileText(readMacroEntries(text)), text);
    // Any line break reads; the file is written back with CR LF.
    EXPECT_EQ(macroFileText(readMacroEntries("lost\n/A\nx\ry\n#K\n")), "/A\r\nx\r\ny\r\n#K\r\n");
}

TEST(MacroStore, KeepsEveryMacroOfALongFile)
{
    QString text;
    for (int n = 1; n <= 30; ++n)
        text += QStringLiteral("/m%1\nbody %1\n").arg(n);
    for (int n = 0; n < 60; ++n)
        text += QStringLiteral("#%1\nkey %1\n").arg(QChar(u'A' + n % 26));
    const MacroStore store = MacroStore::parse(text);
    EXPECT_EQ(store.names.size(), 30);
    EXPECT_EQ(store.bodies.last(), "body 30");
    EXPECT_EQ(store.keys.size(), 60);
}

TEST(MacroStore, ReadsTheMacroFileFromTheCurrentFolder)
{
    const QString home = qEnvironmentVariable("ZORV_HOME");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(home);
    QFile file(home + "/zorv_sql.mcr");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("/one\nselect 1 from dual\n");
    file.close();
    EXPECT_EQ(readMacroFile("ZORV_SQL.MCR"), "/one\nselect 1 from dual\n");
    EXPECT_EQ(readMacroFile("missing.mcr"), "");
    QDir::setCurrent(previous);
}

TEST(LastVersion, KeepsOneEntryPerDatabaseAndUserAtTheEnd)
{
    using namespace LastVersion;
    QString list;
    list = *recordIn(list, "prod", "zarn", "V1");
    EXPECT_EQ(list, "#PROD/ZARN/V1#");
    list = *recordIn(list, "TEST", "ZARN", "v7");
    list = *recordIn(list, "PROD", "ZARN", "V2");
    EXPECT_EQ(list, "#TEST/ZARN/V7##PROD/ZARN/V2#");
    EXPECT_EQ(recordIn(list, "PROD", "ZARN", "V2"), std::nullopt);
    EXPECT_EQ(lastVersionIn(list, "Prod", "Zarn"), "V2");
    EXPECT_EQ(lastVersionIn(list, "TEST", "ZARN"), "V7");
    EXPECT_EQ(lastVersionIn(list, "TEST", "VUZODI"), "");
}

TEST(LastVersion, StoresTheVersionAsTypedAndReadsItUpperCased)
{
    const QString list = *LastVersion::recordIn("", "PROD", "ZARN", "v2_14");
    EXPECT_EQ(list, "#PROD/ZARN/v2_14#");
    EXPECT_EQ(LastVersion::lastVersionIn(list, "PROD", "ZARN"), "V2_14");
    // An entry without its closing "#" reaches to the end of the list.
    EXPECT_EQ(LastVersion::lastVersionIn("#PROD/ZARN/V9", "PROD", "ZARN"), "V9");
}

TEST(LastVersion, KeepsEveryEntryAfterTheReplacedOne)
{
    QString list = "#PROD/ZARN/V1#";
    for (int n = 0; n < 40; ++n)
        list += QStringLiteral("#DB%1/ZARN/V%1#").arg(n);
    const QString recorded = *LastVersion::recordIn(list, "PROD", "ZARN", "V2");
    for (int n = 0; n < 40; ++n)
        EXPECT_EQ(LastVersion::lastVersionIn(recorded, QStringLiteral("DB%1").arg(n), "ZARN"),
                  QStringLiteral("V%1").arg(n));
    EXPECT_TRUE(recorded.endsWith("#PROD/ZARN/V2#"));
}

TEST(LastVersion, WorksThroughTheMainWindowAndItsSettings)
{
    win::IniFile(monitorIniPath()).writeString("PL/SQL", "VER_LAST", "#TEST/ADMIN/V0#");
    TfmMain main;
    EXPECT_EQ(main.currLastVer, "#TEST/ADMIN/V0#");
    main.connServer = "DEMO";
    main.connUser = "ZARN";
    EXPECT_EQ(GetLastVer(), "");
    ShraniLastVer("V7_03");
    EXPECT_EQ(GetLastVer(), "V7_03");
    EXPECT_EQ(win::IniFile(monitorIniPath()).readString("PL/SQL", "VER_LAST"),
              "#TEST/ADMIN/V0##DEMO/ZARN/V7_03#");

    // The same version again writes nothing: a change made meanwhile in the file stays.
    win::IniFile(monitorIniPath()).writeString("PL/SQL", "VER_LAST", "changed elsewhere");
    ShraniLastVer("V7_03");
    EXPECT_EQ(win::IniFile(monitorIniPath()).readString("PL/SQL", "VER_LAST"), "changed elsewhere");
}

TEST(OracleVersion, MajorIsTheWholeNumberBeforeTheFirstDot)
{
    struct Case
    {
        const char* text;
        const char* major;
        const char* minor;
    };
    const Case cases[] = {
        {"19.3.0", "19", "."}, {"8.1.7", "8", "1"},   {"11.2.0.4.0", "11", "."},
        {"12", "12", ""},      {"123.4", "123", "3"},
    };
    for (const Case& c : cases) {
        const OracleVersion version = OracleVersion::fromText(c.text);
        EXPECT_EQ(version.major, c.major) << c.text;
        EXPECT_EQ(version.minor, c.minor) << c.text;
        EXPECT_EQ(version.all, c.text);
    }
}

TEST(OracleVersion, ReadsTheReleaseOfTheBanner)
{
    const auto version = OracleVersion::fromBanner(
        "Oracle Database 11g Enterprise Edition Release 11.2.0.4.0 - 64bit Production");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->major, "11");
    EXPECT_EQ(version->minor, ".");
    EXPECT_EQ(version->all, "11.2.0.4.0");
    EXPECT_EQ(OracleVersion::fromBanner("Oracle Database 19c Release   19.0.0.0.0")->major, "19");
    EXPECT_FALSE(OracleVersion::fromBanner("Oracle Database 23ai Free, Version 23.4"));
}

} // namespace
