/*
 * Feeds RefreshScript::read() short lists of script lines and compares the sections it returns,
 * flattened to KEY=value strings so that keys, values and their order are checked together.
 */
#include "RefreshScript.h"

#include <gtest/gtest.h>

namespace {

QStringList settingsOf(const RefreshScript::Section& section)
{
    QStringList list;
    for (const RefreshScript::Setting& setting : section.settings)
        list << setting.key + u'=' + setting.value;
    return list;
}

} // namespace

TEST(RefreshScriptTest, SectionsEndAtHashLinesAndTheLastOneNeedsIt)
{
    // The first hash line has nothing before it and the two adjacent ones enclose nothing, so
    // neither gives a section. TABLES=KG000SS0 has no hash line after it and is dropped, which
    // leaves 2.
    const QList<RefreshScript::Section> sections = RefreshScript::read({
        QStringLiteral("# heads from production"),
        QStringLiteral("dbld=prod"),
        QStringLiteral("TABLES=KA000HED"),
        QStringLiteral("FIELDS=DESC_000,DOL__000"),
        QStringLiteral("a line without a key"),
        QStringLiteral(""),
        QStringLiteral("#"),
        QStringLiteral("#"),
        QStringLiteral("SEQUENCE=ID , ZARN.SEQ=X"),
        QStringLiteral("#-----"),
        QStringLiteral("TABLES=KG000SS0"),
    });
    // Fatal, because the checks below index both sections.
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(settingsOf(sections[0]), (QStringList{QStringLiteral("DBLD=PROD"), QStringLiteral("TABLES=KA000HED"),
                                                    QStringLiteral("FIELDS=DESC_000,DOL__000")}));
    // The value is everything after the first "=".
    EXPECT_EQ(settingsOf(sections[1]), (QStringList{QStringLiteral("SEQUENCE=ID , ZARN.SEQ=X")}));
}

TEST(RefreshScriptTest, LongValuesAreKeptWhole)
{
    // 250 equal characters, so a value cut at a shorter length would fail the comparison.
    const QString fields = QStringLiteral("C").repeated(250);
    const QList<RefreshScript::Section> sections =
        RefreshScript::read({QStringLiteral("FIELDS=") + fields, QStringLiteral("#")});
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0].settings[0].value, fields);
}
