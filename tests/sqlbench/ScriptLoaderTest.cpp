// Loading script files into the statement store: statements, comments, directives.
#include "ScriptLoader.h"

#include "QtPrint.h"
#include "RunnerFixture.h"
#include "SchemaNames.h"
#include "TestHome.h"
#include "TextTools.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* what;
    const char* script;
    QStringList stored;
};

class ScriptLoaderTest : public StoreFixture
{
protected:
    ScriptLoader::Result load(const QString& script, const QString& name = QStringLiteral("S1"))
    {
        ScriptLoader::Settings settings = defaults;
        settings.script = name;
        return ScriptLoader::load(script.split(u'\n'), settings);
    }

    // Loads each case's script under a name of its own and compares what was stored.
    void expectLoads(const std::vector<Case>& cases)
    {
        int n = 0;
        for (const Case& c : cases) {
            const QString name = QStringLiteral("C%1").arg(++n);
            const ScriptLoader::Result result = load(QString::fromUtf8(c.script), name);
            EXPECT_FALSE(result.failed) << c.what;
            EXPECT_EQ(texts(name), c.stored) << c.what;
            EXPECT_EQ(result.stored, c.stored.size()) << c.what;
        }
    }

    ScriptLoader::Settings defaults{&session, {}, QStringLiteral("ADMIN"),
                                    {},       {}, testing_support::testHome()};
};

TEST_F(ScriptLoaderTest, CutsStatementsAtSeparatorLinesAndDropsComments)
{
    const std::vector<Case> cases = {
        {"no separator line", "create table zarn.a (x number)", {}},
        {"text after the last separator",
         "create table zarn.a (x number)\n/\ncreate table zarn.b (x number)",
         {"create table zarn.a (x number)"}},
        {"comment at column 1", "-- a comment\nselect 1 from dual\n/", {"select 1 from dual"}},
        {"indented comment stays", " -- kept\nselect 1 from dual\n/", {"-- kept\r\nselect 1 from dual"}},
        {"block comment opener ends the statement",
         "select 1 from dual\n/* not a comment here\nselect 2 from dual\n/",
         {"select 1 from dual", "select 2 from dual"}},
        {"two separators in a row", "select 1 from dual\n/\n   / indented too\n", {"select 1 from dual"}},
        {"five characters are too short, six are not", "12345\n/\n123456\n/", {"123456"}},
    };
    expectLoads(cases);
}

TEST_F(ScriptLoaderTest, NumbersStoredRowsWithoutGaps)
{
    load("#DECLARE VAR_A x\n/\nshort\n/\nselect 'a' from dual\n/\n"
         "#IF select 1 from zarn.nothing\n#ENDIF\nselect 'skipped' from dual\n/\n"
         "select 'b' from dual\n/\nabc\n/\nselect 'c' from dual\n/");
    const auto rows = stored("S1");
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].counter, i + 1);
        EXPECT_EQ(rows[i].status, "N");
        EXPECT_TRUE(rows[i].error.isEmpty());
    }
    EXPECT_EQ(rows[2].text, "select 'c' from dual");
}

TEST_F(ScriptLoaderTest, DeclarationsFillPlaceholdersInOnePass)
{
    const std::vector<Case> cases = {
        {"owner variable",
         "#DECLARE VAR_OWN ZARN\n/\ngrant select on :VAR_OWN:.t to x\n/",
         {"grant select on ZARN.t to x"}},
        {"quoted value",
         "#DECLARE VAR_X \"a b\" trailing\n/\nselect ':VAR_X:' from dual\n/",
         {"select 'a b' from dual"}},
        {"name in any case",
         "#declare var_own zarn\n/\nselect ':var_own:', ':VAR_OWN:' from dual\n/",
         {"select 'zarn', 'zarn' from dual"}},
        {"a name without VAR_ needs :VAR_ in the statement",
         "#DECLARE OWN ZARN\n/\nselect ':OWN:' from dual\n/\nselect ':OWN:', ':VAR_NONE' from dual\n/",
         {"select ':OWN:' from dual", "select 'ZARN', ':VAR_NONE' from dual"}},
        {"a value holding its own placeholder",
         "#DECLARE VAR_A x:VAR_A:y\n/\nselect ':VAR_A:' from dual\n/",
         {"select 'x:VAR_A:y' from dual"}},
        {"the first declaration wins",
         "#DECLARE VAR_A one\n/\n#DECLARE VAR_A two\n/\nselect ':VAR_A:' from dual\n/",
         {"select 'one' from dual"}},
        {"placeholders also in conditions",
         "#DECLARE VAR_T NOTHING\n/\n#IF select 1 from zarn.:VAR_T:\n#ENDIF\nselect 'a' from dual\n/",
         {}},
    };
    expectLoads(cases);
}

TEST_F(ScriptLoaderTest, ConditionsDecideAtLoadTime)
{
    const std::vector<Case> cases = {
        {"count 2 true",
         "#IF2 select 1 from dual\n#ENDIF\nselect 'a' from dual\n/\nselect 'b' from dual\n/\n"
         "select 'c' from dual\n/",
         {"select 'a' from dual", "select 'b' from dual", "select 'c' from dual"}},
        {"count 2 false",
         "#IF2 select 1 from zarn.nothing\n#ENDIF\nselect 'a' from dual\n/\nselect 'b' from dual\n/\n"
         "select 'c' from dual\n/",
         {"select 'c' from dual"}},
        {"inverted condition that fails",
         "#IFNOT select 1 from zarn.nothing\n#ENDIF\nselect 'a' from dual\n/",
         {"select 'a' from dual"}},
        {"REZULTAT 0 is false, no count governs one statement",
         "#IF select 0 rezultat from dual\n#ENDIF\nselect 'a' from dual\n/\nselect 'b' from dual\n/",
         {"select 'b' from dual"}},
        {"REZULTAT not 0 is true",
         "#if select 7 Rezultat from dual\n#endif\nselect 'a' from dual\n/",
         {"select 'a' from dual"}},
        {"count 0 stores regardless",
         "#IF0 select 1 from zarn.nothing\n#ENDIF\nselect 'a' from dual\n/",
         {"select 'a' from dual"}},
        {"no #ENDIF stores nothing of it",
         "#IF select 1 from dual\nselect 'a' from dual\n/\nselect 'b' from dual\n/",
         {"select 'b' from dual"}},
        {"a declaration counts in the range and the range keeps its decision",
         "#IF3 select 1 from zarn.nothing\n#ENDIF\nselect 'a' from dual\n/\n#DECLARE VAR_X 1\n/\n"
         "select 'b' from dual\n/\nselect 'c' from dual\n/",
         {"select 'c' from dual"}},
    };
    expectLoads(cases);
}

TEST_F(ScriptLoaderTest, ConditionRunsOnTheSessionAndIsCommitted)
{
    sql("create table zarn.marks (n number)");
    load("#IF0 insert into zarn.marks values (1)\n#ENDIF\nselect 'a' from dual\n/");
    EXPECT_EQ(scalar("select count(*) from zarn.marks"), "1");
    EXPECT_FALSE(session.InTransaction());
}

TEST_F(ScriptLoaderTest, FailedInsertStopsTheLoadAndKeepsTheRowsBefore)
{
    // Row 7 of the script is there already, so its insert fails.
    ScriptStore::insert(session, {QStringLiteral("S1"), 7, QStringLiteral("select 'old' from dual"),
                                  QStringLiteral("ADMIN")});
    session.Commit();
    QString script;
    for (int i = 1; i <= 8; ++i)
        script += QStringLiteral("select %1 from dual\n/\n").arg(i);
    const ScriptLoader::Result result = load(script);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.failedNumber, 7);
    EXPECT_EQ(result.failedLines, "select 7 from dual");
    EXPECT_TRUE(result.message.startsWith("ORA-00001")) << result.message.toStdString();
    const QStringList texts = this->texts("S1");
    ASSERT_EQ(texts.size(), 7);
    EXPECT_EQ(texts[5], "select 6 from dual");
    EXPECT_EQ(texts[6], "select 'old' from dual");
}

TEST_F(ScriptLoaderTest, OwnerAndDateOnlyWhenTheStoreHasThem)
{
    load("select 1 from dual\n/", "OWNED");
    defaults.owner.reset();
    load("select 1 from dual\n/", "PLAIN");
    EXPECT_EQ(
        scalar("select script_owner || '/' || nvl2(script_date, 'dated', 'undated') from zorv_util.zorv_exs "
               "where script_name = 'OWNED'"),
        "ADMIN/dated");
    EXPECT_EQ(scalar("select nvl(script_owner, '-') || '/' || nvl2(script_date, 'dated', 'undated') "
                     "from zorv_util.zorv_exs where script_name = 'PLAIN'"),
              "-/undated");
}

TEST_F(ScriptLoaderTest, MultiInstallationRunsGetTheInstallationsSchemaNames)
{
    defaults.rewriteSchemas = [](const QString& text) {
        return SchemaNames::zamenjave(text, QStringLiteral("SKRIPTA"), QStringLiteral("VUDO3"),
                                      QStringLiteral("FKVB3"));
    };
    // ZARN has the column already, the installation has not.
    sql("create table zarn.ka000hed (note_000 varchar2(10))");
    expectLoads({
        {"a grant", "grant select on ZARN.KA000HED to WMX\n/", {"grant select on VUDO3.KA000HED TO GKVB3"}},
        {"a placeholder that names the schema",
         "#DECLARE VAR_OWN ZARN\n/\nCREATE TABLE :VAR_OWN:.KA999TMP (a number)\n/",
         {"CREATE TABLE VUDO3.KA999TMP (a number)"}},
        {"a condition asked of the installation",
         "#DECLARE VAR_OWN ZARN\n/\n#IFNOT1 SELECT COUNT(*) REZULTAT FROM ALL_TAB_COLUMNS WHERE OWNER = "
         "':VAR_OWN:' AND TABLE_NAME = 'KA000HED' AND COLUMN_NAME = 'NOTE_000'\n#ENDIF\n"
         "ALTER TABLE :VAR_OWN:.KA000HED ADD (NOTE_000 VARCHAR2(200))\n/",
         {"ALTER TABLE VUDO3.KA000HED ADD (NOTE_000 VARCHAR2(200))"}},
        {"the table of a foreign-key switch", "#DISABLE#ZARN.KA900REP\n/\n#ENABLE#zarn.ka900rep\n/",
         {"#DISABLE#VUDO3.KA900REP", "#ENABLE#VUDO3.ka900rep"}},
        {"a switch without an owner", "#DISABLE#KA900REP\n/", {"#DISABLE#KA900REP"}},
    });
}

TEST_F(ScriptLoaderTest, FileBlocksAreNormalisedForAuditedInstallations)
{
    const QByteArray original = "update zarn.t set a = 1;" + QByteArray("\r\n").repeated(25);
    const QString path = writeFile("blk.sql", original);
    load("#PL/SQL#blk.sql\n/", "UNTOUCHED");
    EXPECT_EQ(readFile(path).toUtf8(), original);

    defaults.normaliseFileBlock = [](const QString& text) { return TextTools::f_venPodpicje(text); };
    load("#PL/SQL# BLK.SQL\n/", "AUDITED");
    EXPECT_EQ(readFile(path).toUtf8(), "update zarn.t set a = 1" + QByteArray("\r\n").repeated(25));
    EXPECT_EQ(texts("AUDITED"), QStringList{"#PL/SQL# BLK.SQL"});
}

} // namespace
