// Version lines of stored units against a version file.
#include "VersionList.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

using namespace VersionList;

namespace {

// Builds one database-side unit for the tests. Without a version argument the entry holds kNone,
// the state of a unit that has no version recorded yet.
Entry entry(const char* type, const char* name, const QString& version = kNone, const char* time = "")
{
    Entry e;
    e.type = type;
    e.name = name;
    e.version = version;
    e.timestamp = time;
    return e;
}

TEST(VersionList, TakesTheVersionAfterTheFirstQuotedV)
{
    const std::pair<const char*, const char*> cases[] = {
        {"  ZORV_VERSION CONSTANT VARCHAR2(6) := 'V02.14';", "V02.14"},
        {"x := 'A'; ZORV_VERSION := 'V1.2';", "V1.2';"},
        {"ZORV_VERSION", "ZORV_V"},                // no quoted V: the line's first six characters
        {"-- ZV", "-- ZV  "},                      // always six characters
        {"a 'V' ZORV_VERSION 'V03.02'", "V' ZOR"}, // the first quoted V counts
    };
    // The expected text is cut to six characters too: the table writes "-- ZV" with two trailing
    // blanks and left(6) keeps one, which is the padding a five-character line gets.
    for (const auto& [line, version] : cases)
        EXPECT_EQ(versionOfLine(line), QString(version).left(6)) << line;
}

// A type is wanted only if it equals a whole item of the comma-separated list. PACKAGE is refused
// although the text of PACKAGE BODY contains it, so a plain substring search would fail here.
TEST(VersionList, WantsWholeTypesOnly)
{
    const QString types = QStringLiteral("PROCEDURE,PACKAGE BODY");
    EXPECT_TRUE(wanted("PACKAGE BODY", types));
    EXPECT_FALSE(wanted("PACKAGE", types));
    EXPECT_FALSE(wanted("BODY", QStringLiteral("PACKAGE")));
    EXPECT_FALSE(wanted("", types)) << "a blank line of a file names no type";
}

TEST(VersionList, ReadsAndWritesFileLines)
{
    // Fields end at '#', so the colons inside the timestamp stay part of it. A line that stops
    // early, like TRIGGER#BT1, leaves the later fields empty.
    const FileLine full = parseLine("PACKAGE#PCKDEMO#V02.13#2026-01-15:08:00:00#");
    EXPECT_EQ(full.type, "PACKAGE");
    EXPECT_EQ(full.name, "PCKDEMO");
    EXPECT_EQ(full.version, "V02.13");
    EXPECT_EQ(full.timestamp, "2026-01-15:08:00:00");
    const FileLine cut = parseLine("TRIGGER#BT1");
    EXPECT_EQ(cut.name, "BT1");
    EXPECT_EQ(cut.version, "");
    const QString longName(150, u'N'); // longer than the original's 100 characters: kept whole
    EXPECT_EQ(parseLine("PROCEDURE#" + longName + "#V01.00#t#").version, "V01.00");
    EXPECT_EQ(formatLine(entry("FUNCTION", "GETSEQUENCE", kNone, "2026-01-15:08:00:00")),
              "FUNCTION#GETSEQUENCE#      #2026-01-15:08:00:00#");
}

TEST(VersionList, TheFirstMarkerLineOfAUnitCounts)
{
    // Both units are named P, so the lookup has to use the type as well. The second call finds
    // V01.01 already set and leaves it alone.
    std::vector<Entry> entries{entry("PACKAGE", "P"), entry("PACKAGE BODY", "P")};
    setObjectVersion(entries, "PACKAGE BODY", "P", "V01.01");
    setObjectVersion(entries, "PACKAGE BODY", "P", "V09.09");
    EXPECT_EQ(entries[1].version, "V01.01");
    EXPECT_EQ(entries[0].version, kNone);
}

TEST(VersionList, ComparesTheFileWithTheDatabase)
{
    const QString types = QStringLiteral("PROCEDURE,FUNCTION,PACKAGE,PACKAGE BODY,TRIGGER");
    std::vector<Entry> entries{
        entry("PACKAGE", "SAME", "V01.00", "2026-02-01:10:00:00"),
        entry("PACKAGE", "OLDER", "V01.00", "2026-01-01:10:00:00"),
        entry("PACKAGE BODY", "DIFF", "V02.14", "2026-02-01:10:00:00"),
        entry("FUNCTION", "NOVERSION", "      ", "2026-02-01:10:00:00"),
        entry("PROCEDURE", "NOTINFILE", "V03.00", "2026-02-01:10:00:00"),
        entry("VIEW", "UNWANTED", "V01.00", "2026-02-01:10:00:00"),
    };
    // Units without a usable version give no row: NOVERSION is blank in the database, GONE_ZERO
    // and GONE_BLANK carry V00.00 or blanks in the file. VIEW and SYNONYM are not among the wanted
    // types.
    const QStringList file = {
        "PACKAGE#SAME#V01.00#2026-02-01:10:00:00#",
        "PACKAGE#OLDER#V01.00#2026-01-15:00:00:00#",
        "PACKAGE BODY#DIFF#V02.13#2026-01-15:00:00:00#",
        "FUNCTION#NOVERSION#V05.00#2026-01-15:00:00:00#",
        "PROCEDURE#GONE#V01.00#x#",
        "PROCEDURE#GONE_ZERO#V00.00#x#",
        "PROCEDURE#GONE_BLANK#      #x#",
        "SYNONYM#OTHER#V01.00#x#",
        "",
    };
    // The first comparison gets its own copy, so the timed one below starts from untouched
    // entries.
    std::vector<Entry> withoutTime = entries;
    const auto rows = [](const std::vector<Difference>& differences) {
        QStringList out;
        for (const Difference& d : differences)
            out << d.type + '|' + d.name + '|' + d.expected + '|' + d.found;
        return out;
    };
    // The order of the rows is checked as well: type, then name, so GONE, known only from the
    // file, stands before NOTINFILE, known only from the database.
    EXPECT_EQ(rows(compare(withoutTime, file, types, false, "not in file")),
              QStringList({"PACKAGE BODY|DIFF|V02.13|V02.14", "PROCEDURE|GONE|V01.00|not EXIST",
                           "PROCEDURE|NOTINFILE|not in file|V03.00"}));
    // With times compared, OLDER gets a row despite equal versions, because the database time of 1
    // January lies before the file's 15 January. DIFF still gives a single row, with its versions.
    EXPECT_EQ(rows(compare(entries, file, types, true, "not in file")),
              QStringList({"PACKAGE|OLDER|2026-01-15:00:00:00|2026-01-01:10:00:00",
                           "PACKAGE BODY|DIFF|V02.13|V02.14", "PROCEDURE|GONE|V01.00|not EXIST",
                           "PROCEDURE|NOTINFILE|not in file|V03.00"}));
    EXPECT_TRUE(rows(compare(entries, file, "PACKAGE", false, "-")).isEmpty()) << "other types are ignored";
}

} // namespace
