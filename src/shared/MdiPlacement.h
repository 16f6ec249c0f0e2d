#pragma once

class QMdiArea;
class QMdiSubWindow;
class QSize;
class QWidget;

// Where a frame puts a new child window.
enum class MdiPlacement
{
    Cascaded,
    Maximized,
    Centred,
};

// The one rule by which the frames' children open. A maximised child fills the area and
// stays maximised while other children open and close. Any other opens at the size its
// layout was given, grown to what its content needs and kept within the area; a restored
// maximised child comes back at that size too. The child's frame frees itself when it
// closes (a window that only hides clears the frame's Qt::WA_DeleteOnClose).
QMdiSubWindow* openMdiChild(QMdiArea& area, QWidget* window, MdiPlacement placement = MdiPlacement::Cascaded);

// A window that changes its own size (a list that appears) keeps to the rule: a child of a
// frame's area has its frame take the new size, within the area; a maximised one stays as
// it is; any other window is resized itself.
void resizeWindow(QWidget& window, const QSize& size);
