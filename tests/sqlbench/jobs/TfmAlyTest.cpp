// The analysis console on the demo's broken analysis job.
#include "JobConsoleFixture.h"
#include "ZORV_ANALYZE.h"

#include "DBControls.h"
#include "JobHeader.h"

#include <QPushButton>

namespace {

// Drives the analysis console through a refused stop, a refused start, a stop by the job's own
// user and an accepted start, comparing the messages shown with the jobs left in the database. The
// steps depend on each other: the job found at first must be removed before ADMIN can submit a new
// one. Answers are queued before the click that asks for them, and a new console is built after
// each logOn.
const QString kAnalyze = QStringLiteral("ZORV_ANALYZE");
const QString kBody = QStringLiteral("begin zorv_util.zorv_analyze; end;");

TEST_F(JobConsoleTest, AnalysisJobIsStoppedOnlyByItsUserAndStartedOnlyWithADirectGrant)
{
    auto window = std::make_unique<TfmAly>();
    EXPECT_EQ(window->paJob->edit("JOB")->text(), "") << "nothing is read before the first refresh";
    window->btStopJob->click();
    EXPECT_TRUE(messages().isEmpty()) << "no job shown, nothing to stop";

    window->btJobRefresh->click();
    EXPECT_EQ(window->paJob->edit("LOG_USER")->text(), "ZORV_UTIL");
    EXPECT_EQ(window->paJob->edit("BROKEN")->text(), "Y");
    window->btStopJob->click();
    EXPECT_EQ(messages(), QStringList{"JOB CAN BE STOP ONLY BY USER, WHO CREATE IT !"});

    // An existing job: the start is refused and nothing is submitted.
    dialogs->queue(mrYes);
    window->btStart->click();
    // The confirmation text counts as a message too, so a refused start adds two entries; mid(1)
    // skips the refusal logged by the stop above.
    EXPECT_EQ(messages().mid(1), QStringList({"POTRDI ZAGON ZORV_ANALYZE !", "Cannot start ZORV_ANALYZE !"}));
    EXPECT_EQ(jobs(kAnalyze).size(), 1);

    // Its own user removes it, committed; a No first leaves it.
    logOn(QStringLiteral("ZORV_UTIL"));
    window = std::make_unique<TfmAly>();
    window->btJobRefresh->click();
    dialogs->queue(mrNo);
    window->btStopJob->click();
    EXPECT_EQ(jobs(kAnalyze).size(), 1);
    dialogs->queue(mrYes);
    window->btStopJob->click();
    // Three messages came before this point. The No adds one question, the Yes adds a question and
    // the result.
    EXPECT_EQ(messages().mid(3), QStringList({"STOP THE JOB? ", "STOP THE JOB? ", "JOB STOPPED !"}));
    EXPECT_TRUE(jobs(kAnalyze).isEmpty());
    EXPECT_EQ(window->paJob->edit("JOB")->text(), "");

    // ZORV_UTIL holds EXECUTE ANY PROCEDURE only through a role.
    window->btStart->click();
    EXPECT_EQ(messages().last(), "User ZORV_UTIL need EXECUTE ANY PROCEDURE privilegee");
    EXPECT_TRUE(jobs(kAnalyze).isEmpty());

    logOn(QStringLiteral("ADMIN"));
    window = std::make_unique<TfmAly>();
    dialogs->queue(mrNo);
    window->btStart->click();
    EXPECT_TRUE(jobs(kAnalyze).isEmpty()) << "answered No";
    dialogs->queue(mrYes);
    window->btStart->click();
    EXPECT_EQ(jobs(kAnalyze), QStringList{kBody + "|ADMIN|N"});
    EXPECT_EQ(window->paJob->edit("WHAT")->text(), kBody);
}

} // namespace
