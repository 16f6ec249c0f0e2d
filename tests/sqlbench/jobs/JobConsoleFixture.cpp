#include "JobConsoleFixture.h"

#include "JobConsoles.h"
#include "dConfirm.h"

#include <QLineEdit>
#include <QPushButton>

void JobConsoleTest::SetUpTestSuite()
{
    registerJobConsoles();
}

void JobConsoleTest::SetUp()
{
    DevToolsTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(sql(QStringLiteral("ADMIN"), QStringLiteral("alter system set job_queue_processes=0")), "");
    logged_ = column(QStringLiteral("ADMIN"), QStringLiteral("select count(*) from zarn.job_start_log")).first().toInt();
}

void JobConsoleTest::confirm(const QString& name, const QString& reason, TModalResult answer)
{
    dialogs->queue([=](const DialogRequest& request) -> std::optional<DialogAnswer> {
        auto* dialog = qobject_cast<TdlgConfirm*>(request.window.data());
        if (!dialog) return DialogAnswer{mrCancel, {}};
        dialog->edNameSurname->setText(name);
        dialog->edReason->setText(reason);
        if (!dialog->btOK->isEnabled()) return DialogAnswer{mrCancel, {}};
        return DialogAnswer{answer, {}};
    });
}

QStringList JobConsoleTest::log()
{
    return column(QStringLiteral("ADMIN"), QStringLiteral("select job_name||'|'||job_action||'|'||actor_name||'|'||job_info "
                                                          "from zarn.job_start_log order by log_id"))
        .mid(logged_);
}

QStringList JobConsoleTest::jobs(const QString& marker)
{
    return column(QStringLiteral("ADMIN"),
                  QStringLiteral("select what||'|'||log_user||'|'||broken from dba_jobs "
                                 "where upper(what) like '%%1%' order by job")
                      .arg(marker));
}
