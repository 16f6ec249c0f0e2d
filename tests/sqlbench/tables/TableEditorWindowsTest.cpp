// The references and constructors windows that the PL/SQL editor opens, in both programs'
// builds, and the table utilities, against the demo database.
#include "QtPrint.h"
#include "TOracleSession.h"
#include "TableWindowFixture.h"
#include "ToolWindows.h"
#include "monTableContent.h"
#include "tableContent.h"
#include "tableRef.h"
#include "tableUtil.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

using TfmRefTest = TableWindowTest;
using TfmTableContentTest = TableWindowTest;
using TfmtableUtilTest = TableWindowTest;

} // namespace

// The suite name is an alias of TableWindowTest, whose SetUp has registered the windows and logged
// on as ZARN before ToolWindows::create is called.
TEST_F(TfmRefTest, ReferencesAndDependencesOfTheTypedTable)
{
    std::unique_ptr<QWidget> made(
        ToolWindows::create("TfmRef", {{"currUser", "ZARN"}, {"currTable", "KG000SS0"}}));
    auto* window = qobject_cast<TfmRef*>(made.get());
    // The factory hands back a plain QWidget, so the cast is checked before the window's own
    // controls are used.
    ASSERT_NE(window, nullptr);
    window->show();
    EXPECT_EQ(window->windowTitle(), "REFERENCES/DEPENDENCES");
    EXPECT_EQ(window->edTabela->text(), "KG000SS0");
    // The table name is filled in from the properties, but nothing is read until a button is
    // pressed.
    EXPECT_EQ(window->tvRef->topLevelItemCount(), 0);
    // The second press must give the same single line, which shows that the tree is replaced and
    // not added to.
    for (int press = 0; press < 2; ++press) {
        window->btPrikazi->click();
        EXPECT_EQ(treeLines(*window->tvRef), QStringList({"  PK_KA000HED   KA000HED (ZARN)  SIFRA000"}));
    }
    window->edTabela->setText("KA000HED");
    window->btDep->click();
    const QStringList dependences = treeLines(*window->tvRef);
    // Stops the test here on an empty list, because first() needs at least one line.
    ASSERT_FALSE(dependences.isEmpty());
    EXPECT_EQ(dependences.first(), "PK_KA000HED (ZARN)   SIFRA000");
    EXPECT_TRUE(dependences.contains("  KG000SS0"));
    // The tree still holds the lines of KA000HED at this point, so an unknown table has to clear
    // it.
    window->edTabela->setText("NOSUCH");
    window->btDep->click();
    EXPECT_EQ(window->tvRef->topLevelItemCount(), 0);
}

TEST_F(TfmTableContentTest, BothBuildsShowWhatIsBuiltOntoTheTable)
{
    ASSERT_TRUE(ToolWindows::isAvailable("TfmTableContent"));
    std::unique_ptr<QWidget> made(
        ToolWindows::create("TfmTableContent", {{"cUpor", "ZARN"}, {"cTabela", "KA901RAT"}}));
    auto* window = qobject_cast<TfmTableContent*>(made.get());
    ASSERT_NE(window, nullptr);
    window->show();
    EXPECT_EQ(window->windowTitle(), "Show Table Constructors");
    // The number of blanks before the columns differs by section: four for the primary key, five
    // for an index and six for a foreign key. A foreign key also names the key it refers to and
    // its delete rule.
    const QStringList expected = {"primary key ",
                                  "  ZARN.PK_KA901RAT    (SIFRA900,SIFRA901)",
                                  "indices",
                                  "  ZARN.PK_KA901RAT     (SIFRA900,SIFRA901)",
                                  "referential constraint",
                                  "  ZARN.FK_KA901RAT_KA900REP      (SIFRA900)   PK_KA900REP  (CASCADE)",
                                  "unique constraints",
                                  "check constraint"};
    const QStringList lines = treeLines(*window->TvTable);
    // Only the eight lines up to the "check constraint" heading are compared literally. The names
    // below it are numbered by Oracle and can differ between databases, so they are matched by a
    // pattern.
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    // The NOT NULL checks, each with eight blanks before its condition.
    EXPECT_TRUE(lines.join('\n').contains(
        QRegularExpression("check constraint\n  ZARN\\.SYS_C\\d+        \"SIFRA900\" IS NOT NULL\n")))
        << lines.join('\n').toStdString();
    // The heading is the last line, so this table has no trigger to show.
    EXPECT_EQ(lines.last(), "triggers");

    // The monitor's build reads the DBA views, so ADMIN sees ZARN's table too.
    logOn("ADMIN");
    mon::TfmTableContent monitor({main->osOracle, "ZARN", [] { return false; }});
    // Owner and table are set as fields before show(), after which the tree is read without any
    // button being pressed.
    monitor.cUpor = "ZARN";
    monitor.cTabela = "KA900REP";
    monitor.show();
    EXPECT_EQ(monitor.windowTitle(), "Prikaz indeksov,primarnega ključa,odvisnosti...");
    EXPECT_EQ(monitor.btShowExit->text(), "&Izhod");
    const QStringList monitorLines = treeLines(*monitor.TvTable);
    EXPECT_TRUE(monitorLines.contains("  ZARN.PK_KA900REP    (SIFRA900)"))
        << monitorLines.join('\n').toStdString();
    EXPECT_TRUE(monitorLines.contains("  ZARN.AUDIT_KA900REP")) << monitorLines.join('\n').toStdString();
}

TEST_F(TfmtableUtilTest, RecordCountsLastUpdatesAndAllRows)
{
    TfmtableUtil window;
    // The owner box starts with the user who is logged on.
    EXPECT_EQ(window.edOwner->text(), "ZARN");
    // The name works as a prefix: KA90 finds KA900REP, KA901RAT and KA902RPR.
    window.edTable->setText("KA90");
    window.btRefresh->click();
    const QStringList counts = window.meReccounts->toPlainText().split('\n');
    // Expected numbers are counted in the database during the test, so they follow the demo data.
    const QString rows = column("ZARN", "select count(*) from ka901rat").value(0);
    EXPECT_EQ(
        counts,
        QStringList(
            {recordCountLine("KA900REP", column("ZARN", "select count(*) from ka900rep")[0].toLongLong()),
             recordCountLine("KA901RAT", rows.toLongLong()),
             recordCountLine("KA902RPR", column("ZARN", "select count(*) from ka902rpr")[0].toLongLong())}));
    // The number is padded to ten places: six blanks and the four digits of 1234.
    EXPECT_EQ(recordCountLine("T", 1234), "T\t\t\t      1234");

    window.edRecc->setText("x");
    window.btRefresh->click();
    EXPECT_EQ(messages().last(), "Number is incorrect");
    // The number is a lower limit for the rows a table must have to be listed. None of the three
    // tables reaches a million, so the earlier lines go and nothing replaces them.
    window.edRecc->setText("1000000");
    window.btRefresh->click();
    EXPECT_TRUE(window.meReccounts->toPlainText().isEmpty());

    // The same button serves both pages and works on the one that is current.
    window.pcTabUtil->setCurrentWidget(window.tabLastUpdates);
    window.btRefresh->click();
    // One line for each of the three tables that match the prefix.
    EXPECT_EQ(window.meLastUpdates->toPlainText().split('\n').size(), 3);
    EXPECT_TRUE(window.meLastUpdates->toPlainText().startsWith("KA90"));

    // Asked as ADMIN because the DBA views are needed to count the tables of both owners.
    const QString tables =
        column("ADMIN", "select count(*) from dba_tables where owner in ('ZARN','VUZODI')").value(0);
    // Unlike a refresh, each press adds its two lines, tables and rows, below the ones already
    // there; two presses make four lines.
    window.btVseh->click();
    window.btVseh->click();
    const QStringList all = window.meReccounts->toPlainText().split('\n');
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0], "Tabel   : " + tables);
    EXPECT_EQ(all[2], all[0]);
    EXPECT_TRUE(all[1].startsWith("Zapisov : "));
    // The label "Zapisov : " is ten characters long, so the number starts at index 10.
    EXPECT_GT(all[1].mid(10).toLongLong(), 1000);
}
