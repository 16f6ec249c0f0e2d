// The server half of "Monitoring": statistic definitions, their jobs and the chart of
// stored readings, against the demo database.
#include "CThemedDBGrid.h"
#include "DBNavigator.h"
#include "Mon.h"
#include "MonitorFixture.h"
#include "QtPrint.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "Utils.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Most checks read through a session apart from the window's. Such a session sees committed data
// alone, so a matching value also proves that the window committed its change.
class TfmMonServerTest : public MonitorFixture
{
protected:
    TfmMon* open(const QString& user, const QString& password)
    {
        // logOn returns an error text that is empty on success. The check is non-fatal because
        // GoogleTest's ASSERT macros need a void function; callers assert on the returned pointer
        // instead.
        EXPECT_TRUE(logOn(user, password).isEmpty());
        return qobject_cast<TfmMon*>(monitor->openWindow(MonitorWindow::Monitoring));
    }

    // Runs a statement on a session of its own and commits it.
    static void execute(const QString& user, const QString& sql)
    {
        // The session is local, so it lasts no longer than this call and shares no transaction
        // with the window under test.
        TOracleSession session;
        session.SetLogonUsername(user);
        session.SetLogonPassword(user.toLower());
        session.SetLogonDatabase("DEMO");
        session.LogOn();
        TOracleQuery query;
        query.SetSession(&session);
        query.SetSQLText(sql);
        query.Execute();
        // Without the commit the change would stay invisible to the window and to the checks that
        // follow.
        session.Commit();
    }

    // Leaves the data set on the first row whose field text equals the value, which is the row the
    // buttons then act on. If there is none it returns false with the data set at its end.
    static bool moveTo(TOracleDataSet* dataSet, const QString& field, const QString& value)
    {
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            if (dataSet->FieldByName(field).AsString() == value) return true;
        return false;
    }

    // Lists the job numbers in record order. The column is found by field name, so its place in
    // the query does not matter.
    static QStringList jobs(TfmMon* mon)
    {
        QStringList numbers;
        for (int row = 0; row < mon->quJobs->RecordCount(); ++row)
            numbers << mon->quJobs->DisplayTextAt(row, mon->quJobs->FieldByName("JOB").Index());
        return numbers;
    }
};

TEST_F(TfmMonServerTest, DefinitionsAreEditedAndStartedAndTheirJobsManaged)
{
    TfmMon* mon = open("ZORV_UTIL", "zorv_util");
    ASSERT_NE(mon, nullptr);
    // The seeded job of definition 1 is listed, and the definitions it serves.
    const QString seeded = scalar("ZORV_UTIL", "select to_char(jobnr_x0) from zorv_stat where statnrx0 = 1");
    // An empty job number would let the later comparison with seeded pass or fail for the wrong
    // reason, so the test stops here.
    ASSERT_FALSE(seeded.isEmpty());
    EXPECT_EQ(jobs(mon), QStringList({seeded}));
    // quMonStatJob holds the definitions served by the current job, and definition 1 is the one
    // tied to the seeded job.
    ASSERT_EQ(mon->quMonStatJob->RecordCount(), 1);
    EXPECT_EQ(mon->quMonStatJob->FieldByName("STATNRX0").AsString(), "1");
    EXPECT_EQ(mon->edStatStev->text(), scalar("ZORV_UTIL", "select to_char(count(*)) from zorv_stat_rez where statnrx0 = 1"));

    // "Active": only definitions with a job.
    mon->serverSettings();
    EXPECT_EQ(mon->quMonStat->RecordCount(), 1);
    // The box starts checked, which hides the definition without a job. This click clears it, and
    // the count goes from 1 to 2.
    mon->cbActive->click();
    EXPECT_EQ(mon->quMonStat->RecordCount(), 2);

    // Insert, edit and delete rows that another session sees at once.
    mon->navigator->BtnClick(nbInsert);
    const std::pair<const char*, const char*> values[] = {{"STATNRX0", "7"},  {"URARODX0", "00:00"}, {"URARDOX0", "12:00"},
                                                          {"INTMR_X0", "60"}, {"URANODX0", "12:00"}, {"URANDOX0", "24:00"},
                                                          {"INTMN_X0", "60"}, {"STAT__X0", "9,20,"},
                                                          {"DNEVI_X0", "PO,TO,SR,CE,PE,SO,NE"}};
    // The fields are filled between nbInsert and nbPost; the post is what sends the row to the
    // server.
    for (const auto& [field, value] : values)
        mon->quMonStat->FieldByName(field).SetAsString(value);
    mon->navigator->BtnClick(nbPost);
    EXPECT_EQ(scalar("ADMIN", "select stat__x0 from zorv_util.zorv_stat where statnrx0 = 7"), "9,20,");
    // Edit and delete work on the current row, so each is preceded by a move to the definition it
    // is meant for.
    ASSERT_TRUE(moveTo(mon->quMonStat, "STATNRX0", "2"));
    mon->navigator->BtnClick(nbEdit);
    mon->quMonStat->FieldByName("INTMN_X0").SetAsString("45");
    mon->navigator->BtnClick(nbPost);
    EXPECT_EQ(scalar("ADMIN", "select to_char(intmn_x0) from zorv_util.zorv_stat where statnrx0 = 2"), "45");
    DialogRecorder recorder;
    // The delete asks for confirmation, so its answer has to be waiting before nbDelete is
    // pressed.
    recorder.queue(mrYes);
    ASSERT_TRUE(moveTo(mon->quMonStat, "STATNRX0", "2"));
    mon->navigator->BtnClick(nbDelete);
    EXPECT_EQ(scalar("ADMIN", "select to_char(count(*)) from zorv_util.zorv_stat where statnrx0 = 2"), "0");

    // Start submits a job for definition 7; a definition with a job is refused.
    ASSERT_TRUE(moveTo(mon->quMonStat, "STATNRX0", "7"));
    mon->btStartServer->click();
    // Start has to write the new job's number into the definition; an empty value would mean that
    // the two were not tied together.
    const QString job = scalar("ADMIN", "select to_char(jobnr_x0) from zorv_util.zorv_stat where statnrx0 = 7");
    ASSERT_FALSE(job.isEmpty());
    EXPECT_TRUE(jobs(mon).contains(job));
    // The position is set again because the first start may have refreshed the rows. The second
    // press must then hit the same definition.
    ASSERT_TRUE(moveTo(mon->quMonStat, "STATNRX0", "7"));
    mon->btStartServer->click();
    EXPECT_EQ(recorder.texts().last(), "STATISTICS IS RUNNING!");

    // Stop, Activate and Kill Job on the new job are seen by another session.
    ASSERT_TRUE(moveTo(mon->quJobs, "JOB", job));
    EXPECT_EQ(mon->quMonStatJob->FieldByName("STATNRX0").AsString(), "7") << "the definition the job serves";
    mon->btStopJob->click();
    // A broken job stays in the queue but is not run on schedule. Stop sets this flag and Activate
    // clears it, with the job number unchanged.
    EXPECT_EQ(scalar("ADMIN", "select broken from dba_jobs where job = " + job), "Y");
    ASSERT_TRUE(moveTo(mon->quJobs, "JOB", job));
    mon->btRunJob->click();
    EXPECT_EQ(scalar("ADMIN", "select broken from dba_jobs where job = " + job), "N");

    // Running the job stores a reading that the chart of stored readings shows.
    execute("ZORV_UTIL", "begin dbms_job.run(" + job + "); end;");
    ASSERT_TRUE(moveTo(mon->quJobs, "JOB", job));
    EXPECT_EQ(mon->edStatStev->text(), "1");
    // Copies the period of the stored readings into the chart's range. The single reading was made
    // just now, so that range starts today.
    mon->spCopyDat->click();
    EXPECT_EQ(mon->edGrafOD->text(), QDate::currentDate().toString("dd.MM.yyyy"));
    mon->spShowGraf->click();
    EXPECT_EQ(mon->sampleCount(), 1);
    // One row for each statistic of definition 7: "9,20," gives two, and the trailing comma adds
    // no third.
    ASSERT_EQ(mon->sgShow->rowCount(), 2);
    // A label that starts a new day carries the day of the month before a "#"; the first sample
    // counts as such a start.
    EXPECT_TRUE(mon->sampleLabel(1).startsWith(QDate::currentDate().toString("dd") + "#"));
    // Emitting cellClicked marks a row as a mouse click would. Both rows need a mark, since both
    // series are checked below.
    for (int row = 0; row < 2; ++row)
        emit mon->sgShow->cellClicked(row, 0);
    mon->btPaintClick();
    EXPECT_GT(mon->series[0]->points().first().y(), 0);
    EXPECT_GT(mon->series[1]->points().first().y(), 0);

    recorder.queue(mrYes);
    ASSERT_TRUE(moveTo(mon->quJobs, "JOB", job));
    mon->ntKillJob->click();
    EXPECT_EQ(recorder.requests().last().text, "DELETE JOB?");
    EXPECT_EQ(scalar("ADMIN", "select to_char(count(*)) from dba_jobs where job = " + job), "0");
    // Removing a job sets the number in its definitions to 0, not to null. "Active" later lists
    // definition 7 on the strength of that value.
    EXPECT_EQ(scalar("ADMIN", "select to_char(jobnr_x0) from zorv_util.zorv_stat where statnrx0 = 7"), "0");
    EXPECT_EQ(scalar("ADMIN", "select to_char(jobnr_x0) from zorv_util.zorv_stat where statnrx0 = 1"), seeded)
        << "only the definitions of the removed job";
    EXPECT_FALSE(jobs(mon).contains(job));
    // With "Active" checked a definition whose job number is 0 is listed.
    mon->cbActive->click();
    EXPECT_TRUE(moveTo(mon->quMonStat, "STATNRX0", "7"));
}

TEST_F(TfmMonServerTest, StoredReadingsAreChartedByDayAndDeleted)
{
    TfmMon* mon = open("ADMIN", "admin");
    ASSERT_NE(mon, nullptr);
    // Without the job panel every definition is listed.
    mon->vbPanelJob->click();
    // isHidden() looks at the panel's own state, so the check holds even when the window itself is
    // not on screen.
    EXPECT_TRUE(mon->paJob->isHidden());
    EXPECT_EQ(mon->quMonStatJob->RecordCount(), 2);
    ASSERT_TRUE(moveTo(mon->quMonStatJob, "STATNRX0", "1"));
    // The boxes hold a date and a time, while the chart's range takes dates, so the first ten
    // characters are compared.
    const QString first = mon->edStatOd->text().left(10), last = mon->edStatDO->text().left(10);
    mon->spCopyDat->click();
    EXPECT_EQ(mon->edGrafOD->text(), first);
    EXPECT_EQ(mon->edGrafDo->text(), last);
    mon->spShowGraf->click();
    const int readings = mon->edStatStev->text().toInt();
    // Every stored reading has to be sampled. A range that ended at the start of the To day would
    // lose those made later that day.
    EXPECT_EQ(mon->sampleCount(), readings) << "the whole To day";
    EXPECT_EQ(mon->pcMon->currentWidget(), mon->tabGraf);
    EXPECT_EQ(mon->sampleLabel(1).section('#', 0, 0), first.left(2));
    EXPECT_FALSE(mon->sampleLabel(2).contains('#'));
    int dayChanges = 0;
    // Labels count from 1. Each "#" marks a change of day and the first label has one, so three of
    // them mean readings from at least three days.
    for (int i = 1; i <= readings; ++i)
        dayChanges += mon->sampleLabel(i).contains('#') ? 1 : 0;
    EXPECT_GE(dayChanges, 3);
    emit mon->sgShow->cellClicked(0, 0);
    mon->edPix->setText("20");
    mon->btPaintClick();
    mon->spFirst->click();
    EXPECT_EQ(mon->axisLabels().first(), mon->sampleLabel(1));
    EXPECT_EQ(mon->pagePoints(0).first().y(), 1000);

    // Over 1000 readings: the first 1000 are read.
    execute("ZORV_UTIL", "begin for i in 1 .. 900 loop insert into zorv_stat_rez values (1, sysdate - i / 10000, "
                         "'999999#1#2#' || chr(13) || chr(10)); end loop; end;");
    // The inserted readings reach back 900 / 10000 = 0.09 of a day, a little over two hours, so
    // the range has to be extended to today.
    mon->edGrafDo->setText(QDate::currentDate().toString("dd.MM.yyyy"));
    DialogRecorder recorder;
    mon->spShowGraf->click();
    EXPECT_EQ(recorder.texts(), QStringList({"MORE THAN 1000 STATISTICS!"}));
    EXPECT_EQ(mon->sampleCount(), 1000);

    // Deleting up to a date before the first reading deletes nothing and says so.
    const auto deleteUntil = [&](const QString& until) {
        // The handler runs while the dialog is open: it fills in the date, presses the dialog's
        // own button and then closes it with a cancel. A dialog of another class is cancelled
        // untouched.
        recorder.queue([until](const DialogRequest& request) -> std::optional<DialogAnswer> {
            auto* utils = qobject_cast<TfmUtils*>(request.window.data());
            if (!utils) return DialogAnswer{mrCancel, {}};
            EXPECT_EQ(utils->windowTitle(), "DELETE STATISTICS");
            EXPECT_EQ(utils->p_statNR, 1);
            utils->edStatClearDO->setText(until);
            utils->spClear->click();
            return DialogAnswer{mrCancel, {}};
        });
        mon->spClearStatDO->click();
    };
    // The count is taken before the first delete, so that a delete that should match nothing can
    // be compared with it.
    const QString before = scalar("ADMIN", "select to_char(count(*)) from zorv_util.zorv_stat_rez where statnrx0 = 1");
    deleteUntil("01:01:2001");
    EXPECT_EQ(recorder.texts().last(), "DELETED!");
    EXPECT_EQ(scalar("ZORV_UTIL", "select to_char(count(*)) from zorv_stat_rez where statnrx0 = 1"), before);
    // Yesterday is the limit, so the older readings go and those inserted above for today stay.
    // The dates here are written with colons, unlike those of the chart range.
    deleteUntil(QDate::currentDate().addDays(-1).toString("dd:MM:yyyy"));
    EXPECT_EQ(recorder.texts().last(), "DELETED!");
    EXPECT_EQ(scalar("ZORV_UTIL", "select to_char(count(*)) from zorv_stat_rez where statnrx0 = 1 and "
                                  "datum_x1 <= trunc(sysdate) - 1"),
              "0");
    EXPECT_NE(scalar("ZORV_UTIL", "select to_char(count(*)) from zorv_stat_rez where statnrx0 = 1"), "0");
    // The box must show the reduced count without the definition being selected again.
    EXPECT_EQ(mon->edStatStev->text(),
              scalar("ADMIN", "select to_char(count(*)) from zorv_util.zorv_stat_rez where statnrx0 = 1"));
}

} // namespace
