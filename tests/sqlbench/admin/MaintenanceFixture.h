#pragma once

#include "DevToolsFixture.h"

class TOracleDataSet;

// A maintenance window against fresh copies of the demo databases, with the main window
// logged on to DEMO as ADMIN, its current owner ZARN, and the test's own folder as the
// current folder.
class MaintenanceTest : public DevToolsTest
{
protected:
    // The windows are registered before the main window is made, as at program start.
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A field's text on every record of a list, in list order; none when it is closed.
    static QStringList values(TOracleDataSet& list, const char* field);
    // Makes the first record whose field holds the text the current one; false when none.
    static bool moveTo(TOracleDataSet& list, const char* field, const QString& text);

private:
    QString previousFolder_;
};
