// The main window's menu entries open the administration windows among its children, and
// each window's exit closes it with its frame.
#include "AdminWindowFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

TEST_F(AdminWindowTest, MenuEntriesOpenTheWindowsAndTheirExitFreesThem)
{
    // Comes before the loop, which asserts that each entry is enabled before triggering it.
    main->enableTools(true);
    const std::tuple<QAction*, const char*, const char*> entries[] = {
        {main->mmCompare, "fmCmpStru", "mmExit"},
        {main->mmZorvLog, "fmZorvLog", "btExit"},
        {main->mmSysCheck, "fmSysCheck", "btKonec"},
        {main->mmCheckTables, "fmValiStru", "btExit"},
    };
    for (const auto& [entry, name, exit] : entries) {
        ASSERT_TRUE(entry->isEnabled()) << name;
        entry->trigger();
        const QList<QMdiSubWindow*> open = main->mdiArea->subWindowList();
        // Exactly one window is expected because each pass ends with the area empty again.
        ASSERT_EQ(open.size(), 1) << name;
        // QPointer turns null when the window is destroyed, so it can be tested after the
        // deletion, where a plain pointer would dangle.
        QPointer<QWidget> window = open[0]->widget();
        ASSERT_TRUE(window) << name;
        EXPECT_EQ(window->objectName(), name);
        // The exit is a button in some windows and a menu action in others, so the name is tried
        // as a button first.
        if (auto* button = window->findChild<QAbstractButton*>(exit))
            button->click();
        else
            window->findChild<QAction*>(exit)->trigger();
        // Closing only queues the deletion; without delivering those events the window would still
        // exist at the next check.
        deleteClosedWindows();
        EXPECT_TRUE(window.isNull()) << name;
        EXPECT_TRUE(main->mdiArea->subWindowList().isEmpty()) << name;
    }
}
