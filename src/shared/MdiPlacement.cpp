#include "MdiPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The size that shows the window's content: the size its layout was given (or asks for),
// never below what its controls need, within the room there is.
QSize contentSize(const QWidget& window, const QSize& room)
{
    QSize size = window.testAttribute(Qt::WA_Resized) ? window.size() : window.sizeHint();
    size = size.expandedTo(window.sizeHint()).expandedTo(window.minimumSizeHint());
    return size.boundedTo(room);
}

} // namespace

QMdiSubWindow* openMdiChild(QMdiArea& area, QWidget* window, MdiPlacement placement)
{
    // Without this the area makes every newly active child maximised when the one before
    // was, and restores that one to a size nobody gave it.
    area.setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    auto* child = new QMdiSubWindow;
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setWidget(window);
    // The frame's title bar and borders around the window.
    const QSize frame = window->sizeHint().isValid() ? child->sizeHint() - window->sizeHint() : QSize();
    // An area not shown yet has no size of its own to keep within.
    const QSize room =
        area.isVisible() ? area.viewport()->size() - frame : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    child->resize(contentSize(*window, room) + frame);
    area.addSubWindow(child);
    switch (placement) {
    case MdiPlacement::Maximized:
        child->showMaximized();
        break;
    case MdiPlacement::Centred:
        child->show();
        child->move(area.viewport()->rect().center() - child->rect().center());
        break;
    case MdiPlacement::Cascaded:
        child->show();
        break;
    }
    area.setActiveSubWindow(child);
    return child;
}

void resizeWindow(QWidget& window, const QSize& size)
{
    auto* child = qobject_cast<QMdiSubWindow*>(window.parentWidget());
    if (!child) {
        window.resize(size);
        return;
    }
    if (child->isMaximized() || child->isMinimized()) return;
    const QSize frame = child->size() - window.size();
    QSize wanted = size + frame;
    if (QMdiArea* area = child->mdiArea(); area && area->isVisible())
        wanted = wanted.boundedTo(area->viewport()->size());
    child->resize(wanted);
}
