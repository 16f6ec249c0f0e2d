#include "AdminWindowFixture.h"

#include "AdminWindows.h"
#include "TestHome.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

void AdminWindowTest::SetUp()
{
    // Before the main window is made, so that its menus offer the windows.
    registerAdminWindows();
    MaintenanceTest::SetUp();
}

QString AdminWindowTest::homeFile(const QString& name) const
{
    return QDir(testing_support::testHome()).filePath(name);
}

void AdminWindowTest::deleteClosedWindows()
{
    // A window's frame goes after the window.
    for (int round = 0; round < 2; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList AdminWindowTest::ansiLines(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << path.toStdString();
    QStringList lines = win::decodeAnsi(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}
