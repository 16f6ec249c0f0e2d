// The main window's Utilities and Tools entries open the maintenance windows.
#include "MaintenanceFixture.h"
#include "QtPrint.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

TEST_F(MaintenanceTest, MenuEntriesOpenTheirWindowsAndTheSqlUtilityStaysHidden)
{
    const std::pair<QAction*, const char*> entries[] = {
        {main->mmGenReplProc, "TfmGenReplProc"}, {main->mmShowLog, "TfmShowLog"},
        {main->mmPipes, "TfmPipes"},             {main->mmLongLogins, "TfmLongLogins"},
        {main->mmRepairTable, "TfmRepairTable"}, {main->mmDisRef, "TfmDisRef"},
        {main->mmDisTrigg, "TfmDisTrigg"},       {main->mmBeriFile, "TfmBeriFile"},
    };
    for (const auto& [entry, className] : entries) {
        // A disabled action ignores trigger(), so the last frame would belong to an earlier entry.
        ASSERT_TRUE(entry->isEnabled()) << className;
        entry->trigger();
        // The windows of earlier passes stay open. In creation order the last frame is the one
        // this entry has just opened.
        const QList<QMdiSubWindow*> frames = main->mdiArea->subWindowList(QMdiArea::CreationOrder);
        ASSERT_FALSE(frames.isEmpty()) << className;
        const QMdiSubWindow* frame = frames.last();
        // The class is compared by its name, so the test needs none of the windows' headers.
        EXPECT_STREQ(frame->widget()->metaObject()->className(), className);
        EXPECT_TRUE(frame->widget()->testAttribute(Qt::WA_DeleteOnClose)) << className;
    }
    // No entry was triggered for this one; it must be neither visible nor enabled.
    EXPECT_FALSE(main->mmSQLUtil->isVisible());
    EXPECT_FALSE(main->mmSQLUtil->isEnabled());
}
