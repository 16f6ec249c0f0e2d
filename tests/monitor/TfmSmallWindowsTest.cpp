// The object memory and system analysis windows, and the frame's entries of the tuning
// windows, against the demo database.
#include "AnalSystem.h"
#include "CThemedDBGrid.h"
#include "MemObj.h"
#include "MonitorFixture.h"
#include "QtPrint.h"
#include "TOracleDataSet.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

namespace {

class TfmSmallWindowsTest : public MonitorFixture
{
};

QSet<QString> owners(TOracleDataSet* dataSet)
{
    QSet<QString> found;
    for (int row = 0; row < dataSet->RecordCount(); ++row)
        found << dataSet->DisplayTextAt(row, 0);
    return found;
}

TEST_F(TfmSmallWindowsTest, MemObjListsTheObjectsOfAnOwner)
{
    ASSERT_TRUE(logOn("ZORV_UTIL", "zorv_util").isEmpty());
    EXPECT_TRUE(monitor->mmSpomin->isEnabled());
    monitor->mmSpomin->trigger();
    auto* memObj = monitor->findChild<TfmMemObj*>();
    ASSERT_NE(memObj, nullptr);
    EXPECT_EQ(memObj->windowTitle(), "Analiza spomina (objekti)");
    EXPECT_EQ(memObj->edUser->text(), "ZORV_UTIL");
    EXPECT_TRUE(memObj->dbgMemObj->isHidden());
    memObj->btOsvezi->click();
    EXPECT_FALSE(memObj->dbgMemObj->isHidden());
    EXPECT_EQ(owners(memObj->quMemObj), QSet<QString>({"ZORV_UTIL"}));
    const int all = memObj->quMemObj->RecordCount();
    EXPECT_GT(all, 5);
    memObj->cbType->setCurrentText("PACKAGE");
    memObj->btOsvezi->click();
    EXPECT_GT(memObj->quMemObj->RecordCount(), 0);
    EXPECT_LT(memObj->quMemObj->RecordCount(), all);
    memObj->edName->setText("ZORV_MON");
    memObj->btOsvezi->click();
    EXPECT_EQ(memObj->quMemObj->RecordCount(), 1);
    memObj->edUser->clear();
    memObj->edName->clear();
    memObj->cbType->setCurrentText("ALL");
    memObj->btOsvezi->click();
    EXPECT_GT(owners(memObj->quMemObj).size(), 2) << "every owner";
}

TEST_F(TfmSmallWindowsTest, AnalSystemShowsTheAnalysisText)
{
    auto* anal = qobject_cast<TfmAnalSystem*>(openAsAdmin(MonitorWindow::SystemAnalysis));
    ASSERT_NE(anal, nullptr);
    EXPECT_FALSE(monitor->mmAnalSistem->isVisible()) << "the entry stays hidden";
    EXPECT_EQ(anal->windowTitle(), "ANALIZA SISTEMA");
    EXPECT_EQ(anal->laAction->text(), "XXXXXXXXXXXXXX");
    anal->edInterval->setText("0");
    anal->btPerform->click();
    EXPECT_TRUE(anal->mePerform->toPlainText().startsWith("ZORV_PERFORM ")) << anal->mePerform->toPlainText().toStdString();
    EXPECT_TRUE(anal->laAction->text().isEmpty());
    DialogRecorder recorder;
    anal->edLoops->setText("x");
    anal->btPerform->click();
    EXPECT_EQ(recorder.texts(), QStringList({"'x' is not a valid integer value"}));
}

TEST_F(TfmSmallWindowsTest, TheTuningEntriesOpenTheirWindows)
{
    ASSERT_TRUE(logOn("ADMIN", "admin").isEmpty());
    EXPECT_TRUE(monitor->mmPerformance->isEnabled());
    EXPECT_FALSE(monitor->mmMonitoring->isVisible()) << "hidden, as designed";
    monitor->mmPerformance->trigger();
    EXPECT_NE(monitor->findChild<QWidget*>("fmPerfSistem"), nullptr);
}

} // namespace
