// The cube console on the demo's fill job and the warehouse's stale running process.
#include "JobConsoleFixture.h"
#include "Kocka.h"

#include "DBControls.h"
#include "JobHeader.h"
#include "TOracleDataSet.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Checks the cube console against process 4, which the warehouse holds as running although no fill
// job works on it. Constructing the window reads the last process and closes out such a row, so a
// test that needs a running process first builds the window and then sets the status back to I.
// SetUp chooses the company and logs on as ZARN; the helpers read the process over the MDW link
// and count history rows through the console's own filters.
const QString kFill = QStringLiteral("FILL_ETL_MDW");

class TfmKockaTest : public JobConsoleTest
{
protected:
    void SetUp() override
    {
        JobConsoleTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be asked for
        // here before main is used.
        if (IsSkipped()) return;
        main->currCubeCompany = QStringLiteral("DEMO01");
        logOn(QStringLiteral("ZARN"));
    }

    // Oracle joins a null as empty text, so a process without delnoIzvedeno reads "I|" and one
    // closed out with errors reads "N|P".
    QStringList process(int id)
    {
        return column("ZARN", QString("select status||'|'||delnoIzvedeno from zgodovina_log@MDW where proces_id=%1").arg(id));
    }

    int historyRows(TfmKocka& window)
    {
        window.btRefreshZgod->click();
        // Fetches the rest of the result first, so that the count covers more than the rows read
        // so far.
        window.quZgodovina->FetchAll();
        return window.quZgodovina->RecordCount();
    }
};

TEST_F(TfmKockaTest, StaleRunningProcessIsClosedOutAndTheHistoryFollowsItsFilters)
{
    // Pins the state before the console exists, which shows that the change to N|P comes from
    // constructing it.
    ASSERT_EQ(process(4), QStringList{"I|"});
    TfmKocka window;
    EXPECT_EQ(process(4), QStringList{"N|P"}) << "no fill job runs, so process 4 ended";
    EXPECT_EQ(window.edID->text(), "4");
    EXPECT_EQ(window.edStatus->text(), "DELNO IZVEDENO Z NAPAKAMI") << "the console shows the close-out";
    EXPECT_FALSE(window.cbAutoOsvezi->isChecked());
    EXPECT_FALSE(window.tiOsvezi->isActive());
    EXPECT_TRUE(window.edDatum->text().endsWith(" 23:55"));
    EXPECT_EQ(window.paJob->edit("LOG_USER")->text(), "ZARN");

    EXPECT_EQ(historyRows(window), 5) << "steps of at least 60 minutes, without LOGIN and LOGOUT";
    // Zero lifts the 60 minute limit, so from here on the other filters alone decide what is
    // listed.
    window.edCas->setText("0");
    window.cbStatus->setChecked(true);
    EXPECT_EQ(historyRows(window), 1);
    EXPECT_EQ(window.quZgodovina->FieldByName("ZGODOVINA_ID").AsString(), "11");
    window.cbStatus->setChecked(false);
    window.cbZadnjiProces->setChecked(true);
    EXPECT_EQ(historyRows(window), 2) << "process 4's two steps";
    // Filters add up: the pattern narrows the last process's two steps to one.
    window.edAktivnost->setText("SIF%");
    EXPECT_EQ(historyRows(window), 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(TfmKockaTest, RunningProcessShowsItsStepAndMessagesAndTakesAStopRequest)
{
    TfmKocka window;
    ASSERT_EQ(sql("ZARN", "update zgodovina_log@MDW set status='I', trenutnoStanjeProcesa='PRIJAVE' "
                          "where proces_id=4"),
              "");
    ASSERT_EQ(sql("ZARN", "declare n number; begin dbms_pipe.pack_message('Zapisov: 120'); "
                          "n := dbms_pipe.send_message('ZORV_KOCKA_MESS', 0); end;"),
              "");
    window.btRZadnji->click();
    EXPECT_EQ(window.edStatus->text(), "V IZVAJANJU");
    EXPECT_EQ(window.edAkcija->text(), "PRIJAVE");
    EXPECT_FALSE(window.edAkcija->isHidden());
    EXPECT_TRUE(window.cbAutoOsvezi->isChecked());
    EXPECT_TRUE(window.tiPipe->isActive());
    EXPECT_TRUE(window.tiOsvezi->isActive());
    window.tiPipeTimer();
    // The first tick takes the only message from the pipe; the second finds it empty and must
    // leave the shown text alone.
    window.tiPipeTimer();
    EXPECT_EQ(window.edStevec->text(), "Zapisov: 120") << "the last message stays when no new one comes";

    ASSERT_FALSE(window.btUstaviProces->isHidden());
    window.btUstaviProces->click();
    EXPECT_EQ(column("ZARN", "select ustaviProces from zgodovina_log@MDW where proces_id=4"), QStringList{"D"});
    window.btRZadnji->click();
    EXPECT_TRUE(window.btUstaviProces->isHidden()) << "a stop is already requested";

    // Status and part together choose the text: O with P is partial, O alone is done, N without P
    // is done with errors. U stands for a status that has no text, which must give an empty box.
    const struct
    {
        const char* status;
        const char* part;
        const char* text;
    } ends[] = {{"O", "P", "DELNO IZVEDENO"}, {"O", "", "IZVEDENO"}, {"N", "", "IZVEDENO Z NAPAKAMI"}, {"U", "", ""}};
    for (const auto& end : ends) {
        ASSERT_EQ(sql("ZARN", QString("update zgodovina_log@MDW set status='%1', delnoIzvedeno='%2' where proces_id=4")
                                  .arg(end.status, end.part)),
                  "");
        // Ticked again in each pass, so that every ended status meets auto refresh switched on
        // instead of what the previous pass left behind.
        window.cbAutoOsvezi->setChecked(true);
        window.btRZadnji->click();
        EXPECT_EQ(window.edStatus->text(), end.text) << end.status << end.part;
        EXPECT_FALSE(window.tiOsvezi->isActive()) << end.status;
        EXPECT_TRUE(window.edStevec->isHidden());
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(TfmKockaTest, TheDemoAdministratorUsesTheConsoleAndTheStopButtonFollowsTheProcess)
{
    logOn(QStringLiteral("ADMIN"));
    // Here the status is set before the window is built, so the constructor is expected to close
    // the process out; sql() still runs as ZARN although the console is ADMIN's.
    ASSERT_EQ(sql("ZARN", "update zgodovina_log@MDW set status='I' where proces_id=4"), "");
    TfmKocka window;
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(window.edID->text(), "4");
    EXPECT_EQ(window.edStatus->text(), "DELNO IZVEDENO Z NAPAKAMI") << "no fill job runs: the process was closed out";
    EXPECT_TRUE(window.btUstaviProces->isHidden());
    EXPECT_GT(historyRows(window), 0);

    // A process seen running, then a warehouse that cannot be reached: nothing is known to run.
    ASSERT_EQ(sql("ZARN", "update zgodovina_log@MDW set status='I', ustaviProces=null where proces_id=4"), "");
    window.btRZadnji->click();
    ASSERT_FALSE(window.btUstaviProces->isHidden());
    // The next refresh builds its statements with this link name, and Oracle answers an unknown
    // database link with ORA-02019.
    main->currCubeLink = QStringLiteral("NO_SUCH_LINK");
    window.btRZadnji->click();
    // value() yields an empty string when there are no messages, where last() on an empty list
    // would be undefined; the check then simply fails.
    EXPECT_TRUE(messages().value(messages().size() - 1).contains("ORA-02019")) << messages().join('\n').toStdString();
    EXPECT_TRUE(window.btUstaviProces->isHidden());
    EXPECT_TRUE(window.edAkcija->isHidden());
    window.cbAutoOsvezi->setChecked(false);
}

TEST_F(TfmKockaTest, FillJobIsStartedOnceAndStoppedOnlyByItsOwner)
{
    TfmKocka window;
    dialogs->queue(mrYes);
    window.btStart->click();
    // The demo already has a fill job in the queue, so even a confirmed start is refused.
    EXPECT_EQ(messages(), QStringList({"POTRDI ZAGON KOCKA STREŽNIKA !", "NEUPEŠEN ZAGON! KOCKA STREŽNIK JE ŽE V TEKU!"}));

    dialogs->queue(mrYes);
    window.btStopJob->click();
    EXPECT_EQ(messages().mid(2), QStringList({"Zaustavljate proces?", "Uspešno ustavljen proces"}));
    EXPECT_TRUE(jobs(kFill).isEmpty());

    // The company code goes into the job's text only as a plain code.
    window.edPodjetje->setText("X'); zarn.drop_all; --");
    dialogs->queue(mrYes);
    window.btStart->click();
    EXPECT_EQ(messages().last(), "NEUSPEŠEN ZAGON KOCKA STREŽNIKA");
    EXPECT_TRUE(jobs(kFill).isEmpty());

    window.edPodjetje->setText("DEMO01");
    dialogs->queue(mrYes);
    window.btStart->click();
    EXPECT_EQ(jobs(kFill), QStringList{"begin zarn.FILL_ETL_MDW('DEMO01', 'TRUE'); end;|ZARN|N"});
    // The first run is at 23:55, while the interval gives midnight of the following day: a run on
    // the 5th at 23:55 gets the 6th at 00:00 as its next date.
    EXPECT_EQ(column("ZARN", "select to_char(next_date,'HH24:MI') || ' ' || interval from user_jobs "
                             "where what like '%FILL_ETL_MDW%'"),
              QStringList{"23:55 TRUNC(SYSDATE+1)"});

    logOn(QStringLiteral("ADMIN"));
    // Messages keep adding up across logOn, so the count is remembered to look only at those of
    // this click.
    const qsizetype shown = messages().size();
    window.btStopJob->click();
    EXPECT_EQ(messages().mid(shown), QStringList{"Proces lahko prekine samo lastnik!"});
    EXPECT_EQ(jobs(kFill).size(), 1);
    EXPECT_EQ(process(4), QStringList{"N|P"});
}

} // namespace
