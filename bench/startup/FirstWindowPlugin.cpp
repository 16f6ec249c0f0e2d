// A generic plugin that any Qt program loads when QT_QPA_GENERIC_PLUGINS names
// "firstwindow": it writes one line to the standard output when the program's first
// window is painted, and ends the program there.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QWindow>
#include <unistd.h>

namespace {

class FirstWindowWatch : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window that is exposed gets its content painted while this event is handled.
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                QMetaObject::invokeMethod(this, [] {
                    static const char line[] = "first window\n";
                    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line, sizeof line - 1);
                    ::_exit(0);
                });
            }
        }
        return false;
    }
};

} // namespace

class FirstWindowPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "firstwindow.json")

public:
    QObject* create(const QString&, const QString&) override
    {
        auto* watch = new FirstWindowWatch;
        QCoreApplication::instance()->installEventFilter(watch);
        return watch;
    }
};

#include "FirstWindowPlugin.moc"
