// The workbench's structure validation window against the demo database, with a table
// damaged through the instance's test hook (it lasts as long as the test's process).
#include "AdminWindowFixture.h"
#include "CThemedDBGrid.h"
#include "DemoDatabases.h"
#include "QtPrint.h"
#include "RunLog.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"
#include "TextFile.h"
#include "UnattendedDialogs.h"
#include "driver/EmbeddedDriver.h"
#include "valiStru.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Runs the structure validation over the tables of owner ZARN and follows its findings to where
// they are shown. A refresh fills quTables by owner and filter, and the analysis then works
// through the tables. In an attended run, errors go to the memo and left rows to the grid; in an
// unattended run they go to the run log and the window closes. Damage has to be done before the
// analysis starts, or there is nothing to find.
class TfmValiStruTest : public AdminWindowTest
{
protected:
    QStringList listed(const ValiStruBase& window)
    {
        return DemoDatabases::sortedField(*window.quTables, "TABLE_NAME");
    }

    void damage(const QString& table)
    {
        // Goes through the main window's own connection, so the mark lands in the instance that
        // the window checks.
        inst::markTableDamaged(main->osOracle->Connection(), "ZARN", table, 0);
    }

    QString runLog() { return win::readTextFile(RunLog::path()).value_or(QString()); }
};

} // namespace

TEST_F(TfmValiStruTest, ValidatesTheOwnersTablesAndListsThemByFilter)
{
    auto owned = std::make_unique<TfmValiStru>();
    TfmValiStru* window = owned.get();
    EXPECT_EQ(window->windowTitle(), "Validacija Struktur");
    EXPECT_EQ(window->edUser->text(), "ZARN");
    // The repair window is registered with the maintenance windows.
    EXPECT_TRUE(window->btRepair->isEnabled());
    EXPECT_EQ(column("ADMIN", "select count(*) from invalid_rows"), QStringList{"0"});

    window->btRefresh->click();
    EXPECT_EQ(listed(*window),
              column("ADMIN", "select table_name from all_tables where owner='ZARN' order by 1"));
    window->edTabFilter->setText("KA0");
    window->btRefresh->click();
    const QStringList filtered = listed(*window);
    // An empty list would pass the loop below without checking a single name.
    ASSERT_FALSE(filtered.isEmpty());
    for (const QString& table : filtered)
        EXPECT_TRUE(table.startsWith("KA0")) << table.toStdString();

    // Without this the analysis would follow a list still narrowed to KA0 instead of the owner's
    // full one.
    window->edTabFilter->clear();
    window->btRefresh->click();
    window->cbCascade->setChecked(true);
    window->btAnalAll->click();
    EXPECT_EQ(messages(), QStringList{"END OF ANALYZING TABLES"});
    EXPECT_TRUE(window->meNapake->toPlainText().isEmpty());
    EXPECT_FALSE(window->paGumbi->isHidden());

    window->edUser->clear();
    window->btRefresh->click();
    EXPECT_EQ(messages().last(), "Owner is empty!");
}

TEST_F(TfmValiStruTest, ADamagedTableAndLeftRowsAreShownAndKeepTheWindowOpen)
{
    TfmValiStru window;
    // A row a check of this window left before.
    EXPECT_EQ(sql("ADMIN", "insert into invalid_rows (owner_name, table_name, analyze_timestamp) values "
                           "('ZARN', 'KA011NHC', "
                           "sysdate)"),
              "");
    damage("KA000ARH");
    window.btRefresh->click();
    window.btAnalAll->click();
    // The two findings take separate ways: the damaged KA000ARH is an error in the memo and the
    // one entry in failures, while the row left for KA011NHC is the one record of quNapake.
    const QString errors = window.meNapake->toPlainText();
    EXPECT_TRUE(errors.startsWith("KA000ARH: ORA-01578")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("\n" + QString(53, '-'))) << errors.toStdString();
    EXPECT_EQ(window.failures.size(), 1);
    // With findings, the grid changes from the table list to the invalid rows, the buttons are
    // hidden and the closing message is left out.
    EXPECT_EQ(window.dbgTables->DataSet(), window.quNapake);
    EXPECT_EQ(window.quNapake->RecordCount(), 1);
    EXPECT_TRUE(window.paGumbi->isHidden());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    // Refresh goes back to the list.
    window.btRefresh->click();
    EXPECT_EQ(window.dbgTables->DataSet(), window.quTables);
    EXPECT_FALSE(window.paGumbi->isHidden());
}

TEST_F(TfmValiStruTest, UnattendedFindingsGoToTheRunLogAndFailTheRun)
{
    // Made before the window, so that dialogs raised during the check are written to the run log
    // instead of waiting for an answer.
    UnattendedDialogs unattended(&RunLog::write);
    damage("KA011NHC");
    TfmValiStru window;
    window.pAuto = true;
    window.cbCascade->setChecked(true);
    // Shown first, since a window that was never visible would pass the closing check at the end
    // without having closed.
    window.show();
    window.tiStartTimer();
    EXPECT_TRUE(main->runFailed());
    const QString log = runLog();
    EXPECT_TRUE(log.contains("CHECK_TABLES: KA011NHC: ORA-01578")) << log.toStdString();
    // A table that could not be analysed counts as failed and adds nothing to the invalid rows,
    // hence 1 and 0.
    EXPECT_TRUE(log.contains("CHECK_TABLES ZARN: 1 tables failed, 0 invalid rows.")) << log.toStdString();
    // Nobody can look at the findings: the window closes.
    EXPECT_FALSE(window.isVisible());
}

TEST_F(TfmValiStruTest, AnUnattendedCleanCheckClosesTheWindow)
{
    TfmValiStru window;
    window.pAuto = true;
    window.edTabFilter->setText("KA0");
    window.show();
    window.tiStartTimer();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(main->runFailed());
    EXPECT_TRUE(runLog().contains("CHECK_TABLES ZARN: no invalid rows.")) << runLog().toStdString();
    EXPECT_TRUE(messages().isEmpty());
}
