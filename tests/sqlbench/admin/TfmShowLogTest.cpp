// The login log window on the demo's log of ZARN.ZSEC_LOG: 304 rows over 200 days, the
// last four of sessions the log holds as logged on.
#include "MaintenanceFixture.h"
#include "QtPrint.h"
#include "ShowLog.h"
#include "TOracleQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

using LoginLogGrid::Column;

// The tests read the window through its grid, column by column, and compare it with the log table
// where the window changes the log. The start date set in SetUp() decides which rows are listed.
class TfmShowLogTest : public MaintenanceTest
{
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        if (IsSkipped()) return;
        window = std::make_unique<TfmShowLog>();
        // The date lies 250 days back, before the oldest row of a log that covers 200 days, so it
        // leaves no row out.
        window->edDatum->setText(daysAgo(250));
    }

    static QString daysAgo(int days) { return QDate::currentDate().addDays(-days).toString("dd.MM.yyyy"); }

    // A cell without an item gives an empty text instead of being left out. The index in the
    // returned list is therefore the row in the grid, which lets the tests look up one column by a
    // value of another.
    QStringList grid(Column column)
    {
        QStringList texts;
        for (int row = 0; row < window->sgTerminate->rowCount(); ++row) {
            const QTableWidgetItem* item = window->sgTerminate->item(row, column);
            texts << (item ? item->text() : QString());
        }
        return texts;
    }

    // Each grid row's counter and status, in the counters' order.
    QStringList marks()
    {
        QStringList texts;
        const QStringList counters = grid(Column::Counter), statuses = grid(Column::Status);
        for (qsizetype row = 0; row < counters.size(); ++row)
            texts << counters[row] + statuses[row];
        // The texts are sorted as strings. The counters compared here all have three digits, so
        // that is also their numeric order.
        texts.sort();
        return texts;
    }

    std::unique_ptr<TfmShowLog> window;
};

TEST_F(TfmShowLogTest, ListsTheLogRowByRowAndSummedPerUserOrStation)
{
    EXPECT_EQ(window->windowTitle(), "Prijava/Odjava");
    EXPECT_EQ(window->btCheck->text(), "Check connections");
    EXPECT_EQ(window->sgTerminate->horizontalHeaderItem(Column::Time)->text(), "Time");
    window->btShow->click();
    EXPECT_EQ(grid(Column::User).size(), 304);
    EXPECT_EQ(grid(Column::Status).count("P"), 4);
    EXPECT_TRUE(grid(Column::LoginFrom).first().contains(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4} ")));

    // With the sum per user, the grid has one row for each user. The counts add up to 300, which
    // is 304 rows less the 4 still logged on.
    window->cbUser->setChecked(true);
    window->btShow->click();
    const QStringList users = grid(Column::User);
    EXPECT_EQ(users, QStringList({"ADMIN", "ANA", "JANEZ", "MARKO", "PETRA", "ZARN"}));
    const QStringList counts = grid(Column::Count);
    int total = 0;
    for (const QString& count : counts)
        total += count.toInt();
    EXPECT_EQ(total, 300) << "the sessions still logged on are left out";
    const QStringList sums =
        column("ADMIN", "select sum(log_time) from zarn.zsec_log where log_zpluser='ANA'");
    // The time is looked up in the row where ANA stands, so it does not depend on the order of the
    // users.
    EXPECT_EQ(grid(Column::Time)[users.indexOf("ANA")], sums.first());

    // The two sums exclude each other: choosing the station clears the user.
    window->cbPostaja->setChecked(true);
    EXPECT_FALSE(window->cbUser->isChecked());
    window->cbSort->setCurrentText("POSTAJA");
    window->btShow->click();
    EXPECT_EQ(grid(Column::Station), QStringList({"PC-ANA", "PC-MARKO", "PC-PETRA", "SRV-01", "TERM12"}));
    EXPECT_TRUE(dialogs->requests().isEmpty());
}

TEST_F(TfmShowLogTest, InactiveUsersAreListedOncePerUser)
{
    window->edDolgo->clear();
    // A click into the empty box suggests the day one year ago. The test then replaces it with a
    // date that falls inside the log.
    window->edDolgoClick();
    EXPECT_EQ(window->edDolgo->text(), daysAgo(365));
    window->edDolgo->setText(daysAgo(100));
    window->btShow->click();
    EXPECT_EQ(grid(Column::User), QStringList({"JANEZ"})) << "JANEZ stopped after the first hundred rows";
    EXPECT_EQ(grid(Column::Count), QStringList({"1"}));
}

TEST_F(TfmShowLogTest, CheckMarksOnlyTheSessionsThatAreGoneAndCommits)
{
    // A log row of the window's own session, which is still there.
    TOracleQuery own;
    // The query must run on the main session, because it asks for the number of the very session
    // that executes it.
    own.SetSession(main->osOracle);
    own.SetSQLText("select sid, to_char(logon_time,'DD.MM.YYYY HH24:MI:SS') from v$session "
                   "where sid = sys_context('USERENV','SID')");
    own.Execute();
    ASSERT_FALSE(own.Eof());
    const QString sid = own.FieldAsString(0), logon = own.FieldAsString(1);
    // The new row carries the session number and logon time just read, so the check can match it
    // to a live session. Counter 999 keeps it apart from the 304 rows of the demo.
    ASSERT_EQ(sql("ZARN",
                  "insert into zsec_log (log_counter, log_zpluser, log_osuser, log_station, log_conn, "
                  "log_datefrom, log_terminate, log_loginfrom) values (999, 'ADMIN', 'ADMIN', 'PC-ADMIN', " +
                      sid + ", to_date('" + logon + "','DD.MM.YYYY HH24:MI:SS'), 'P', '" + logon + "')"),
              "");
    const auto loggedOn = [this] {
        return column("ZARN", "select log_counter || log_terminate from zsec_log where log_counter > 300 "
                              "order by log_counter");
    };

    window->btCheck->click();
    EXPECT_EQ(loggedOn(), QStringList({"301P", "302P", "303P", "304P", "999P"}))
        << "nothing is checked before a list is shown";

    // These settings give a list that is summed and limited to inactive users. The check has to
    // replace it with single rows, which is why it changes the status choice and clears the user
    // box.
    window->rbO->setChecked(true);
    window->cbUser->setChecked(true);
    window->edDolgo->setText(daysAgo(100));
    window->btShow->click();
    ASSERT_FALSE(grid(Column::User).first().isEmpty());
    window->btCheck->click();
    EXPECT_TRUE(window->rbP->isChecked());
    EXPECT_FALSE(window->cbUser->isChecked());
    // The four sessions that no longer exist change from P to K, and the row of the window's own
    // session keeps its P.
    EXPECT_EQ(marks(), QStringList({"301K", "302K", "303K", "304K", "999P"}));
    // Another session sees the marks: they were committed.
    EXPECT_EQ(loggedOn(), QStringList({"301K", "302K", "303K", "304K", "999P"}));

    // The row is looked up by its counter, so the order of the grid does not matter. Its session
    // still matches the log, so the click gives no message.
    const int ownRow = int(grid(Column::Counter).indexOf("999"));
    window->sgTerminateClick(ownRow);
    EXPECT_TRUE(messages().isEmpty());
    // The log now names another connection than the one the session has. The list is read again
    // before the next clicks.
    ASSERT_EQ(sql("ZARN", "update zsec_log set log_conn = 4711 where log_counter = 999"), "");
    // The limit to inactive users is lifted and all statuses are chosen, so that row 301, now
    // marked K, is listed beside row 999.
    window->edDolgo->clear();
    window->rbVsi->setChecked(true);
    window->btShow->click();
    const QStringList counters = grid(Column::Counter);
    window->sgTerminateClick(int(counters.indexOf("301")));
    EXPECT_TRUE(messages().isEmpty()) << "a row of another status checks nothing";
    window->sgTerminateClick(int(counters.indexOf("999")));
    EXPECT_EQ(messages(), QStringList({"CONNECTION CHANGED"}));
}

} // namespace
