#include "IFileInfo.h"
#include "QtPrint.h"
#include "fmMonitor.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <gtest/gtest.h>

namespace {

TEST(Monitor, IsAnMdiFrameTitledWithItsVersion)
{
    TfmMonitor monitor({});
    EXPECT_EQ(fmMonitor, &monitor);
    EXPECT_NE(qobject_cast<QMdiArea*>(monitor.centralWidget()), nullptr);
    const QString expected =
        "SQL MONITOR/ADMINISTRATOR" + versionTitle(QCoreApplication::applicationFilePath());
    EXPECT_EQ(monitor.currFormCaption, expected);
    EXPECT_EQ(monitor.windowTitle(), expected);
}

TEST(Monitor, BackupIsAskedOnlyByTheFirstArgument)
{
    struct Case
    {
        QStringList arguments;
        bool backup;
    };
    const Case cases[] = {
        {{}, false},          {{"-B"}, true},      {{"-b"}, true},
        {{"x", "-B"}, false}, {{"-B", "x"}, true}, {{"-BB"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfmMonitor(c.arguments).lBackupForce, c.backup) << c.arguments.join(' ').toStdString();
}

} // namespace
