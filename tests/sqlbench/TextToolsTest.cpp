#include "TextTools.h"

#include "Errors.h"
#include "QtPrint.h"
#include "SchemaNames.h"

#include <gtest/gtest.h>

namespace {

TEST(FileDirName, SplitsAfterTheLastSeparator)
{
    struct Case
    {
        const char* path;
        const char* name;
        const char* folder;
    };
    const Case cases[] = {
        {"C:\\A\\B.SQL", "B.SQL", "C:\\A\\"},
        {"B.SQL", "B.SQL", ""},
        {"/home/dba/skripte/V7_03.sql", "V7_03.sql", "/home/dba/skripte/"},
        {"C:\\A\\", "", "C:\\A\\"},
    };
    for (const Case& c : cases) {
        QString name, folder;
        TextTools::FileDirName(c.path, name, folder);
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
    }
}

TEST(BrezNL, DropsTheLineFeedOfEveryCrLf)
{
    EXPECT_EQ(TextTools::brezNL("a\r\nb"), "a\rb");
    EXPECT_EQ(TextTools::brezNL("a\r\n\r\nb\nc\r"), "a\r\rb\nc\r");
}

TEST(BrezNL, KeepsLongTextsWhole)
{
    const QString tail(40000, u'x');
    EXPECT_EQ(TextTools::brezNL("a\r\n" + tail), "a\r" + tail);
}

TEST(VenPodpicje, RemovesTheSemicolonOnlyBeforeTwentyTrailingBlanks)
{
    const QString blanks20(20, u' ');
    struct Case
    {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"select 1 from dual;" + blanks20, "select 1 from dual" + blanks20},
        {"select 1 from dual;" + QString(19, u' '), "select 1 from dual;" + QString(19, u' ')},
        {"select 1 from dual;\r\n" + QString(18, u' '), "select 1 from dual\r\n" + QString(18, u' ')},
        {"begin null; end;" + blanks20, "begin null; end;" + blanks20},
        {"BEGIN x; End loop;" + blanks20, "BEGIN x; End loop;" + blanks20},
        {"select 1 from dual", "select 1 from dual"},
        {"select 1 from dual;\t" + blanks20, "select 1 from dual;\t" + blanks20},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextTools::f_venPodpicje(c.text), c.expected) << c.text.toStdString();
    // Of the blanks after the removed semicolon at most 200 stay.
    EXPECT_EQ(TextTools::f_venPodpicje("x;" + QString(250, u' ')), "x" + QString(200, u' '));
}

TEST(PrepareInsertTemplate, CapitalisesTheClipAfterAnythingButABlank)
{
    EXPECT_EQ(TextTools::prepareInsertTemplate(false, "select :? from x:?", "emp", "\r"),
              "select emp from xEmp");
    EXPECT_EQ(TextTools::prepareInsertTemplate(false, ":?.a := :?", "emp", "\r"), "Emp.a := emp");
    EXPECT_EQ(TextTools::prepareInsertTemplate(false, "a :? b:?", "", "\r"), "a ? b?");
    EXPECT_EQ(TextTools::prepareInsertTemplate(true, "p(:?);", "x", "\r"), "\rp(X);\r");
    // Inserted text is not searched again.
    EXPECT_EQ(TextTools::prepareInsertTemplate(false, " :?", ":?", "\r"), " :?");
}

TEST(PretvoriDescriptor, GivesTheSettingOrTheCharacterOfItsCode)
{
    EXPECT_EQ(TextTools::pretvoriDescriptor(","), ",");
    EXPECT_EQ(TextTools::pretvoriDescriptor(";|"), ";|");
    EXPECT_EQ(TextTools::pretvoriDescriptor("#9"), "\t");
    EXPECT_EQ(TextTools::pretvoriDescriptor("#59"), ";");
    EXPECT_THROW(TextTools::pretvoriDescriptor("#tab"), EZorvError);
    EXPECT_THROW(TextTools::pretvoriDescriptor("#"), EZorvError);
}

TEST(PostaviLiveQuery, AddsTheRowIdOfTheFirstTable)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // an alias after the table takes the ROWID first in the list
        {"SELECT a, b FROM emp e WHERE e.a = 1", "SELECT e.rowid,a, b FROM emp e WHERE e.a = 1"},
        {"select  ename from emp e", "select  e.rowid,ename from emp e"},
        // without an alias the table becomes xxx
        {"SELECT a, b FROM emp WHERE emp.a = 1", "SELECT xxx.a, xxx.b,rowid FROM emp xxx WHERE xxx.a = 1"},
        {"select *\r\nfrom emp\r\norder by 1", "select xxx.*,rowid\r\nfrom emp xxx\r\norder by 1"},
        {"SELECT a FROM emp", "SELECT xxx.a,rowid FROM emp xxx"},
        {"SELECT a FROM emp, dept", "SELECT xxx.a,rowid FROM emp xxx, dept"},
        // texts that already select the row identifier, or are no SELECT, stay
        {"SELECT rowid, a FROM emp", "SELECT rowid, a FROM emp"},
        {"SELECT a, ROWID FROM emp e", "SELECT a, ROWID FROM emp e"},
        {"update emp set a = 1", "update emp set a = 1"},
        {"SELECT 1", "SELECT 1"},
    };
    for (const Case& c : cases) {
        bool groupBy = true;
        EXPECT_EQ(TextTools::postaviLiveQuery(c.text, groupBy), c.expected) << c.text;
        EXPECT_FALSE(groupBy);
    }
}

TEST(PostaviLiveQuery, RefusesGroupBy)
{
    bool groupBy = false;
    const QString text = "select a, count(*) from emp group by a";
    EXPECT_EQ(TextTools::postaviLiveQuery(text, groupBy), text);
    EXPECT_TRUE(groupBy);
}

TEST(Zamenjave, RewritesScriptsForAnInstallation)
{
    EXPECT_EQ(SchemaNames::zamenjave("grant select on ZARN.KA000HED to WMX", "SKRIPTA", "VUDO3", "FKVB3"),
              "grant select on VUDO3.KA000HED TO GKVB3");
    EXPECT_EQ(SchemaNames::zamenjave("select * from zarn.a,vuzodi.b where owner='ZARN' or o='VUZODI'",
                                     "SKRIPTA", "VUDO1", "FKVB1"),
              "select * from VUDO1.a,FKVB1.b where owner='VUDO1' or o='FKVB1'");
    // Only after a separator, never at the very start, and not inside other names.
    EXPECT_EQ(SchemaNames::zamenjave("ZARN.X(ZARN.Y)+XZARN.Z", "SKRIPTA", "VUDO1", "FKVB1"),
              "ZARN.X(VUDO1.Y)+XZARN.Z");
    EXPECT_EQ(SchemaNames::zamenjave("a\nzarn.b\tzarn.c", "SKRIPTA", "VUDO2", "FKVB2"),
              "a\nVUDO2.b\tVUDO2.c");
}

TEST(Zamenjave, RewritesCommandLinesWordByWord)
{
    EXPECT_EQ(SchemaNames::zamenjave("GRANT ZARN WMX", "UKAZ", "VUDO7", "FKVB7"), "GRANT VUDO7 WMX");
    EXPECT_EQ(SchemaNames::zamenjave("ERRORS VUZODI ", "UKAZ", "VUDO7", "FKVB7"), "ERRORS FKVB7 ");
    // Script forms are left alone in command mode, and command forms in script mode.
    EXPECT_EQ(SchemaNames::zamenjave("X ZARN.A", "UKAZ", "VUDO7", "FKVB7"), "X ZARN.A");
    EXPECT_EQ(SchemaNames::zamenjave("X ZARN A", "SKRIPTA", "VUDO7", "FKVB7"), "X ZARN A");
}

TEST(HostedInstallationName, ComesFromTheVuzodiSubstitute)
{
    EXPECT_EQ(SchemaNames::installationGroupRole("FKVB3"), "GKVB3");
    EXPECT_EQ(SchemaNames::hostedInstallationName(u'I', "FKVB3"), "IKVB3");
    EXPECT_EQ(SchemaNames::hostedInstallationName(u'f', "FKVB3"), "fKVB3");
}

} // namespace
