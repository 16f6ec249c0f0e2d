#include "ActivationWatch.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QWidget>

ActivationWatch::ActivationWatch(QWidget& window, std::function<void()> onActivate)
    : QObject(&window), window_(window), onActivate_(std::move(onActivate))
{
    window.installEventFilter(this);
}

bool ActivationWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_) return false;
    auto* frame = qobject_cast<QMdiSubWindow*>(window_.parentWidget());
    if (event->type() == QEvent::Show && !watchingFrame_) {
        watchingFrame_ = true;
        if (frame) connect(frame, &QMdiSubWindow::aboutToActivate, this, &ActivationWatch::activate, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &ActivationWatch::activate, Qt::QueuedConnection);
    } else if (event->type() == QEvent::ActivationChange && !frame && window_.isActiveWindow()) {
        QMetaObject::invokeMethod(this, &ActivationWatch::activate, Qt::QueuedConnection);
    }
    return false;
}

void ActivationWatch::activate()
{
    if (running_) return;
    running_ = true;
    onActivate_();
    running_ = false;
}
