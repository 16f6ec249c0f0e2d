// The monitor console on the demo's monitor job, warnings, limits and statements.
#include "JobConsoleFixture.h"
#include "fmZorvMon.h"

#include "DBControls.h"
#include "DBNavigator.h"
#include "JobHeader.h"
#include "TOracleDataSet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Text by which jobs() picks out the monitor job; the same name stands in the job's WHAT, "begin
// ZORV_UTIL.ZORV_MONITOR; end;".
const QString kMonitor = QStringLiteral("ZORV_MONITOR");

// Fetches to the end before counting, so the result is the size of the whole query and does not
// depend on how many rows the window has read so far.
int rows(TOracleDataSet& list)
{
    list.FetchAll();
    return list.RecordCount();
}

TEST_F(JobConsoleTest, MonitorJobStartsAtTheNextFiveMinuteMarkAndStopsForItsUser)
{
    logOn(QStringLiteral("ZORV_UTIL"));
    // Held by pointer because the test changes the user later and then needs a window built under
    // the new logon.
    auto window = std::make_unique<TfmZorvMonitor>();
    EXPECT_EQ(window->pcMonitor->currentIndex(), 1);
    EXPECT_EQ(window->paJob->edit("WHAT")->text(), "begin ZORV_UTIL.ZORV_MONITOR; end;")
        << "the header shows the monitor job, not the monitor program's statistic job";
    // The answer has to be queued before the click, since stopping a job of one's own asks for
    // confirmation while the click is still running.
    dialogs->queue(mrYes);
    window->btStop->click();
    EXPECT_TRUE(jobs(kMonitor).isEmpty());
    EXPECT_EQ(window->paJob->edit("JOB")->text(), "");

    // Stopping first matters here: with a job still present, Start would report the existing job
    // and never get as far as the missing privilege.
    window->btStart->click();
    EXPECT_EQ(messages().last(), "Nimate pravice da zaženete opravilo: EXECUTE ANY PROCEDURE");

    logOn(QStringLiteral("ADMIN"));
    window = std::make_unique<TfmZorvMonitor>();
    // The server clock is read to the minute before the click and again after it, so the bounds
    // hold even if a five minute mark passes in between. Starting at 10:03:20 gives 10:05, which
    // is 120 seconds after 10:03. Starting at 10:00:30 gives 10:05, exactly 300 seconds after
    // 10:00, hence "less or equal" in the upper bound.
    const QStringList now = column("ADMIN", "select to_char(sysdate,'YYYY-MM-DD HH24:MI') from dual");
    window->btStart->click();
    ASSERT_EQ(jobs(kMonitor), QStringList{"begin ZORV_UTIL.ZORV_MONITOR; end;|ADMIN|N"});
    // Date and interval come back as one string: 19 characters of date, a blank, then the interval
    // from position 20, which is how left(19) and mid(20) take it apart below.
    const QStringList next = column("ADMIN", "select to_char(next_date,'YYYY-MM-DD HH24:MI:SS') || ' ' || interval "
                                             "from dba_jobs where what like '%ZORV_MONITOR%'");
    QDateTime serverNow = QDateTime::fromString(now.first(), "yyyy-MM-dd HH:mm");
    QDateTime first = QDateTime::fromString(next.first().left(19), "yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(first.time().minute() % 5, 0) << next.first().toStdString();
    EXPECT_EQ(first.time().second(), 0);
    const QDateTime serverAfter = QDateTime::fromString(
        column("ADMIN", "select to_char(sysdate,'YYYY-MM-DD HH24:MI') from dual").first(), "yyyy-MM-dd HH:mm");
    EXPECT_GT(first, serverNow);
    EXPECT_LE(serverAfter.secsTo(first), 5 * 60) << "the next mark, not a later one";
    // A day divided by 24*12 = 288 is five minutes, so later runs keep the distance between marks.
    EXPECT_EQ(next.first().mid(20), "sysdate+1/(24*12)");
    EXPECT_EQ(window->paJob->edit("LOG_USER")->text(), "ADMIN");

    // Another user's job is not stopped, and nothing is asked.
    logOn(QStringLiteral("ZORV_UTIL"));
    // Remembers how many messages there were, so that mid(asked) holds just those the click adds;
    // a confirmation question would show up there as an extra entry.
    const qsizetype asked = messages().size();
    window->btStop->click();
    EXPECT_EQ(messages().mid(asked), QStringList{"Prijavite se kot uporabnik, ki je zagnal proces!"});
}

TEST_F(JobConsoleTest, AnotherUsersMonitorJobIsShownAndNoSecondOneStarts)
{
    logOn(QStringLiteral("ADMIN"));
    auto window = std::make_unique<TfmZorvMonitor>();
    EXPECT_EQ(window->paJob->edit("LOG_USER")->text(), "ZORV_UTIL");
    // The job number is assigned by the server, so it is read from the header and built into the
    // expected message.
    const QString job = window->paJob->edit("JOB")->text();
    ASSERT_FALSE(job.isEmpty());
    window->btStart->click();
    EXPECT_EQ(messages().value(messages().size() - 1),
              "Opravilo " + job + " uporabnika ZORV_UTIL že obstaja, drugo ni zagnano!");
    EXPECT_EQ(jobs(kMonitor), QStringList{"begin ZORV_UTIL.ZORV_MONITOR; end;|ZORV_UTIL|N"});
}

TEST_F(JobConsoleTest, MonitorWarningsAndStatementsFollowTheirFilters)
{
    TfmZorvMonitor window;
    window.btRFWarningsClick();
    EXPECT_EQ(rows(*window.quWarnings), 9) << "deleted warnings stay out";
    window.cbBrisani->setChecked(true);
    window.btRFWarnings->click();
    EXPECT_EQ(rows(*window.quWarnings), 12);

    // The date comes from the server, so the filter and the expected count below use the same
    // clock. It has no time part, which matches trunc(sysdate-7) in the control query.
    const QString since = column("ADMIN", "select to_char(sysdate-7,'DD.MM.YYYY') from dual").first();
    window.cbTip->setCurrentText("TRANSAKCIJE");
    window.cbBrisani->setChecked(false);
    window.edDatumOD->setText(since);
    window.btRFWarnings->click();
    const QString expected = column("ADMIN", "select count(*) from zorv_util.zmon_warning where messtype='TRANSAKCIJE' "
                                             "and deleted='N' and writedate >= trunc(sysdate-7)")
                                 .first();
    EXPECT_EQ(QString::number(rows(*window.quWarnings)), expected);
    // Without this check an empty result on both sides would pass as a match of 0 with 0.
    EXPECT_GT(rows(*window.quWarnings), 0);
    // The typed date reaches the server as a value, never as part of the statement.
    window.edDatumOD->setText("x' or '1'='1");
    window.btRFWarnings->click();
    EXPECT_FALSE(window.quWarnings->Active());
    EXPECT_FALSE(messages().isEmpty());

    const int all = std::stoi(column("ADMIN", "select count(*) from zorv_util.zmon_longqu").first().toStdString());
    window.btOsveziDQ->click();
    EXPECT_EQ(rows(*window.quPLongQU), all);
    // Oracle treats an empty string as null, and a comparison with null is not true for a row; "%"
    // below is the pattern that lets rows through again.
    window.edPogoj->clear();
    window.btOsveziDQ->click();
    EXPECT_EQ(rows(*window.quPLongQU), 0) << "an empty condition lists nothing";
    window.edPogoj->setText("%");
    window.rgSort->button(2)->click();
    // The third sort button puts the largest ROWSPEREXEC on top, so the cursor must stand on the
    // first row before the field is compared with the maximum.
    window.quPLongQU->First();
    EXPECT_EQ(window.quPLongQU->FieldByName("ROWSPEREXEC").AsString(),
              column("ADMIN", "select max(rowsperexec) from zorv_util.zmon_longqu").first());
}

TEST_F(JobConsoleTest, MonitorLimitsArePostedAndKept)
{
    TfmZorvMonitor window;
    window.dbeMalaMeja->setText("7");
    // Qt sends textEdited for typing but not for setText, so the test sends it itself to make the
    // change count as the user's edit before it is posted.
    emit window.dbeMalaMeja->textEdited("7");
    window.onParam->BtnClick(nbPost);
    EXPECT_EQ(column("ZORV_UTIL", "select ts_malameja from zmon_param"), QStringList{"7"});
}

} // namespace
