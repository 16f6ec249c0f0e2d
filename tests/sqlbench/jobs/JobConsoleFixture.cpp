#include "JobConsoleFixture.h"

#include "JobConsoles.h"

void JobConsoleTest::SetUpTestSuite()
{
    registerJobConsoles();
}

void JobConsoleTest::SetUp()
{
    DevToolsTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(sql(QStringLiteral("ADMIN"), QStringLiteral("alter system set job_queue_processes=0")), "");
}

QStringList JobConsoleTest::jobs(const QString& marker)
{
    return column(QStringLiteral("ADMIN"),
                  QStringLiteral("select what||'|'||log_user||'|'||broken from dba_jobs "
                                 "where upper(what) like '%%1%' order by job")
                      .arg(marker));
}
