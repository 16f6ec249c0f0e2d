// "SQL MONITOR" against the demo database, with sessions of other processes that hold
// and wait for a row.
#include "Sistem.h"

#include "CThemedDBGrid.h"
#include "ChildSession.h"
#include "DatasetModel.h"
#include "DialogRecorder.h"
#include "MonitorFixture.h"
#include "OpenCur.h"
#include "Pregled.h"
#include "QtPrint.h"
#include "SistemJobs.h"
#include "SistemLocks.h"
#include "SistemSessions.h"
#include "SistemTransactions.h"
#include "SistemViews.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TestHome.h"
#include "Trace.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

using testing_support::ChildSession;

namespace {

class TfmSistemTest : public MonitorFixture
{
protected:
    // Creates the table as ZARN, the user of the helper processes, so that their statements can
    // name mon_lock without an owner. The monitor window is opened after that.
    void SetUp() override
    {
        MonitorFixture::SetUp();
        // A skip in the base class returns from the base method alone, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped()) return;
        TOracleSession zarn;
        zarn.SetLogonUsername("ZARN");
        zarn.SetLogonPassword("zarn");
        zarn.SetLogonDatabase("DEMO");
        zarn.LogOn();
        TOracleQuery ddl;
        ddl.SetSession(&zarn);
        for (const char* sql :
             {"create table mon_lock (id number primary key, v varchar2(20))",
              "insert into mon_lock values (1, 'one')", "insert into mon_lock values (2, 'two')"}) {
            ddl.SetSQLText(sql);
            ddl.Execute();
        }
        // The inserts belong to an open transaction; until it is committed the other sessions
        // would not find rows 1 and 2 and their updates would lock nothing.
        zarn.Commit();
        sistem = qobject_cast<TfmSistem*>(openAsAdmin(MonitorWindow::Sistem));
        ASSERT_NE(sistem, nullptr);
    }

    // A session in a process of its own can sit blocked on a lock while the test goes on. The
    // caller owns it and must keep the pointer for as long as the session has to exist. A failed
    // logon is reported, but the pointer is returned all the same.
    std::unique_ptr<ChildSession> zarnProcess()
    {
        auto child = std::make_unique<ChildSession>("DEMO", "ZARN", "zarn");
        EXPECT_TRUE(child->ready()) << child->firstLine().toStdString();
        return child;
    }

    // Waits until the instance shows what another process did: the query gives a value
    // other than 0. Other processes publish their sessions' state a moment later.
    bool shows(const QString& sql)
    {
        // Asks again every 20 ms and gives up with false after 10 seconds, so callers assert on
        // the result. An empty value counts as "not yet", which suits columns such as lockwait
        // that are null until something happens.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            const QString value = scalar("ADMIN", sql);
            if (!value.isEmpty() && value != "0") return true;
            QThread::msleep(20);
        }
        return false;
    }

    // The values of one column over the records of a dataset.
    static QStringList column(TOracleDataSet* dataSet, const QString& field)
    {
        QStringList values;
        for (int record = 0; record < dataSet->RecordCount(); ++record)
            values << dataSet->DisplayTextAt(record, dataSet->FieldByName(field).Index());
        return values;
    }

    // Makes the first record with this value current. Rows from column() count from 0 and SetRecNo
    // from 1, hence the + 1. If the value is missing the current record stays as it was and the
    // result is false.
    static bool moveTo(TOracleDataSet* dataSet, const QString& field, const QString& value)
    {
        const int record = column(dataSet, field).indexOf(value);
        if (record >= 0) dataSet->SetRecNo(record + 1);
        return record >= 0;
    }

    // The tests read a tab's datasets right after this call without a refresh in between, so the
    // change of page itself has to load them.
    void choose(QWidget* tab) { sistem->pcSistem->setCurrentWidget(tab); }

    // Stays null when the fixture skips.
    TfmSistem* sistem = nullptr;
};

TEST_F(TfmSistemTest, SessionsAreListedFilteredAndSorted)
{
    // The helper has to be logged on before the refresh, or its SID would be missing from the
    // list.
    auto other = zarnProcess();
    SessionsTab* tab = sistem->TabSession;
    tab->btRefresh->click();
    EXPECT_EQ(sistem->windowTitle(), "SQL MONITOR");
    // isVisibleTo tells whether the widget would show if its parent did, so the check does not
    // depend on a window on the screen.
    EXPECT_TRUE(sistem->pcSistem->isVisibleTo(sistem));
    EXPECT_EQ(sistem->pcSistem->currentWidget(), tab);
    ASSERT_TRUE(tab->quSession->Active());
    EXPECT_TRUE(column(tab->quSession, "SID").contains(QString::number(other->sid())));
    EXPECT_FALSE(tab->edBlockGets->text().isEmpty());

    // The filter is in capitals and the program name in small letters, so the match must ignore
    // case. One row is expected because a single helper is running.
    tab->edProg->setText("STATE_TEST");
    tab->btRefresh->click();
    EXPECT_EQ(column(tab->quSession, "SID"), QStringList({QString::number(other->sid())}));
    EXPECT_EQ(column(tab->quSession, "I_PROGRAM"), QStringList({"state_test_helper"}));

    tab->edProg->clear();
    tab->edUpor->setText("ZAR");
    tab->btRefresh->click();
    const QStringList users = column(tab->quSession, "I_USERNAME");
    EXPECT_FALSE(users.isEmpty());
    // The user filter works as a prefix: every name left in the list has to begin with ZAR.
    for (const QString& user : users)
        EXPECT_TRUE(user.startsWith("ZAR")) << user.toStdString();

    // The refresh keeps the session that was current.
    ASSERT_TRUE(moveTo(tab->quSession, "SID", QString::number(other->sid())));
    // Clearing the filter can bring in more sessions and move the row, so the current record has
    // to be found again by SID and not by its position.
    tab->edUpor->clear();
    tab->btRefresh->click();
    EXPECT_EQ(tab->quSession->FieldByName("SID").AsInteger(), other->sid());

    // A title sorts by its column and becomes the session order; an order that names no
    // column of the list sorts by SID.
    for (int c = 0; c < tab->sbgSession->ColumnCount(); ++c)
        if (tab->sbgSession->Columns(c).Title.toUpper() == "I_PROGRAM") tab->sbgSessionTitleClick(c);
    // The grid's field is I_PROGRAM, but the order kept in the monitor is the column name without
    // the prefix.
    EXPECT_EQ(monitor->currSessionOrder, "PROGRAM");
    QStringList programs = column(tab->quSession, "I_PROGRAM");
    // Sorts a copy by character code and compares, so the server's order of the program names has
    // to agree with that.
    QStringList sorted = programs;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(programs, sorted);
    EXPECT_EQ(tab->orderColumn("sid; drop table x"), "SID");
    // LOG_ZPLUSER falls back to SID here, before cbPrikazUserja is clicked. The next check shows
    // that a known column may be given in small letters and comes back in capitals.
    EXPECT_EQ(tab->orderColumn("LOG_ZPLUSER"), "SID");
    EXPECT_EQ(tab->orderColumn("logon_time"), "LOGON_TIME");

    tab->cbAktivni->click();
    EXPECT_TRUE(tab->meSQL->isVisibleTo(tab));
    EXPECT_FALSE(tab->paStatistics->isVisibleTo(tab));
    tab->cbPrikazUserja->click();
    EXPECT_TRUE(tab->quSession->FindField("LOG_ZPLUSER"));
}

TEST_F(TfmSistemTest, HolderAndWaiterAppearAndKillingTheHolderLetsTheWaiterGoOn)
{
    auto holder = zarnProcess();
    auto waiter = zarnProcess();
    // The transaction is left open on purpose: the row lock lasts until the session commits, rolls
    // back or is killed.
    ASSERT_EQ(holder->run("update mon_lock set v = 'held' where id = 1"), "ok 1 <null>");
    // The statement text is compared further down, so the instance must already show the holder's
    // statement.
    ASSERT_TRUE(shows(QString("select sql_hash_value from v$session where sid = %1").arg(holder->sid())));
    // send does not wait for the answer. This update blocks on the holder's lock, so waiting for
    // it here would hang the test; the answer is fetched after the kill.
    waiter->send("update mon_lock set v = 'waited' where id = 1");
    // lockwait is null until the session really waits; without this the lock tab could be read too
    // early.
    ASSERT_TRUE(shows(QString("select lockwait from v$session where sid = %1").arg(waiter->sid())));

    choose(sistem->tabTransakcijeSeje);
    EXPECT_TRUE(
        column(sistem->tabTransakcijeSeje->quTransactions, "CONN").contains(QString::number(holder->sid())));
    choose(sistem->tabAktTran);
    TransactionTab* objects = sistem->tabAktTran;
    // The grid is sorted, so a row number is not a record number. Each row is translated with
    // recordOfRow before CONN is compared with the holder's SID; -1 means the holder is not
    // listed.
    const int holderRow = [&] {
        for (int row = 0; row < objects->sorted->rowCount(); ++row)
            if (objects->quTransactions->DisplayTextAt(
                    objects->recordOfRow(row), objects->quTransactions->FieldByName("CONN").Index()) ==
                QString::number(holder->sid()))
                return row;
        return -1;
    }();
    ASSERT_GE(holderRow, 0);
    EXPECT_EQ(
        objects->quTransactions->DisplayTextAt(objects->recordOfRow(holderRow),
                                               objects->quTransactions->FieldByName("OBJECTNAME").Index()),
        "ZARN.MON_LOCK");
    // Turns the timed refresh on first, so that the checks after the row click prove that the
    // click stops it.
    objects->cbOsvezi->click();
    EXPECT_TRUE(objects->tiRefresh->isActive());
    // Shows the statement of the clicked session and ends the timed refresh, both the check mark
    // and the timer.
    objects->rowClick(holderRow);
    EXPECT_TRUE(objects->meStatement->isVisibleTo(objects));
    EXPECT_TRUE(objects->meStatement->toPlainText().contains("mon_lock", Qt::CaseInsensitive))
        << objects->meStatement->toPlainText().toStdString();
    EXPECT_FALSE(objects->cbOsvezi->isChecked());
    EXPECT_FALSE(objects->tiRefresh->isActive());

    choose(sistem->TabLock);
    LockTab* locks = sistem->TabLock;
    EXPECT_FALSE(objects->cbOsvezi->isChecked());
    ASSERT_GE(locks->sgLock->rowCount(), 1);
    // QTableWidget gives a null item for a cell that was never filled; such a cell reads as empty
    // text.
    const auto cell = [&](int row, int column) {
        return locks->sgLock->item(row, column) ? locks->sgLock->item(row, column)->text() : QString();
    };
    // With cbSamoCakajoci still at its initial state the first row is the waiter, although the
    // holder has a lock on the same table.
    EXPECT_EQ(cell(0, LockTab::Conn), QString::number(waiter->sid()));
    EXPECT_EQ(cell(0, LockTab::Serial), QString::number(waiter->serial()));
    EXPECT_EQ(cell(0, LockTab::Table), "MON_LOCK");
    EXPECT_EQ(cell(0, LockTab::Owner), "ZARN");
    EXPECT_EQ(locks->sgLock->horizontalHeaderItem(LockTab::Conn)->text(), "CONN.");
    locks->sgLockClick(0);
    EXPECT_TRUE(locks->paDetail->isVisibleTo(locks));
    // The detail names the contested row itself: both sessions updated the row with id 1.
    EXPECT_EQ(column(locks->quShowLock, "ID"), QStringList({"1"}));
    EXPECT_TRUE(locks->quCurrSQL->Active());

    // The holder's own row, with every lock held, and its kill.
    locks->cbSamoCakajoci->setChecked(false);
    locks->btOsvezi->click();
    // The refresh has filled the table anew and earlier row numbers no longer hold, so the holder
    // is looked up again by its SID.
    int holderLock = -1;
    for (int row = 0; row < locks->sgLock->rowCount(); ++row)
        if (cell(row, LockTab::Conn) == QString::number(holder->sid())) holderLock = row;
    ASSERT_GE(holderLock, 0);
    // The kill goes by the current row of the grid; the question below must name the holder's SID
    // and not the waiter's.
    locks->sgLock->setCurrentCell(holderLock, 0);
    DialogRecorder recorder;
    // The answer is queued before the click because the question comes up while the click is being
    // handled.
    recorder.queue(mrYes);
    locks->btPrekini->click();
    EXPECT_EQ(recorder.texts(),
              QStringList({QString("KILL SESSION :%1").arg(holder->sid()), "SESSION WAS KILLED"}));
    // Killing the holder rolls back its update and frees the row, so the update sent earlier can
    // finish and its answer arrives now.
    EXPECT_EQ(waiter->answer(), "ok 1 <null>");
    // Error 28 is Oracle's "your session has been killed", met by the next statement of that
    // session.
    EXPECT_EQ(holder->run("select 1 from dual"), "error 28");
}

TEST_F(TfmSistemTest, PickedSessionsAreShownAndTheQuestionCountsAllThatAreKilled)
{
    // Keeps all three sessions logged on until the end of the test; a helper that went out of
    // scope could drop out of the list.
    std::vector<std::unique_ptr<ChildSession>> others;
    for (int i = 0; i < 3; ++i)
        others.push_back(zarnProcess());
    SessionsTab* tab = sistem->TabSession;
    tab->edProg->setText("STATE_TEST");
    tab->btRefresh->click();
    ASSERT_EQ(tab->quSession->RecordCount(), 3);
    // Clicks a row as a user would. The row is scrolled into view first, since a point outside the
    // viewport cannot be clicked, and the event goes to the viewport because that is where a table
    // view takes its mouse input.
    const auto pick = [&](int row, Qt::KeyboardModifiers modifiers) {
        tab->sbgSession->scrollTo(tab->sbgSession->Model()->index(row, 0));
        QTest::mouseClick(tab->sbgSession->viewport(), Qt::LeftButton, modifiers,
                          tab->sbgSession->visualRect(tab->sbgSession->Model()->index(row, 0)).center());
    };
    // The plain click starts a new selection and the Ctrl clicks add to it. Three plain clicks
    // would leave just the last row selected.
    pick(0, Qt::NoModifier);
    pick(1, Qt::ControlModifier);
    pick(2, Qt::ControlModifier);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(tab->sbgSession->RowSelected(row)) << row;

    DialogRecorder recorder;
    recorder.queue(mrYes);
    tab->btPrekini->click();
    // One question covers the whole selection and one message sums it up, however many sessions
    // are killed.
    EXPECT_EQ(recorder.texts(), QStringList({"KILL 3 SESSIONS?", "SESSIONS WERE KILLED."}));
    for (const auto& other : others)
        EXPECT_EQ(other->run("select 1 from dual"), "error 28") << other->sid();

    // The monitor cannot kill its own session: that failure is told, the other kill goes on
    // and the summary claims nothing.
    TOracleQuery own;
    // sys_context answers for the session that runs it, so the query has to go over the monitor's
    // own connection.
    own.SetSession(monitor->osOracle);
    own.SetSQLText("select sys_context('USERENV', 'SID') from dual");
    own.Execute();
    const QString ownSid = own.FieldAsString(0);
    auto last = zarnProcess();
    // The monitor's own session runs under another program name, so the filter has to go before it
    // can be picked.
    tab->edProg->clear();
    tab->btRefresh->click();
    const QStringList sids = column(tab->quSession, "SID");
    // Checked before the clicks because indexOf gives -1 for a missing SID, which is no row of the
    // grid.
    ASSERT_TRUE(sids.contains(ownSid) && sids.contains(QString::number(last->sid()))) << sids.join(' ').toStdString();
    pick(int(sids.indexOf(QString::number(last->sid()))), Qt::NoModifier);
    pick(int(sids.indexOf(ownSid)), Qt::ControlModifier);
    recorder.queue(mrYes);
    tab->btPrekini->click();
    // The recorder keeps the texts of the first kill, so the new ones begin at index 2. Two
    // sessions are asked about, and the single failure text stands where the summary was before.
    EXPECT_EQ(recorder.texts().mid(2), QStringList({"KILL 2 SESSIONS?", "KILLING SESSION NOT COMPLETED"}));
    EXPECT_EQ(last->run("select 1 from dual"), "error 28");
}

TEST_F(TfmSistemTest, TracedSessionIsAnalysedAndFormatted)
{
    auto traced = zarnProcess();
    SessionsTab* tab = sistem->TabSession;
    tab->btRefresh->click();
    // Tracing is switched on for the current record, so the helper's session has to be the current
    // one.
    ASSERT_TRUE(moveTo(tab->quSession, "SID", QString::number(traced->sid())));
    DialogRecorder recorder;
    recorder.queue(mrYes);
    tab->btZacni->click();
    EXPECT_EQ(recorder.texts(), QStringList({"Vklop SLEDENJA?", "TRACE ACTIVATED"}));
    // Run after tracing is on, because a trace file holds nothing from before that. The two
    // statements are what the checks below look for.
    ASSERT_EQ(traced->run("select count(*) from mon_lock"), "ok 1 2");
    ASSERT_EQ(traced->run("update mon_lock set v = 'traced' where id = 2"), "ok 1 <null>");

    monitor->currTkprofDir = QDir(testing_support::testHome()).filePath("out/tkprof.prf");
    tab->btAnaliziraj->click();
    auto* trace = monitor->findChild<TfmTrace*>();
    ASSERT_NE(trace, nullptr);
    // Called by hand so that the form's activation code has run before its fields are read,
    // whether or not the window got the focus.
    trace->FormActivate();
    EXPECT_FALSE(trace->edPid->text().isEmpty());
    EXPECT_FALSE(trace->edTraceFile->text().isEmpty());
    EXPECT_FALSE(trace->cbAll->isChecked());
    EXPECT_TRUE(trace->wrTrace->toPlainText().contains("select count(*) from mon_lock"));

    trace->btTkprof->click();
    // The same text box showed the raw trace a moment ago; the table titles prove that it now
    // holds the formatted report.
    const QString report = trace->wrTrace->toPlainText();
    EXPECT_TRUE(report.contains("call     count       cpu    elapsed")) << report.toStdString();
    EXPECT_TRUE(report.contains("select count(*) from mon_lock"));

    // With the explain option the report also names the user in brackets, here the owner of the
    // traced session.
    trace->cbExplain->setChecked(true);
    trace->btTkprof->click();
    EXPECT_TRUE(trace->wrTrace->toPlainText().contains("(ZARN)"))
        << trace->wrTrace->toPlainText().toStdString();

    // Off again: the following statements stay out of the file.
    recorder.queue(mrYes);
    tab->btUstavi->click();
    EXPECT_EQ(recorder.texts().last(), "TRACE STOPED");
    traced->run("select 'untraced' from dual");
    // The box still shows the report made before this statement, so the trace file must be read
    // again for the check to mean anything.
    trace->btReloadClick();
    EXPECT_FALSE(trace->wrTrace->toPlainText().contains("untraced"));
}

TEST_F(TfmSistemTest, ARemovedJobIsGoneForOtherSessions)
{
    TOracleQuery submit;
    submit.SetSession(monitor->osOracle);
    // The start is a day ahead and there is no interval: a job like this is dropped once it has
    // run, so an earlier start could make it vanish without the button. Its number comes back
    // through the bind variable job.
    submit.SetSQLText(
        "declare j binary_integer; begin dbms_job.submit(j, 'null;', sysdate + 1); :job := j; end;");
    submit.DeclareVariable("job", otInteger);
    submit.Execute();
    // A submitted job is part of the transaction and becomes visible to other sessions with the
    // commit.
    monitor->osOracle->Commit();
    const QString job = QString::number(submit.GetVariable("job").asInt());

    choose(sistem->tabJobs);
    JobsTab* jobs = sistem->tabJobs;
    ASSERT_TRUE(moveTo(jobs->quJobs, "JOB", job));
    EXPECT_EQ(jobs->btKoncaj->text(), "Končaj opravilo(REMOVE)");
    // No answer is queued: the removal is expected to ask nothing and to show a single message.
    DialogRecorder recorder;
    jobs->btKoncaj->click();
    EXPECT_EQ(recorder.texts(), QStringList({job + " IS DELETED"}));
    // Counted over a separate ADMIN logon, so the removal has to be committed and not just gone
    // from the monitor's own view.
    EXPECT_EQ(scalar("ADMIN", "select count(*) from dba_jobs where job = " + job), "0");
    EXPECT_FALSE(column(jobs->quJobs, "JOB").contains(job));
}

TEST_F(TfmSistemTest, EveryTabReadsItsViewWithoutAnError)
{
    DialogRecorder recorder;
    for (int index = 0; index < sistem->pcSistem->count(); ++index) {
        // Hidden tabs are left out, since a user cannot open them.
        if (!sistem->pcSistem->isTabVisible(index)) continue;
        sistem->pcSistem->setCurrentIndex(index);
        EXPECT_TRUE(recorder.texts().isEmpty()) << sistem->pcSistem->tabText(index).toStdString() << ": "
                                                << recorder.texts().join(" | ").toStdString();
        // Queued after each tab so that a message from the next one is answered and the loop
        // cannot hang on it. Recorded texts pile up, so after a first error the later tabs report
        // it too; the first name is the one that counts.
        recorder.queue(mrOk);
    }
    // Leaving a tab closes its views.
    EXPECT_FALSE(sistem->tabCursors->query->Active());
    // The walk ends on the last visible tab, which is why this query is still open while the
    // others are closed.
    EXPECT_TRUE(sistem->TabScheduler->quScheduler->Active());
    EXPECT_FALSE(sistem->tabSQLArea->query->Active());
}

TEST_F(TfmSistemTest, EveryDictionaryViewOpensInPregled)
{
    choose(sistem->TabDict);
    DictTab* dict = sistem->TabDict;
    // The names are taken once before the loop, so a failed record can be named by its index while
    // the current record moves on.
    const QStringList views = column(dict->query, "TABLENAME");
    ASSERT_GT(views.size(), 20);
    DialogRecorder recorder;
    QStringList failed;
    for (int record = 0; record < views.size(); ++record) {
        dict->query->SetRecNo(record + 1);
        bool opened = false;
        // Runs while the viewer is on the screen, the one time its dataset can be examined, and
        // then closes it with mrOk. It writes to a local variable, so it has to be queued anew for
        // each record, before the double click.
        recorder.queue([&](const DialogRequest& request) -> std::optional<DialogAnswer> {
            auto* viewer = qobject_cast<TfmPregled*>(request.window.data());
            opened = viewer && viewer->windowTitle() == "PREGLED" && viewer->quPregled->Active();
            return DialogAnswer{mrOk, {}};
        });
        dict->dbgDictDblClick();
        // Failures are gathered instead of stopping at the first, so one run names all views that
        // do not open.
        if (!opened) failed << views[record];
    }
    EXPECT_TRUE(failed.isEmpty()) << failed.join(", ").toStdString() << "\n"
                                  << recorder.texts().join("\n").toStdString();

    dict->cbTabela->setChecked(false);
    // With cbTabela off the filter applies to COMMENTS. The text is in small letters and has a
    // leading wildcard, so matches may stand anywhere and in any case.
    dict->edDictFilter->setText("%lock");
    dict->btOsvezi->click();
    const QStringList comments = column(dict->query, "COMMENTS");
    ASSERT_FALSE(comments.isEmpty());
    for (const QString& comment : comments)
        EXPECT_TRUE(comment.contains("LOCK", Qt::CaseInsensitive)) << comment.toStdString();
}

TEST_F(TfmSistemTest, OpenCursorsOfASessionAndOfTheInstance)
{
    SessionsTab* tab = sistem->TabSession;
    // The monitor's own session is picked because it surely has cursors open, which the record
    // count below relies on.
    ASSERT_TRUE(moveTo(tab->quSession, "SID", QString::number(monitor->osOracle->SessionId())));
    tab->sbgSessionDblClick();
    auto* session = qobject_cast<TfmOpenCur*>(monitor->mdiArea->activeSubWindow()->widget());
    ASSERT_NE(session, nullptr);
    const QString caption = QString("Odprti kazalci    Session:%1").arg(monitor->osOracle->SessionId());
    EXPECT_EQ(session->windowTitle(), caption);
    EXPECT_GT(session->quOpenCur->RecordCount(), 0);
    // A second activation must leave the caption alone, the SID in it included.
    session->FormActivate();
    EXPECT_EQ(session->windowTitle(), caption);

    sistem->tabCursors->btPrestej->click();
    // The same window class serves the whole instance; the title without a SID tells the two uses
    // apart.
    auto* all = qobject_cast<TfmOpenCur*>(monitor->mdiArea->activeSubWindow()->widget());
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->windowTitle(), "Open Cursors");
    EXPECT_GT(all->edStevec->text().toInt(), 0);
    EXPECT_GT(all->quPerSession->RecordCount(), 0);
}

TEST_F(TfmSistemTest, ImageOfTheMonitorShowsAFilledSessionGrid)
{
    auto* sub = monitor->mdiArea->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    // The fixed size keeps the number of visible rows, and with it the pixel count, from depending
    // on the default window size.
    monitor->resize(1200, 800);
    monitor->show();
    // Lets the pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    // Takes the viewport alone, so the column titles cannot supply the dark pixels that should
    // come from the rows.
    const QImage image = sistem->TabSession->sbgSession->viewport()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    QSet<QRgb> colours;
    int dark = 0;
    // Every second pixel in both directions is enough: a quarter of the picture is read, and the
    // limits below are meant for that sample.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            colours.insert(pixel);
            if (qGray(pixel) < 96) ++dark;
        }
    // Text in the rows: many dark pixels and more than the two colours of an empty grid.
    EXPECT_GT(colours.size(), 4);
    EXPECT_GT(dark, 100);
}

} // namespace
