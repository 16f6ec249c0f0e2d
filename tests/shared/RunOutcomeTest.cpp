/*
 * Checks how failures reported through the static RunOutcome::fail reach a run object and its log.
 * The run made last receives them; when it ends, an earlier run that is still alive takes over,
 * and with none left the text goes to the error output. Creation and destruction order of the
 * objects is therefore what these tests vary.
 */
#include "RunOutcome.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(RunOutcome, AFailureIsLoggedAndFailsTheRunInOneCall)
{
    QStringList log;
    RunOutcome run([&log](const QString& text) { log << text; });
    EXPECT_EQ(run.exitCode(), 0);
    RunOutcome::fail("SCRIPT V1: the deployment failed.");
    EXPECT_TRUE(run.failed());
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_EQ(log, QStringList{"SCRIPT V1: the deployment failed."});
}

TEST(RunOutcome, APartOfTheRunFailedWhenTheCountGrew)
{
    RunOutcome run([](const QString&) {});
    RunOutcome::fail("first");
    // Taken after the first failure, so only growth beyond this count, not a count above zero,
    // marks the later part as failed.
    const int before = RunOutcome::failures();
    EXPECT_EQ(RunOutcome::failures(), before);
    RunOutcome::fail("second");
    EXPECT_GT(RunOutcome::failures(), before);
}

TEST(RunOutcome, TheRunMadeLastTakesTheFailuresUntilItEnds)
{
    QStringList outer;
    QStringList inner;
    RunOutcome program([&outer](const QString& text) { outer << text; });
    {
        RunOutcome nested([&inner](const QString& text) { inner << text; });
        RunOutcome::fail("inner");
        EXPECT_TRUE(nested.failed());
    }
    // The inner failure belongs to the nested run alone and is not passed on when that run ends.
    EXPECT_FALSE(program.failed());
    RunOutcome::fail("outer");
    EXPECT_TRUE(program.failed());
    EXPECT_EQ(inner, QStringList{"inner"});
    EXPECT_EQ(outer, QStringList{"outer"});
}

TEST(RunOutcome, ARunThatEndsBeforeTheOneMadeAfterItIsNeverReportedTo)
{
    QStringList program;
    RunOutcome outer([&program](const QString& text) { program << text; });
    // A window replaced by a new one ends after the new one was made.
    auto first = std::make_unique<RunOutcome>([](const QString&) {});
    auto second = std::make_unique<RunOutcome>([](const QString&) {});
    // The older run ends while the newer one is current, so ending the second must lead back to
    // the outer run and not to this destroyed one.
    first.reset();
    second.reset();
    RunOutcome::fail("after both");
    EXPECT_TRUE(outer.failed());
    EXPECT_EQ(program, QStringList{"after both"});
}

TEST(RunOutcome, WithoutARunAFailureStillReachesTheErrorOutput)
{
    // Capturing has to start before the failure, and no RunOutcome may be alive in this test.
    testing::internal::CaptureStderr();
    RunOutcome::fail("nobody runs");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "nobody runs\n");
    EXPECT_EQ(RunOutcome::failures(), 0);
}

} // namespace
