// The auditing console on the demo's audit triggers, Auditing parameter and audit server.
#include "Audit.h"
#include "JobConsoleFixture.h"

#include "ServerJobHeader.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Exercises two audit consoles, TfmAudit with a DBMS_JOB audit server and TfmAuditOra19 with the
// scheduler job AUDIT_JOB, and checks their labels, messages and buttons against what SQL reads
// back. Each test builds its own window and calls FormActivate before looking at it. Starting and
// stopping the server goes through a confirmation holding a name and a reason, which must be
// queued with confirm() before the click and ends up in the log.
class TfmAuditTest : public JobConsoleTest
{
protected:
    // Gives one "STATUS count" entry for each status that occurs, DISABLED before ENABLED. A
    // status without triggers has no entry, so the list shrinks to one once all are switched the
    // same way.
    QStringList triggerCounts()
    {
        return column("ADMIN", "select status||' '||count(*) from all_triggers where trigger_name like 'AUDIT_%' "
                               "group by status order by status");
    }
};

TEST_F(TfmAuditTest, AuditTriggersAreCountedListedAndSwitchedAll)
{
    TfmAudit window;
    window.FormActivate();
    const QStringList counts = triggerCounts();
    // Both statuses must occur at the start, or counts[1] below would read past the end.
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ("DISABLED " + window.laDisabledTriggers->text(), counts[0]);
    EXPECT_EQ("ENABLED " + window.laEnabledTriggers->text(), counts[1]);
    const QStringList lines = window.meAudit->toPlainText().split('\n');
    EXPECT_EQ(lines.size(), column("ADMIN", "select count(*) from all_tables where owner='ZORV_AUDIT'").first().toInt());
    EXPECT_TRUE(lines.contains("ZORV_AUDIT.AUD_KA000HED\t\tKA000HED\t\ttrigger:AUDIT_KA000HED (ENABLED)"))
        << lines.join('\n').toStdString();

    window.btDisableTrigg->click();
    EXPECT_EQ(triggerCounts().size(), 1);
    EXPECT_TRUE(triggerCounts().first().startsWith("DISABLED "));
    // A status that no trigger has leaves its label empty rather than showing 0.
    EXPECT_EQ(window.laEnabledTriggers->text(), "");
    window.btEnableTrigg->click();
    EXPECT_TRUE(triggerCounts().first().startsWith("ENABLED "));
    EXPECT_EQ(window.laDisabledTriggers->text(), "");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(TfmAuditTest, AuditingParameterIsSavedAsTyped)
{
    TfmAudit window;
    window.FormActivate();
    EXPECT_EQ(window.cbAudit->currentText(), "TRUE");
    // Qt accepts unlisted text here only in an editable combo box; in others setCurrentText just
    // selects a matching item.
    window.cbAudit->setCurrentText("MAYBE");
    window.btChangeAudit->click();
    EXPECT_EQ(column("ADMIN", "select val1_107 from zarn.pr107par where attr_007='Auditing' and stat_107='1'"),
              QStringList{"MAYBE"});
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(TfmAuditTest, SchedulerAuditServerIsStartedAndStoppedWithItsLog)
{
    TfmAuditOra19 window;
    window.FormActivate();
    EXPECT_EQ(window.paJob->job(), "") << "AUDIT_JOB is not running";
    window.paJob->btStopJob->click();
    EXPECT_TRUE(dialogs->requests().isEmpty()) << "nothing to stop, nothing asked";

    confirm("Novak Ana", "", mrCancel);
    window.paJob->btStart->click();
    EXPECT_TRUE(log().isEmpty()) << "cancelled";

    confirm("Novak Ana", "");
    window.paJob->btStart->click();
    EXPECT_EQ(log(), QStringList{"AUDIT_JOB|START|Novak Ana|"}) << messages().join('\n').toStdString();
    EXPECT_TRUE(window.paJob->tiRefreshJobs->isActive());
    EXPECT_EQ(column("ADMIN", "select enabled from all_scheduler_jobs where job_name='AUDIT_JOB'"), QStringList{"TRUE"});

    // The dialog is accepted, unlike the cancelled one above, so it is the empty reason that keeps
    // the log at one entry.
    confirm("Novak Ana", "", mrOk);
    window.paJob->btStop->click();
    EXPECT_EQ(log().size(), 1) << "stopping the server needs a reason";
    confirm("Novak Ana", "vzdrzevanje");
    window.paJob->btStop->click();
    EXPECT_EQ(log().last(), "AUDIT_JOB|STOP|Novak Ana|vzdrzevanje");
}

TEST_F(TfmAuditTest, DbmsJobAuditServerIsSubmittedOnceAndRemovedByItsUser)
{
    TfmAudit window;
    window.FormActivate();
    confirm("Novak Ana", "");
    window.paJob->btStart->click();
    EXPECT_EQ(jobs("PCKAUDITSERVER"), QStringList{"begin zarn.pckAuditServer.server; end;|ADMIN|N"});
    confirm("Novak Ana", "");
    window.paJob->btStart->click();
    EXPECT_EQ(messages().last(), "Cannot start audit server !");
    EXPECT_EQ(log(), QStringList{"AUDIT_JOB|START|Novak Ana|"});

    // The refresh loads the submitted job into the header so that there is something to stop. The
    // timer is then halted by hand, so the later check can tell that a refused stop did not
    // restart it.
    window.paJob->RefreshJobs();
    window.paJob->tiRefreshJobs->stop();
    main->connUser = QStringLiteral("ZARN");
    // The refusal itself counts as a request, so exactly one more means that no confirmation
    // dialog came with it.
    const qsizetype asked = dialogs->requests().size();
    window.btStopJobClick();
    EXPECT_EQ(messages().last(), "JOB CAN BE STOP ONLY BY USER, WHO CREATE IT !");
    EXPECT_EQ(dialogs->requests().size(), asked + 1) << "no confirmation is asked";
    EXPECT_FALSE(window.paJob->tiRefreshJobs->isActive());
    main->connUser = QStringLiteral("ADMIN");
    confirm("Novak Ana", "zastarel");
    window.btStopJobClick();
    EXPECT_EQ(messages().last(), "JOB JE UGASNJEN!");
    EXPECT_TRUE(jobs("PCKAUDITSERVER").isEmpty());
    EXPECT_EQ(log().last(), "AUDIT_JOB|STOP JOB|Novak Ana|zastarel");
    window.paJob->RefreshJobs();
    EXPECT_EQ(window.paJob->job(), "");
}

} // namespace
