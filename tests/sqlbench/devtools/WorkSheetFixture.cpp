/*
 * Drives worksheets the way a user does, through the main window's menu action, the editor and the
 * Execute button. SetUp has to finish first, since it sets the user and server version and shows
 * the window that openWorkSheet works on. run then combines start and waitIdle, while scalar
 * queries through column instead of a sheet.
 */
#include "WorkSheetFixture.h"

#include "CodeEditor.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

void WorkSheetTest::SetUp()
{
    DevToolsTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it must be
    // checked before main is used.
    if (IsSkipped() || HasFatalFailure()) return;
    main->connUser = QStringLiteral("ADMIN");
    main->ORACLEVersion = main->getOracleVersion(*main->osOracle, main->ORACLEVersionDod);
    main->show();
    QApplication::setActiveWindow(main.get());
    QCoreApplication::processEvents();
}

void WorkSheetTest::TearDown()
{
    // TearDown also runs after a SetUp that stopped early, when main may be null.
    if (main) {
        for (QMdiSubWindow* child : main->mdiArea->subWindowList())
            child->close();
        QCoreApplication::processEvents();
    }
    DevToolsTest::TearDown();
}

TfmWorkSheet* WorkSheetTest::openWorkSheet()
{
    main->mmNormal->trigger();
    // The list is in creation order by default, so the last window is the new one.
    QMdiSubWindow* child = main->mdiArea->subWindowList().last();
    main->mdiArea->setActiveSubWindow(child);
    QCoreApplication::processEvents();
    return qobject_cast<TfmWorkSheet*>(child->widget());
}

void WorkSheetTest::start(TfmWorkSheet& sheet, const QString& text)
{
    sheet.meWork->setPlainText(text);
    sheet.spExe->click();
}

bool WorkSheetTest::waitIdle(TfmWorkSheet& sheet, int timeoutMs)
{
    return QTest::qWaitFor([&] { return !sheet.Running(); }, timeoutMs);
}

void WorkSheetTest::run(TfmWorkSheet& sheet, const QString& text)
{
    start(sheet, text);
    // A timeout ends only this method; the calling test goes on unless it checks for the fatal
    // failure.
    ASSERT_TRUE(waitIdle(sheet)) << text.toStdString();
}

QString WorkSheetTest::scalar(const QString& user, const QString& sql)
{
    try {
        const QStringList values = column(user, sql);
        return values.isEmpty() ? QStringLiteral("<no rows>") : values.first();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

QStringList WorkSheetTest::lines(const QPlainTextEdit* memo)
{
    return memo->toPlainText().split(u'\n');
}
