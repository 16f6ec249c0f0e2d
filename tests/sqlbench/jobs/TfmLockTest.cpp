// The locking console on the demo's semaphores, alarms, locking parameters, lock log and
// semaphore server.
#include "DemoDatabases.h"
#include "JobConsoleFixture.h"
#include "Lock.h"
#include "LockParamPage.h"
#include "QtPrint.h"
#include "ShownTexts.h"

#include "CThemedDBGrid.h"
#include "ServerJobHeader.h"
#include "TField.h"
#include "TOracleDataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// The titles the grid's header shows.
QStringList titles(TThemedDBGrid& grid)
{
    QStringList shown;
    for (int i = 0; i < grid.ColumnCount(); ++i)
        shown << grid.Columns(i).Title;
    return shown;
}

// Tests that use open() keep their console in window; the server job tests declare local consoles
// instead, because they need a certain class or a certain moment of creation. semaphores() reads
// through window and so needs open() first.
class TfmLockTest : public JobConsoleTest
{
protected:
    // The form events are called by hand since the window is not put on screen here. FormShow goes
    // first: it fills the history's date and time boxes, and the listing is expected after
    // FormActivate.
    void open()
    {
        window = std::make_unique<TfmLock>();
        window->FormShow();
        window->FormActivate();
    }

    // Writes all three filters on each call, so leaving out the type clears one set by an earlier
    // call. The result is sorted and keeps duplicates, which makes its size the number of listed
    // rows.
    QStringList semaphores(const QString& connections, const QString& users, const QString& type = {})
    {
        window->edConn->setText(connections);
        window->edUpor->setText(users);
        window->edTip->setText(type);
        window->btRefresh->click();
        return DemoDatabases::sortedField(*window->quList, "CONN_SEM");
    }

    // Empty until a console is created. Assigning another one destroys the console held before,
    // and with it any page reference taken from it.
    std::unique_ptr<TfmLock> window;
};

TEST_F(TfmLockTest, CurrentSemaphoresAndAlarmsAreFilteredAndCountedPerConnection)
{
    open();
    EXPECT_EQ(window->windowTitle(), "LOCK ADMIN@DEMO");
    EXPECT_EQ(window->dbgList->DataSet(), window->quList);
    EXPECT_EQ(semaphores("", "").size(), 20);
    // The blank after the comma must not become part of the second name: two connections with 5
    // locks each give 10 rows.
    QStringList two = semaphores("LOCK1001, LOCK1002", "");
    EXPECT_EQ(two.size(), 10);
    two.removeDuplicates();
    EXPECT_EQ(two, QStringList({"LOCK1001", "LOCK1002"}));
    // ANA holds LOCK1001 and PETRA holds LOCK1003, so both calls must list the same rows. Since
    // each call sets all the filters itself, it does not matter which one C++ evaluates first.
    EXPECT_EQ(semaphores("", "ANA,PETRA"), semaphores("LOCK1001,LOCK1003", ""));
    EXPECT_EQ(semaphores("", "", "KUP").size(), 7) << "tip__sem like 'KUP%'";
    EXPECT_TRUE(semaphores("x') or 1=1--", "").isEmpty()) << "a typed list stays values";
    EXPECT_TRUE(semaphores("", "ANA' or 'a'='a").isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();

    // The last filter left the list empty, yet the summary counts the whole table: 4 connections
    // with 5 locks each make the 20 in laVseh.
    window->btList->click();
    EXPECT_EQ(window->meTmp->toPlainText().split('\n'),
              QStringList({"conn:LOCK1001 : 5", "conn:LOCK1002 : 5", "conn:LOCK1003 : 5", "conn:LOCK1004 : 5"}));
    EXPECT_EQ(window->laVseh->text(), "20");
    window->btCheckResults->click();
    EXPECT_EQ(window->pcList->currentWidget(), window->tabMemo);

    window->rbAlarm->click();
    EXPECT_TRUE(window->edUpor->isHidden());
    window->edConn->setText("");
    window->btRefresh->click();
    EXPECT_EQ(window->dbgList->DataSet(), window->quZorv_alm);
    EXPECT_EQ(DemoDatabases::sortedField(*window->quZorv_alm, "CONN").size(), 10);
    // Alarms carry the bare connection number, without the LOCK prefix that semaphores have.
    window->edConn->setText("1001");
    window->btRefresh->click();
    EXPECT_EQ(DemoDatabases::sortedField(*window->quZorv_alm, "CONN"), QStringList({"1001", "1001", "1001"}));
    window->btList->click();
    EXPECT_EQ(window->meTmp->toPlainText().split('\n').size(), 4);
    // The total again ignores the filter: 3 alarms are listed for 1001, but 10 are counted.
    EXPECT_EQ(window->laVseh->text(), "10");
    window->rbSemaphor->click();
    EXPECT_FALSE(window->edUpor->isHidden());
}

TEST_F(TfmLockTest, GridsShowTheirTitlesAndLockTimes)
{
    open();
    EXPECT_EQ(titles(*window->dbgList), QStringList({"Connection", "User", "Oracle SID", "Lock Date", "Lock Type",
                                                     "Lock Data", "Unlock User", "Unlock Date"}));
    EXPECT_EQ(window->dbgList->model()->headerData(0, Qt::Horizontal).toString(), "Connection");
    // The row order is part of the check: the first row must be the one with the greatest
    // datumsem, shown down to the second.
    window->quList->First();
    EXPECT_EQ(window->quList->FieldByName("DATUMSEM").DisplayText(),
              column("ADMIN", "select to_char(max(datumsem),'DD.MM.YYYY HH24:MI:SS') from zarn.zorvsemaphor").value(0))
        << "the latest lock comes first, with its time";

    window->pcList->setCurrentWidget(window->tabParam);
    EXPECT_EQ(titles(*window->tabParam->dbgLocking), QStringList({"Aplikacija", "Uporabnik", "Tip zaklepanja"}));
}

TEST_F(TfmLockTest, ErasingAConnectionAsksAndRemovesItsLocks)
{
    open();
    // Narrows the list to one connection, which becomes the one the erase button names in its
    // question and removes.
    semaphores("LOCK1003", "");
    dialogs->queue(mrNo);
    window->btCloseConn->click();
    EXPECT_EQ(dialogs->texts().last(), "POTRDI BRISANJE POVEZAVE LOCK1003 !");
    EXPECT_EQ(column("ADMIN", "select count(*) from zarn.zorvsemaphor where conn_sem='LOCK1003'"), QStringList{"5"});

    dialogs->queue(mrYes);
    window->btCloseConn->click();
    EXPECT_EQ(column("ADMIN", "select count(*) from zarn.zorvsemaphor where conn_sem='LOCK1003'"), QStringList{"0"});
    EXPECT_TRUE(window->quList->IsEmpty()) << "the list is read again";
    EXPECT_FALSE(window->meTmp->toPlainText().contains("LOCK1003"));
    // The summary is rebuilt as well: 20 semaphores less the 5 of LOCK1003.
    EXPECT_EQ(window->laVseh->text(), "15");
}

TEST_F(TfmLockTest, LockingParametersAreSavedWithEachEditedMode)
{
    open();
    TLockParamPage& page = *window->tabParam;
    window->pcList->setCurrentWidget(&page);
    EXPECT_EQ(page.cbLockEnabled->currentText(), "TRUE");
    EXPECT_EQ(page.cbAlarmEnabled->currentText(), "FALSE");
    EXPECT_EQ(page.edDurationTime->text(), "30");
    EXPECT_EQ(page.edPreserveLocks->text(), "1440");
    EXPECT_EQ(page.edJob->text(), "0");
    EXPECT_EQ(DemoDatabases::sortedField(*page.quLocking, "VAL1_107"),
              QStringList({"LockingModeGuid", "LockingModeNew", "LockingModeNew", "LockingModeNone"}));

    // Two edits of one row and one of another, kept until saved.
    const auto edit = [&](const QString& app, const QString& user, const QString& mode) {
        // Edits the first row that matches both application and user. If none matches, the helper
        // reports a failure, so a mistyped key cannot pass as an edit that was not saved.
        for (page.quLocking->First(); !page.quLocking->Eof(); page.quLocking->Next()) {
            if (page.quLocking->FieldByName("APP__007").AsString() != app ||
                page.quLocking->FieldByName("USERDEF1").AsString() != user)
                continue;
            page.quLocking->Edit();
            page.quLocking->FieldByName("VAL1_107").SetAsString(mode);
            page.quLocking->Post();
            return;
        }
        ADD_FAILURE() << app.toStdString() << " " << user.toStdString();
    };
    edit("ZRN", "USER1", "LockingModeGuid");
    edit("ZRN", "USER1", "LockingModeNew");
    edit("KAS", "ADMIN", "LockingModeNone");
    // Every Post adds an entry, even for a row edited before: two for ZRN/USER1 and one for
    // KAS/ADMIN. The save must therefore apply them in order, so that the later mode of a row
    // wins.
    EXPECT_EQ(page.FLockingModeParams.size(), 3);
    EXPECT_EQ(column("ADMIN", "select val1_107 from zarn.pr107par where attr_007='aiLockingMode' and stat_107='1' "
                              "and app__007='ZRN' and userdef1='USER1'"),
              QStringList{"LockingModeNone"})
        << "nothing is written before the save";
    page.cbAlarmEnabled->setCurrentText("TRUE");
    page.edDurationTime->setText("45");
    page.btSaveParam->click();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    // The pending edits must be gone after a save, or the next save would write them once more.
    EXPECT_TRUE(page.FLockingModeParams.isEmpty());
    // The modes were Guid, New, New and None before. ZRN/USER1 ends on New, its second edit, after
    // starting from None; KAS/ADMIN goes from Guid to None; the two rows nobody edited keep New.
    EXPECT_EQ(column("ADMIN", "select app__007||'/'||userdef1||'/'||val1_107 from zarn.pr107par "
                              "where attr_007='aiLockingMode' and stat_107='1' order by 1"),
              QStringList({"KAS/ADMIN/LockingModeNone", "KAS/USER2/LockingModeNew", "ZRN/ADMIN/LockingModeNew",
                           "ZRN/USER1/LockingModeNew"}));
    EXPECT_EQ(column("ADMIN", "select attr_007||'='||val1_107 from zarn.pr107par where stat_107='1' and attr_007 in "
                              "('AlarmEnabled','aiLockingDurationTime') order by 1"),
              QStringList({"AlarmEnabled=TRUE", "aiLockingDurationTime=45"}));
}

TEST_F(TfmLockTest, DurationIsAtLeastTenMinutesAndJobProcessesAreAWholeNumber)
{
    open();
    TLockParamPage& page = *window->tabParam;
    // The message has a fixed first line, and problem is what follows the line break. It is empty
    // for 9, which is a valid number below the minimum, and holds the conversion error for text
    // that is no number.
    const struct
    {
        const char* typed;
        const char* problem;
    } refused[] = {
        {"9", ""},
        {"abc", "EConvertError: 'abc' is not a valid integer value"},
        {"", "EConvertError: '' is not a valid integer value"},
    };
    for (const auto& c : refused) {
        page.edDurationTime->setText(c.typed);
        EXPECT_FALSE(page.edDurationTimeExit()) << c.typed;
        EXPECT_EQ(messages().last(), QString("Minimalni čas zaklepanja je 10 minut\n") + c.problem);
    }
    // The limit itself is accepted: 9 is refused above, 10 passes without a further message.
    page.edDurationTime->setText("10");
    const qsizetype shown = messages().size();
    EXPECT_TRUE(page.edDurationTimeExit());
    EXPECT_EQ(messages().size(), shown);

    // The text must fail the integer conversion before any statement is run, which is why the
    // parameter still reads 0 afterwards.
    page.edJob->setText("1; drop table x");
    page.btChangeJob->click();
    EXPECT_EQ(messages().last(), "'1; drop table x' is not a valid integer value");
    EXPECT_EQ(column("ADMIN", "select value from v$parameter where name='job_queue_processes'"), QStringList{"0"});
    // The semaphore server would start and run on; keep it out of the queue.
    ASSERT_EQ(sql("ADMIN", "begin dbms_scheduler.disable('ZARN.LOCK_JOB', force => TRUE); end;"), "");
    page.edJob->setText("3");
    page.btChangeJob->click();
    EXPECT_EQ(column("ADMIN", "select value from v$parameter where name='job_queue_processes'"), QStringList{"3"});
    EXPECT_EQ(page.edJob->text(), "3");
    // Puts back the 0 read at the start. The parameter belongs to the whole database instance, so
    // a 3 left here would let queued jobs run during other tests.
    page.edJob->setText("0");
    page.btChangeJob->click();
}

TEST_F(TfmLockTest, SemaphoreServerJobsAreStartedAndStoppedWithTheirLog)
{
    {
        // Whether the demo's LOCK_JOB got going before the queue stopped is a matter of
        // timing: stop it, so that it starts from the console. Disabled first, no run
        // starts after the look for a running one.
        ASSERT_EQ(sql("ADMIN", "begin dbms_scheduler.disable('ZARN.LOCK_JOB', force => TRUE); "
                               "for j in (select 1 from all_scheduler_jobs where job_name = 'LOCK_JOB' "
                               "and state = 'RUNNING') loop "
                               "dbms_scheduler.stop_job('ZARN.LOCK_JOB', true); end loop; end;"),
                  "");
        // This console lives only inside the braces, so it and its timers are gone before the
        // TfmLock below is created.
        TfmLockOra19 window;
        window.FormShow();
        window.FormActivate();
        EXPECT_EQ(window.paJob->job(), "") << "not running";
        const qsizetype asked = dialogs->requests().size();
        window.btStopJobClick();
        EXPECT_EQ(dialogs->requests().size(), asked) << "nothing to stop, nothing asked";
        EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();

        confirm("Novak Ana", "");
        window.paJob->btStart->click();
        EXPECT_EQ(log(), QStringList{"LOCK_JOB|START|Novak Ana|"}) << messages().join('\n').toStdString();
        EXPECT_EQ(column("ADMIN", "select enabled from all_scheduler_jobs where job_name='LOCK_JOB'"),
                  QStringList{"TRUE"});
        // The first start left the job enabled, so a second one must be refused even though the
        // dialog is confirmed, and it must not add a log entry.
        confirm("Novak Ana", "");
        window.paJob->btStart->click();
        EXPECT_EQ(messages().last(), "Cannot start semaphor server !") << "scheduled, not stopped";
        EXPECT_EQ(log().size(), 1);
        confirm("Novak Ana", "pregled");
        window.paJob->btStop->click();
        EXPECT_EQ(log().last(), "LOCK_JOB|STOP|Novak Ana|pregled");
    }
    // This console submits a DBMS_JOB instead of enabling the scheduler job, but its log entries
    // use the same LOCK_JOB name.
    TfmLock window;
    window.FormShow();
    window.FormActivate();
    confirm("Kranjc Marko", "");
    window.paJob->btStart->click();
    EXPECT_EQ(jobs("PCKSEMAPHORSERVER"), QStringList{"begin zarn.pckSemaphorServer.server; end;|ADMIN|N"});
    EXPECT_EQ(log().last(), "LOCK_JOB|START|Kranjc Marko|");
    // Loads the submitted job into the header, since stopping acts on the job shown there. The
    // timer is stopped by hand so that finding it active after the cancelled stop proves that the
    // console restarted it.
    window.paJob->RefreshJobs();
    window.paJob->tiRefreshJobs->stop();

    confirm("Kranjc Marko", "", mrCancel);
    window.btStopJobClick();
    EXPECT_EQ(jobs("PCKSEMAPHORSERVER").size(), 1);
    EXPECT_TRUE(window.paJob->tiRefreshJobs->isActive()) << "the header is read again after a cancelled stop";
    confirm("Kranjc Marko", "menjava");
    window.btStopJobClick();
    EXPECT_EQ(messages().last(), "JOB IS STOPPED !");
    EXPECT_TRUE(jobs("PCKSEMAPHORSERVER").isEmpty());
    EXPECT_EQ(log().last(), "LOCK_JOB|STOP JOB|Kranjc Marko|menjava");
}

TEST_F(TfmLockTest, AnotherUsersSemaphoreServerJobIsNotStartedTwice)
{
    // The commit makes the job visible to the console's session, and a first run one day ahead
    // keeps it waiting in the queue for the whole test.
    ASSERT_EQ(sql("ZARN", "declare j binary_integer; begin dbms_job.submit(j, "
                          "'begin zarn.pckSemaphorServer.server; end;', sysdate + 1); commit; end;"),
              "");
    TfmLock window;
    window.FormShow();
    window.FormActivate();
    confirm("Kranjc Marko", "");
    window.paJob->btStart->click();
    EXPECT_EQ(messages().value(messages().size() - 1), "Cannot start semaphor server !");
    // Still the one job of ZARN: the look for an existing server has to cover the jobs of other
    // users, not just those of ADMIN.
    EXPECT_EQ(jobs("PCKSEMAPHORSERVER"), QStringList{"begin zarn.pckSemaphorServer.server; end;|ZARN|N"});
    EXPECT_TRUE(log().isEmpty());
}

// Puts six requests of a single day into the lock log and sets the history filters to that day,
// which keeps the expected lists independent of what the demo logged. The console is opened after
// the rows are in, and the tests then change one filter at a time or replace the console.
class TfmLockHistoryTest : public TfmLockTest
{
protected:
    void SetUp() override
    {
        TfmLockTest::SetUp();
        if (IsSkipped()) return;
        // A day of its own, long before the demo's log.
        const char* rows[][4] = {
            {"10:00:00", "Z#LOCK1001#ANA#9101#KUPEC#500#", "3", "ANA"},
            {"10:00:30", "Z#LOCK1002#BO#9102#KUPECX#501#", "0", "BO"},
            {"10:01:00", "O#LOCK1001#ANA#9101#KUPEC#500#", "0", "ANA"},
            {"10:02:00", "Z#LOCK1002#BO#9102#RACUN#502#", "10", "BO"},
            {"10:03:00", "AI#ALARM1003#EVA#9103#RACUN#503#", "0", "EVA"},
            {"10:03:10", "S#LOCK1001#ANA#9101#KUPEC#500#", "0", "ANA"},
        };
        // A row holds time, message, response delay in seconds and user. The delay is added as a
        // part of a day, so 10/86400 on 10:02:00 gives a response at 10:02:10. The connection is
        // the second part of the message: LOCK1001 in Z#LOCK1001#ANA#9101#KUPEC#500#.
        for (const auto& row : rows)
            ASSERT_EQ(sql("ADMIN", QString("insert into zorv_util.zorv_lock (lockdate, lockmess, lockresp, lockrespdate, "
                                           "lockuser, lockconn) values (to_date('05.01.2020 %1', 'DD.MM.YYYY HH24:MI:SS'), "
                                           "'%2', 'OK', to_date('05.01.2020 %1', 'DD.MM.YYYY HH24:MI:SS') + %3/86400, "
                                           "'%4', '%5')")
                                       .arg(row[0], row[1], row[2], row[3], QString(row[1]).section('#', 1, 1))),
                      "");
        open();
        // These boxes are set after open(), because opening fills them from today's date and the
        // latest request and would overwrite them.
        history().edLDate->setText("05.01.2020");
        history().edTimeFrom->setText("00:00");
        history().edTimeTo->setText("23:59:59");
    }

    // Looks the page up on each call, so after a test replaces window it gives the new console's
    // page.
    TLockHistoryPage& history() { return *window->tabHist; }

    // The messages the history lists.
    QStringList listed()
    {
        // The click reads the log again with the filters as they stand. The result is sorted by
        // message text and not by time, so an O# row comes before the Z# rows.
        history().btLRefresh->click();
        return DemoDatabases::sortedField(*history().quLog, "LOCKMESS");
    }
};

TEST_F(TfmLockHistoryTest, ShowingTheConsoleFillsTheDatesAndTheLatestRequestsTime)
{
    // The latest request at noon today: the demo's log may be from another day, or from
    // just after midnight, when its last quarter of an hour began the day before.
    ASSERT_EQ(sql("ADMIN", "insert into zorv_util.zorv_lock (lockdate, lockmess, lockresp, lockrespdate, lockuser, "
                           "lockconn) values (trunc(sysdate) + 0.5, 'Z#LOCK1001#ANA#9101#KUPEC#500#', 'OK', "
                           "trunc(sysdate) + 0.5, 'ANA', 'LOCK1001')"),
              "");
    // The console from SetUp filled its boxes before the noon row existed and then had them
    // overwritten, so the defaults can only be seen on a new one.
    window = std::make_unique<TfmLock>();
    window->FormShow();
    const QString today = QDate::currentDate().toString("dd.MM.yyyy");
    EXPECT_EQ(history().edLDate->text(), today);
    EXPECT_EQ(history().edDateDelete->text(), today);
    EXPECT_EQ(history().edDatum->text(), column("ADMIN", "select to_char(max(lockdate),'DD.MM.YYYY') "
                                                         "from zorv_util.zorv_lock").first());
    // Dates count in days, so 15/1440 is a quarter of an hour: with the noon row as the latest,
    // the box reads 11:45.
    EXPECT_EQ(history().edTimeFrom->text(),
              column("ADMIN", "select to_char(max(lockdate)-15/1440,'HH24:MI') from zorv_util.zorv_lock").first());
    window->FormActivate();
    EXPECT_FALSE(history().dbgLog->isHidden());
    EXPECT_FALSE(history().quLog->IsEmpty()) << "the latest request is listed";
}

TEST_F(TfmLockHistoryTest, TheHistoryShowsItsTitlesAndTheTimeOfEachRequest)
{
    EXPECT_EQ(titles(*history().dbgLog), QStringList({"Lock Date", "Response", "User", "Connection", "Oracle SID",
                                                      "Lock Data", "Duration in sec", "Hash value", "Lock Seri"}));
    listed();
    QStringList times;
    // Reads DisplayText, the text the grid shows, because the time of day could be lost in
    // formatting while the value itself is right.
    for (history().quLog->First(); !history().quLog->Eof(); history().quLog->Next())
        times << history().quLog->FieldByName("LOCKDATE").DisplayText();
    times.sort();
    // Four of the six rows: AI at 10:03:00 and S at 10:03:10 have codes that are not ticked when
    // the console opens.
    EXPECT_EQ(times, QStringList({"05.01.2020 10:00:00", "05.01.2020 10:00:30", "05.01.2020 10:01:00",
                                  "05.01.2020 10:02:00"}));
}

TEST_F(TfmLockHistoryTest, TheDatesAndTimesAreShownWhole)
{
    // The boxes get their real sizes only when the window is shown, the page is the current tab
    // and the pending layout events have run; measuring earlier would use sizes that are not
    // final.
    window->show();
    window->pcList->setCurrentWidget(window->tabHist);
    QCoreApplication::processEvents();
    TLockHistoryPage& page = history();
    // An empty box would count as shown whole, so the check below would prove nothing for it.
    ASSERT_FALSE(page.edDatum->text().isEmpty()) << "the day of the latest request";
    for (QLineEdit* box : {page.edLDate, page.edTimeFrom, page.edTimeTo, page.edDateDelete, page.edDatum})
        EXPECT_TRUE(testing_support::showsWhole(*box))
            << box->objectName().toStdString() << ": " << box->text().toStdString();
}

TEST_F(TfmLockHistoryTest, HistoryFilters)
{
    const QString z1 = "Z#LOCK1001#ANA#9101#KUPEC#500#", z2 = "Z#LOCK1002#BO#9102#KUPECX#501#",
                  o1 = "O#LOCK1001#ANA#9101#KUPEC#500#", z3 = "Z#LOCK1002#BO#9102#RACUN#502#",
                  ai = "AI#ALARM1003#EVA#9103#RACUN#503#", s1 = "S#LOCK1001#ANA#9101#KUPEC#500#";
    EXPECT_EQ(listed(), QStringList({o1, z1, z2, z3})) << "lock, unlock and unlock immediate";
    for (QCheckBox* box : {history().cbLock, history().cbUnlock, history().cbUnlockI})
        box->setChecked(false);
    EXPECT_EQ(listed(), QStringList({ai, o1, s1, z1, z2, z3})) << "no code: every request";
    history().cbCheck->setChecked(true);
    EXPECT_EQ(listed(), QStringList({s1}));
    // cbCheck is still ticked, yet the S row disappears: in alarm mode the semaphore codes have no
    // say.
    history().rbLAlarm->click();
    EXPECT_EQ(listed(), QStringList({ai})) << "interest and delete";
    history().rbLSemaphor->click();
    history().cbCheck->setChecked(false);
    history().cbLock->setChecked(true); // locks only from here on

    // Each case changes one box, starting from the three lock rows. KUPEC leaves out KUPECX, so
    // the type is matched whole, unlike the prefix match of the current list. A duration of 5
    // keeps z3 with its 10 seconds and drops 3 and 0. The end time 10:00:30 includes z2, logged in
    // that very second.
    const struct
    {
        QLineEdit* box;
        const char* typed;
        QStringList expected;
    } filters[] = {
        {history().edLType, "KUPEC", {z1}},
        {history().edLValue, "502", {z3}},
        {history().edLConn, "LOCK1001, LOCK1002", {z1, z2, z3}},
        {history().edLConn, "LOCK1002", {z2, z3}},
        {history().edLConn, "x') or 1=1--", {}},
        {history().edLUser, "ANA", {z1}},
        {history().edLTraja, "5", {z3}},
        {history().edTimeTo, "10:00:30", {z1, z2}},
        {history().edTimeFrom, "10:00:15", {z2, z3}},
    };
    for (const auto& filter : filters) {
        // Puts the old text back after each case, because the time boxes start filled and a filter
        // left in place would narrow the next case too.
        const QString before = filter.box->text();
        filter.box->setText(filter.typed);
        EXPECT_EQ(listed(), filter.expected) << filter.typed;
        filter.box->setText(before);
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();

    history().edLDate->clear();
    history().btLRefresh->click();
    EXPECT_EQ(messages().last(), "Datum ne sme biti prazen!");
    history().edLValue->setText("500");
    history().dbgLogDblClick();
    EXPECT_EQ(history().edLValue->text(), "500") << "closed list, value kept";
}

TEST_F(TfmLockHistoryTest, PrintTextOpenLocksAndStatisticGoToTheResultsPage)
{
    TLockHistoryPage& page = history();
    // Without any code ticked the history lists every request, which gives the six rows that the
    // record numbers below rely on.
    for (QCheckBox* box : {page.cbUnlockI, page.cbUnlock, page.cbLock})
        box->setChecked(false);
    page.btLRefresh->click();
    page.quLog->FetchAll();
    ASSERT_EQ(page.quLog->RecordCount(), 6);
    page.quLog->SetRecNo(5);
    // Noted before printing, so that the check does not depend on where printing leaves the
    // cursor.
    const QString fifth = page.quLog->FieldByName("LOCKDATE").AsDateTime().toString("dd.MM.yyyy HH:mm:ss");
    window->pcList->setCurrentWidget(&page);
    page.spPrint->click();
    EXPECT_EQ(window->pcList->currentWidget(), window->tabMemo);
    const QStringList print = window->meTmp->toPlainText().split('\n');
    // A title line and a rule, then rows 5 and 6 of the six.
    ASSERT_EQ(print.size(), 2 + 2) << "from the current row on";
    EXPECT_EQ(print[0], "DATE    \t\t\tTYPE\tCONN\tUSER\tKIND\tVALUE\t\t\t\tRESPONSE");
    EXPECT_EQ(print[1], QString(220, '-'));
    EXPECT_TRUE(print[2].startsWith(fifth + "\t\t")) << print[2].toStdString();
    // After a print, the way back leads to the current list; after the statistic further down it
    // leads to the history page.
    window->btNazaj->click();
    EXPECT_EQ(window->pcList->currentWidget(), window->tabList);

    // A lock is open while no later unlock answers it. The O row at 10:01:00 closes ANA's lock on
    // 500, so BO's two remain, the newest first.
    page.btListOpen->click();
    const QStringList open = window->meTmp->toPlainText().split('\n');
    ASSERT_EQ(open.size(), 2) << window->meTmp->toPlainText().toStdString();
    EXPECT_EQ(open, QStringList({"05.01.2020 10:02:00 \tBO(1002)  \t502  \t()  ",
                                 "05.01.2020 10:00:30 \tBO(1002)  \t501  \t()  "}));

    page.edDatum->setText("05.01.2020");
    page.edOdUra->setText("10");
    page.edOdMin->setText("00");
    page.edDoUra->setText("10");
    page.edDoMin->setText("05");
    // Asks for the 2 busiest minutes from 10:00 to 10:05. The requests per minute are 2, 1, 1 and
    // 2 for 10:00 to 10:03, so 10:00 and 10:03 are listed, and the total of 4 covers the listed
    // minutes only.
    page.edNr->setText("2");
    page.btDetStat->click();
    QStringList minutes = window->meTmp->toPlainText().split('\n');
    EXPECT_EQ(minutes.mid(minutes.size() - 3), QStringList({"", QString(42, '_'), "  SKUPAJ : 4"}));
    minutes = minutes.mid(0, minutes.size() - 3);
    // Both minutes have 2 requests, so their order is open and must not decide the test.
    minutes.sort();
    EXPECT_EQ(minutes, QStringList({"05.01.2020 10:00\t\t\t2", "05.01.2020 10:03\t\t\t2"}));
    // Without alarms 10:03 falls to 1 and ties with 10:01 and 10:02, so only the first line has a
    // certain value.
    page.cbAlarm->setChecked(false);
    page.btDetStat->click();
    EXPECT_EQ(window->meTmp->toPlainText().split('\n').first(), "05.01.2020 10:00\t\t\t2");
    window->btNazaj->click();
    EXPECT_EQ(window->pcList->currentWidget(), &page);
    page.edNr->setText("x");
    page.btDetStat->click();
    EXPECT_EQ(messages().last(), "'x' is not a valid integer value");
}

TEST_F(TfmLockHistoryTest, LogRowsAreDeletedBeforeADateOrAll)
{
    TLockHistoryPage& page = history();
    // Counts just the rows before 6 January 2020, the fixture's six, so the demo's newer log does
    // not disturb the numbers.
    const QString before = "select count(*) from zorv_util.zorv_lock where lockdate < date '2020-01-06'";
    page.edDateDelete->setText("06.01.2020");
    dialogs->queue(mrNo);
    page.btLogDelete->click();
    EXPECT_EQ(dialogs->texts().last(), "POTRDI BRISANJE DATOTEKE LOGOV !");
    EXPECT_EQ(column("ADMIN", before), QStringList{"6"});
    dialogs->queue(mrYes);
    page.btLogDelete->click();
    EXPECT_EQ(column("ADMIN", before), QStringList{"0"}) << "deleted and committed";
    EXPECT_TRUE(page.quLog->IsEmpty());

    page.edDateDelete->setText("32.13.2020");
    dialogs->queue(mrYes);
    page.btLogDelete->click();
    EXPECT_EQ(messages().last(), "Wrong DATE !");

    dialogs->queue(mrYes);
    page.btTruncateTable->click();
    // Counts the whole table this time, since truncating removes the demo's own rows along with
    // those of the test.
    EXPECT_EQ(column("ADMIN", "select count(*) from zorv_util.zorv_lock"), QStringList{"0"});
}

} // namespace

namespace {

TEST_F(TfmLockTest, LockEntryOpensTheConsoleOfTheServersVersionAndKeepsIt)
{
    const struct
    {
        const char* version;
        const char* className;
    } versions[] = {{"11", "TfmLock"}, {"19", "TfmLockOra19"}};
    for (const auto& v : versions) {
        main->ORACLEVersion = v.version;
        ASSERT_TRUE(main->mmLock->isEnabled());
        main->mmLock->trigger();
        // The second trigger finds the console already open and must bring up the same one; the
        // count of 1 below depends on it.
        main->mmLock->trigger();
        // A QPointer turns null when its widget is destroyed, which is how the check after closing
        // can tell a hidden console from a freed one.
        QPointer<QWidget>& console = QString(v.version) == "11" ? main->fmLock : main->FfmLockOra19;
        ASSERT_TRUE(console) << v.className;
        EXPECT_STREQ(console->metaObject()->className(), v.className);
        int shown = 0;
        // Compares the exact class name, because a cast to TfmLock would also accept a
        // TfmLockOra19 left over from the other version.
        for (QMdiSubWindow* frame : main->mdiArea->subWindowList())
            shown += QString(frame->widget()->metaObject()->className()) == v.className;
        EXPECT_EQ(shown, 1) << v.className;

        QWidget* kept = console;
        qobject_cast<TfmLock*>(kept)->btExit->click();
        // deleteLater normally takes effect only back in the event loop. Delivering the pending
        // deletions here means that a console deleted on close would already be gone at the next
        // check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(console, kept) << "closed, not freed";
        // The parent is the MDI frame around the console. Closing has to hide the frame, or an
        // empty one would stay on the desktop.
        EXPECT_TRUE(kept->parentWidget()->isHidden());
        main->mmLock->trigger();
        EXPECT_EQ(console, kept);
        EXPECT_FALSE(kept->parentWidget()->isHidden());
    }
}

} // namespace

namespace {

TEST_F(TfmLockTest, SlovenianConsoleAsksInTheProgramsDialog)
{
    // The language is set before open() creates the console, because the texts are expected in
    // Slovenian as soon as it is shown.
    main->currLanguage = "SLO";
    open();
    EXPECT_EQ(window->pcList->tabText(1), "Zgodovina zaklepanj");
    EXPECT_EQ(window->btCloseConn->text(), "Briši semaforje tren.povezave");
    EXPECT_EQ(window->paJob->btStart->text(), "Start Semaforjev");
    EXPECT_EQ(window->paJob->laStartDate->text(), "Začetek :");
    EXPECT_EQ(window->tabHist->cbUnlockI->text(), "Odkleni nasilno (D#)");
    EXPECT_EQ(window->tabHist->nizWrongDate, "Napačen datum !");

    // A hidden grid stands for a history that has not been read yet, so printing must ask for a
    // refresh instead of producing text.
    window->tabHist->dbgLog->hide();
    window->tabHist->spPrint->click();
    ASSERT_FALSE(dialogs->requests().isEmpty());
    EXPECT_EQ(dialogs->requests().last().text, "Najprej pripravi podatke z gumbom Osveži !");
    EXPECT_EQ(dialogs->requests().last().kind, DialogKind::MessageDialog);
}

} // namespace
