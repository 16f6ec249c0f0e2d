// The scripts that take the foreign keys of a parent table away and bring them back.
#include "ForeignKeyScripts.h"

#include <gtest/gtest.h>

using ForeignKeyScripts::ForeignKey;

namespace {

// The initializer stops before the enabled flag, and the tests still get an enable statement for
// this key, so a key whose flag is left alone counts as enabled.
const ForeignKey kOneColumn = {"ZARN",      "KA901RAT",       "FK_RAT",   {"SIFRA900"},
                               "NO ACTION", "NOT DEFERRABLE", "IMMEDIATE"};
// Differs from kOneColumn wherever a re-created key must spell something out: two columns, a
// delete rule, a deferral, and an owner other than the parent table's.
const ForeignKey kTwoColumns = {"VUZODI",  "KA902RPR",   "FK_RPR",  {"SIFRA900", "LETO_900"},
                                "CASCADE", "DEFERRABLE", "DEFERRED"};

} // namespace

TEST(ForeignKeyScripts, DisableAndEnableEachKeyByItsQuotedName)
{
    // The last argument picks the kind of script: false disables and enables the keys, true drops
    // and adds them.
    const auto scripts = ForeignKeyScripts::build({kOneColumn, kTwoColumns}, "ZARN", "KA900REP", false);
    // Each statement is followed by an entry of its own holding the slash, so the statement of key
    // n sits at index 2n. The blank after the constraint name is part of the compared text.
    EXPECT_EQ(scripts.away,
              QStringList({R"(alter table "ZARN"."KA901RAT" disable constraint "FK_RAT" )", "/",
                           R"(alter table "VUZODI"."KA902RPR" disable constraint "FK_RPR" )", "/"}));
    EXPECT_EQ(scripts.back,
              QStringList({R"(alter table "ZARN"."KA901RAT" enable constraint "FK_RAT" )", "/",
                           R"(alter table "VUZODI"."KA902RPR" enable constraint "FK_RPR" )", "/"}));
}

TEST(ForeignKeyScripts, DroppedKeysComeBackWithAllColumnsTheirDeleteRuleAndDeferral)
{
    ForeignKey setNull = kOneColumn;
    setNull.deleteRule = "SET NULL";
    ForeignKey longList = kOneColumn;
    longList.columns.clear();
    // Twelve quoted names of 15 or 16 characters with their commas make a list of 217 characters,
    // long enough to show a cut.
    for (int i = 0; i < 12; ++i)
        longList.columns << QStringLiteral("COLUMN_NUMBER_%1").arg(i);
    const auto scripts =
        ForeignKeyScripts::build({kOneColumn, kTwoColumns, setNull, longList}, "ZARN", "KA900REP", true);
    EXPECT_EQ(scripts.away.mid(0, 2),
              QStringList({R"(alter table "ZARN"."KA901RAT" drop constraint "FK_RAT")", "/"}));
    // NO ACTION, NOT DEFERRABLE and IMMEDIATE are Oracle's defaults, so the statement ends right
    // after the parent table.
    EXPECT_EQ(scripts.back.at(0),
              R"(alter table "ZARN"."KA901RAT" add constraint "FK_RAT" foreign key("SIFRA900") )"
              R"(references "ZARN"."KA900REP")");
    EXPECT_EQ(scripts.back.at(2), R"(alter table "VUZODI"."KA902RPR" add constraint "FK_RPR" )"
                                  R"(foreign key("SIFRA900","LETO_900") references "ZARN"."KA900REP" )"
                                  "on delete cascade deferrable initially deferred");
    EXPECT_TRUE(scripts.back.at(4).endsWith(R"(references "ZARN"."KA900REP" on delete set null)"));
    // No column list is cut.
    EXPECT_TRUE(scripts.back.at(6).contains(R"("COLUMN_NUMBER_0","COLUMN_NUMBER_1")"));
    // The last of the twelve columns, which would be the first to go if the list were shortened.
    EXPECT_TRUE(scripts.back.at(6).contains(R"("COLUMN_NUMBER_11")"));
}

TEST(ForeignKeyScripts, AKeyThatWasDisabledStaysDisabled)
{
    ForeignKey disabled = kOneColumn;
    disabled.enabled = false;
    const auto switched = ForeignKeyScripts::build({disabled, kTwoColumns}, "ZARN", "KA900REP", false);
    // Two entries are one statement and its slash, both for kTwoColumns. The disabled key is left
    // out of both scripts, since enabling it afterwards would change its state.
    EXPECT_EQ(switched.away.size(), 2);
    EXPECT_FALSE(switched.back.join(' ').contains("FK_RAT"));
    // When keys are dropped, a disabled one must be in the back script too or it would be lost, so
    // it is added again with a closing "disable".
    const auto dropped = ForeignKeyScripts::build({disabled}, "ZARN", "KA900REP", true);
    EXPECT_TRUE(dropped.back.at(0).endsWith(R"(references "ZARN"."KA900REP" disable)"));
}

TEST(ForeignKeyScripts, NoKeysGiveEmptyScripts)
{
    const auto scripts = ForeignKeyScripts::build({}, "ZARN", "KA000HED", true);
    EXPECT_TRUE(scripts.away.isEmpty());
    EXPECT_TRUE(scripts.back.isEmpty());
}

TEST(ForeignKeyScripts, TheBackScriptIsNamedAfterOwnerAndWholeTable)
{
    // The two table names share their first 14 characters and differ in the last one, so a path
    // built from a shortened name would let one script overwrite the other.
    const QString first = ForeignKeyScripts::backScriptPath("/tmp/comments", "ZARN", "KA900REP_LONG_A");
    const QString second = ForeignKeyScripts::backScriptPath("/tmp/comments", "ZARN", "KA900REP_LONG_B");
    EXPECT_TRUE(first.endsWith("ZARN_KA900REP_LONG_A.SQL")) << first.toStdString();
    EXPECT_NE(first, second);
}
