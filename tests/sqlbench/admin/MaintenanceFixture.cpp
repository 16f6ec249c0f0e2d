/*
 * Registers the maintenance windows once per suite, then builds each test on the base set-up, with
 * ZARN as owner and the test's home as current folder. The current folder belongs to the whole
 * process, so TearDown puts the previous one back.
 */
#include "MaintenanceFixture.h"

#include "MaintenanceWindows.h"
#include "TField.h"
#include "TOracleDataSet.h"
#include "TestHome.h"

#include <QDir>

void MaintenanceTest::SetUpTestSuite()
{
    registerMaintenanceWindows();
}

void MaintenanceTest::SetUp()
{
    DevToolsTest::SetUp();
    // A skipped set-up leaves previousFolder_ empty, which tells TearDown to leave the folder
    // alone.
    if (IsSkipped()) return;
    main->currOwner = QStringLiteral("ZARN");
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(testing_support::testHome());
}

void MaintenanceTest::TearDown()
{
    if (!previousFolder_.isEmpty()) QDir::setCurrent(previousFolder_);
    DevToolsTest::TearDown();
}

QStringList MaintenanceTest::values(TOracleDataSet& list, const char* field)
{
    if (!list.Active()) return {};
    list.FetchAll();
    const int index = list.FieldByName(QString::fromLatin1(field)).Index();
    QStringList texts;
    for (int record = 0; record < list.RecordCount(); ++record)
        texts << list.DisplayTextAt(record, index);
    return texts;
}

bool MaintenanceTest::moveTo(TOracleDataSet& list, const char* field, const QString& text)
{
    const int record = int(values(list, field).indexOf(text));
    if (record < 0) return false;
    // Record numbers start at 1 and list positions at 0.
    list.SetRecNo(record + 1);
    return true;
}
