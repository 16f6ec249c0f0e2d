#pragma once

#include "DevToolsFixture.h"

// A job console against fresh copies of the demo databases, logged on as ADMIN, with the
// job queue stopped so that the jobs stay as the consoles leave them.
class JobConsoleTest : public DevToolsTest
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // "<job text>|<log user>|<broken>" of each job whose text holds the marker.
    QStringList jobs(const QString& marker);
    // The next confirmation of a server job action is answered with a name and a reason.
    void confirm(const QString& name, const QString& reason, TModalResult answer = mrOk);
    // "<job>|<action>|<name>|<reason>" of the rows the test added to the job log.
    QStringList log();

private:
    int logged_ = 0;
};
