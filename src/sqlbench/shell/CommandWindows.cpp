#include "CommandWindows.h"

#include "Dialogs.h"
#include "Main.h"
#include "MdiPlacement.h"
#include "ToolWindows.h"

#include <QDialog>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

namespace CommandWindows {

namespace {

// Waits for a window that is no dialog until it is hidden or gone.
void waitUntilClosed(QWidget& window)
{
    QPointer<QWidget> guard(&window);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    QEventLoop loop;
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

Outcome runModal(const QString& className, const QVariantMap& fields)
{
    const std::unique_ptr<QWidget> window(ToolWindows::create(className, fields));
    if (!window) return {};
    if (auto* dialog = qobject_cast<QDialog*>(window.get()))
        Dialogs::execModal(*dialog);
    else
        waitUntilClosed(*window);
    return {true, window->property("p_napaka").toBool()};
}

QWidget* startModeless(TfmMain& main, const QString& className, const QVariantMap& fields)
{
    QWidget* window = ToolWindows::create(className, fields);
    if (!window) return nullptr;
    openMdiChild(*main.mdiArea, window);
    main.unattendedWindows << window;
    return window;
}

QString notAvailable(const QString& command, const QString& className)
{
    return QStringLiteral("%1: the window %2 is not part of this program.").arg(command, className);
}

} // namespace CommandWindows
