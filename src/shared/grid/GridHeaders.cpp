#include "GridHeaders.h"

#include "CThemedDBGrid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {
constexpr int indicatorWidth = 12;

// The right-pointing arrow of the current row: white, then black one pixel left.
void drawArrow(QPainter& painter, const QRect& rect)
{
    const auto arrow = [&](int left, int top, const QColor& color) {
        painter.setPen(color);
        for (int i = 0; i < 5; ++i)
            painter.drawLine(left + i, top + i, left + i, top + 8 - i);
    };
    painter.save();
    arrow(rect.left() + 4, rect.top() + (rect.height() - 9) / 2, Qt::white);
    arrow(rect.left() + 3, rect.top() + (rect.height() - 9) / 2, Qt::black);
    painter.restore();
}
} // namespace

TitleHeader::TitleHeader(TThemedDBGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid)
{
    setSectionsClickable(true);
    // A title dragged along the row moves its column; the dataset keeps its fields' order.
    setSectionsMovable(true);
    setMouseTracking(true);
    setHighlightSections(false);
}

void TitleHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.state |= QStyle::State_Enabled;
    const TThemedDBGrid::TitleState state = grid_->TitleStateOf(logicalIndex);
    if (state == TThemedDBGrid::TitleState::Hot) option.state |= QStyle::State_MouseOver;
    if (state == TThemedDBGrid::TitleState::Pressed) option.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

    if (logicalIndex >= grid_->ColumnCount()) return;
    const TColumn& column = grid_->Columns(logicalIndex);
    QRect text = rect;
    if (state == TThemedDBGrid::TitleState::Pressed) text.adjust(1, -1, -1, 1);
    painter->save();
    painter->setFont(font());
    painter->setPen(palette().color(QPalette::ButtonText));
    if (column.Alignment & Qt::AlignRight)
        painter->drawText(text.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, column.Title);
    else if (column.Alignment & Qt::AlignHCenter)
        painter->drawText(text, Qt::AlignHCenter | Qt::AlignVCenter, column.Title);
    else
        painter->drawText(text.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, column.Title);
    painter->restore();
}

void TitleHeader::mousePressEvent(QMouseEvent* event)
{
    grid_->TitleMousePress(event->position().toPoint(), event->button());
    QHeaderView::mousePressEvent(event);
}

void TitleHeader::mouseMoveEvent(QMouseEvent* event)
{
    grid_->TitleMouseMove(event->position().toPoint(), event->buttons());
    QHeaderView::mouseMoveEvent(event);
}

void TitleHeader::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    grid_->TitleMouseRelease();
}

void TitleHeader::leaveEvent(QEvent* event)
{
    grid_->TitleMouseLeave();
    QHeaderView::leaveEvent(event);
}

IndicatorHeader::IndicatorHeader(TThemedDBGrid* grid) : QHeaderView(Qt::Vertical, grid), grid_(grid)
{
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
}

QSize IndicatorHeader::sizeHint() const
{
    return {indicatorWidth, QHeaderView::sizeHint().height()};
}

void IndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.state |= QStyle::State_Enabled;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

    const int image = grid_->IndicatorOf(logicalIndex);
    if (image == 0) {
        drawArrow(*painter, rect);
        return;
    }
    const QPixmap* pixmap = image > 0 ? grid_->IndicatorImage(image) : nullptr;
    if (!pixmap) return;
    const int shift = (image == 1 || image == 2) ? 1 : 0;
    const QPoint at(rect.left() + (rect.width() - pixmap->width()) / 2 + shift,
                    rect.top() + (rect.height() - pixmap->height()) / 2);
    painter->drawPixmap(at, *pixmap);
}
