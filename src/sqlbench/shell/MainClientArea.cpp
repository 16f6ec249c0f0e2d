#include "MainClientArea.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A database drum: the frame's picture.
void paintDrum(QPainter& painter, const QRectF& box)
{
    const qreal lid = box.height() / 5;
    QPainterPath body;
    body.moveTo(box.left(), box.top() + lid / 2);
    body.lineTo(box.left(), box.bottom() - lid / 2);
    body.arcTo(QRectF(box.left(), box.bottom() - lid, box.width(), lid), 180, 180);
    body.lineTo(box.right(), box.top() + lid / 2);
    body.arcTo(QRectF(box.left(), box.top(), box.width(), lid), 0, 180);
    QLinearGradient side(box.topLeft(), box.topRight());
    side.setColorAt(0, QColor(70, 110, 170));
    side.setColorAt(0.5, QColor(150, 185, 230));
    side.setColorAt(1, QColor(60, 95, 150));
    painter.setPen(QPen(QColor(30, 50, 90), 2));
    painter.setBrush(side);
    painter.drawPath(body);
    painter.setBrush(QColor(180, 205, 240));
    painter.drawEllipse(QRectF(box.left(), box.top(), box.width(), lid));
    painter.setBrush(Qt::NoBrush);
    for (int band = 1; band <= 2; ++band) {
        const qreal y = box.top() + band * (box.height() - lid) / 3;
        painter.drawArc(QRectF(box.left(), y, box.width(), lid), 180 * 16, 180 * 16);
    }
}

} // namespace

MainClientArea::MainClientArea(QWidget* parent) : QMdiArea(parent)
{
    setBackground(Qt::NoBrush);
}

void MainClientArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = viewport()->rect();
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, QColor(34, 58, 94));
    sky.setColorAt(1, QColor(12, 24, 44));
    painter.fillRect(area, sky);

    const qreal size = std::min(area.width(), area.height()) * 0.35;
    const QRectF drum(area.center().x() - size * 0.4, area.center().y() - size * 0.75, size * 0.8, size);
    paintDrum(painter, drum);

    QFont font = painter.font();
    font.setPointSizeF(std::max(10.0, size / 8));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(210, 225, 245));
    const QRectF caption(area.left(), drum.bottom() + size * 0.08, area.width(), size * 0.3);
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("ZORV SQL"));
    painter.end();
    QMdiArea::paintEvent(event);
}
