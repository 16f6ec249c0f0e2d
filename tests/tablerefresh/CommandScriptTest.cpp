#include "CommandScript.h"

#include "ConfiguredPasswords.h"
#include "iKript.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char* line;
    const char* command;
    const char* arg1;
    const char* arg2;
    const char* arg3;
};

TEST(SplitCommandLine, WordsFollowTheCommandsRules)
{
    const SplitCase cases[] = {
        {"CONNECT ZARN zarn DEMO", "CONNECT", "ZARN", "ZARN", "DEMO"},
        // A second blank after the command makes the user empty and shifts the words.
        {"CONNECT  ZARN 3 DB", "CONNECT", "", "ZARN", "3"},
        {"connect zarn x demo", "CONNECT", "ZARN", "X", "DEMO"},
        {"LARGERB", "LARGERB", "", "", ""},
        {"LARGERB on", "LARGERB", "ON", "", ""},
        {"CONNECT A B C D", "CONNECT", "A", "B", "C"},
        // PREPARE, REFRESH and SQL keep the rest of the line in its own case.
        {"REFRESH sks,Obr  ", "REFRESH", "sks,Obr", "", ""},
        {"prepare KA055HC0 \"kod = 'a b'\"", "PREPARE", "KA055HC0 \"kod = 'a b'\"", "", ""},
        {"SQL \"update zarn.t set a = 1\"", "SQL", "\"update zarn.t set a = 1\"", "", ""},
        {"REPLIKACIJA", "REPLIKACIJA", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        const CommandWords words = SplitCommandLine(QString::fromUtf8(c.line));
        EXPECT_EQ(words.command, c.command) << c.line;
        EXPECT_EQ(words.arg1, c.arg1) << c.line;
        EXPECT_EQ(words.arg2, c.arg2) << c.line;
        EXPECT_EQ(words.arg3, c.arg3) << c.line;
    }
}

TEST(SplitCommandLine, LongWordsAreKeptWhole)
{
    const QString list = QString("T%1,").repeated(80).arg(7);
    EXPECT_EQ(SplitCommandLine("REFRESH " + list).arg1, list);
    const QString password = QString("P").repeated(150);
    EXPECT_EQ(SplitCommandLine("CONNECT U " + password + " DB").arg2, password);
}

struct TagCase
{
    const char* line;
    const char* include;
    bool runs;
    const char* command;
};

TEST(ScriptLines, TagsRunWhenTheyAreItemsOfTheIncludeList)
{
    const TagCase cases[] = {
        {"# CONNECT A B C", "ALL", false, ""},
        {"REFRESH sks", "", true, "REFRESH"},
        {"/AB_REFRESH SKS,OBR D:\\X", "XAB,CD", false, ""},
        {"/AB_REFRESH SKS,OBR D:\\X", "XAB,AB", true, "REFRESH"},
        {"/AB_REFRESH SKS,OBR D:\\X", " ab ", true, "REFRESH"},
        {"/AB_REFRESH SKS,OBR", "ALL", false, ""},
        // No "_" in the first 12 characters: the tag XXX.
        {"/LONGTAGNAMEX_SQL 'x'", "A,XXX", true, "SQL"},
        {"/LONGTAGNAMEX_SQL 'x'", "LONGTAGNAMEX", false, ""},
        {"/REFRESH SKS", "XXX", false, ""},
        // An empty tag never runs.
        {"/_REFRESH SKS", ",AB", false, ""},
        {"/_REFRESH SKS", "", false, ""},
    };
    for (const TagCase& c : cases) {
        const ScriptLine line = classifyScriptLine(QString::fromUtf8(c.line), QString::fromUtf8(c.include));
        EXPECT_EQ(line.runs, c.runs) << c.line << " / " << c.include;
        if (c.runs) {
            EXPECT_EQ(line.words.command, c.command) << c.line;
        }
    }
}

TEST(ScriptLines, TaggedLinesAreSplitIntoUpperCaseWords)
{
    const ScriptLine refresh = classifyScriptLine("/AB_REFRESH sks,obr d:\\dir", "AB");
    EXPECT_TRUE(refresh.tagged);
    EXPECT_EQ(refresh.tag, "AB");
    EXPECT_EQ(refresh.words.command, "REFRESH");
    EXPECT_EQ(refresh.words.arg1, "SKS,OBR");
    EXPECT_EQ(refresh.words.arg2, "D:\\DIR");
    // Untagged, the list keeps its case: sks is a general table of that name.
    EXPECT_EQ(classifyScriptLine("REFRESH sks", "AB").words.arg1, "sks");
}

TEST(ScriptLines, PlaceholdersNameTheSourceAndDestination)
{
    EXPECT_EQ(resolveDatabasePlaceholder("XXXXXS", "SRC", "DST"), "DST");
    EXPECT_EQ(resolveDatabasePlaceholder("XXXXX", "SRC", "DST"), "SRC");
    EXPECT_EQ(resolveDatabasePlaceholder("XXXXXD", "SRC", "DST"), "SRC");
    EXPECT_EQ(resolveDatabasePlaceholder("DEMO", "SRC", "DST"), "DEMO");
    EXPECT_EQ(resolveDatabasePlaceholder("XXXXS", "SRC", "DST"), "XXXXS");
}

TEST(ScriptLines, RefreshAndPrepareListsAreKeptWhole)
{
    EXPECT_EQ(refreshItems("SKS, OBR ,,PARAM"), (QStringList{"SKS", "OBR", "PARAM"}));
    EXPECT_EQ(refreshItems("SKS,OBR,"), (QStringList{"SKS", "OBR"}));
    QStringList many;
    for (int i = 0; i < 40; ++i) many << QString("TABLE%1").arg(i);
    EXPECT_EQ(refreshItems(many.join(',')), many);
    EXPECT_EQ(prepareItems("SKS,OBR"), (QStringList{"SKS", "OBR"}));
    // A list with a double quote is one item, commas of its filter included.
    EXPECT_EQ(prepareItems("KA055HC0 \"where a in (1,2)\""), QStringList{"KA055HC0 \"where a in (1,2)\""});

    const PrepareTable filtered = parsePrepareTable("KA055HC0 \" where a in (1,2) \" rest");
    EXPECT_EQ(filtered.name, "KA055HC0");
    EXPECT_EQ(filtered.filter, "where a in (1,2)");
    const PrepareTable open = parsePrepareTable("KA055HC0 \"where a");
    EXPECT_EQ(open.name, "KA055HC0");
    EXPECT_EQ(open.filter, "");
    EXPECT_EQ(parsePrepareTable(" KA055HC0 ").name, "KA055HC0");
}

TEST(ConnectGeslo, WordsStoredAndConfiguredPasswords)
{
    TKript::shraniGeslo("DEMO", "ZARN", "ZARN", "stored");
    ConfiguredPasswords::store(2, "second");

    QString password = "before";
    EXPECT_TRUE(connectGeslo("DEMO", "USER1", "PW", password));
    EXPECT_EQ(password, "PW");
    // A stored password comes before a selector.
    password = "before";
    EXPECT_TRUE(connectGeslo("DEMO", "ZARN", "2", password));
    EXPECT_EQ(password, "STORED");
    password = "before";
    EXPECT_TRUE(connectGeslo("DEMO", "USER1", "2", password));
    EXPECT_EQ(password, "second");
    // An unset selector, another single character or none leave the password as it was.
    for (const char* word : {"1", "5", "x", ""}) {
        password = "before";
        EXPECT_FALSE(connectGeslo("DEMO", "USER1", word, password)) << word;
        EXPECT_EQ(password, "before") << word;
    }
}

TEST(ScriptLines, ConnectLinesAreLoggedWithoutTheirPassword)
{
    const QString line = "CONNECT ZARN secret DEMO";
    const QString logged = loggedScriptLine(line, SplitCommandLine(line));
    EXPECT_FALSE(logged.contains("SECRET", Qt::CaseInsensitive));
    EXPECT_TRUE(logged.contains("ZARN"));
    EXPECT_TRUE(logged.contains("DEMO"));
    EXPECT_EQ(loggedScriptLine("SQL 'x' ", SplitCommandLine("SQL 'x' ")), "SQL 'x'");
    const QString alter = "SQL \"alter user u identified by Tajno1\"";
    EXPECT_EQ(loggedScriptLine(alter, SplitCommandLine(alter)), "SQL \"alter user u identified by *\"");
}

} // namespace
