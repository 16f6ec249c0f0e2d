#include "ToolGlyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The colours of one glyph; a disabled button draws every part in greys.
struct Colours
{
    QColor ink;
    QColor paper;
    QColor accent;
};

Colours coloursFor(QIcon::Mode mode, const QColor& accent)
{
    if (mode == QIcon::Disabled) return {QColor(150, 150, 150), QColor(235, 235, 235), QColor(190, 190, 190)};
    return {QColor(45, 45, 45), QColor(Qt::white), accent};
}

void page(QPainter& p, const Colours& c)
{
    QPainterPath sheet;
    sheet.moveTo(3, 1.5);
    sheet.lineTo(10, 1.5);
    sheet.lineTo(13, 4.5);
    sheet.lineTo(13, 14.5);
    sheet.lineTo(3, 14.5);
    sheet.closeSubpath();
    p.setBrush(c.paper);
    p.drawPath(sheet);
    p.drawPolyline(QPolygonF({{10, 1.5}, {10, 4.5}, {13, 4.5}}));
}

void table(QPainter& p, const Colours& c, const QRectF& area)
{
    p.setBrush(c.paper);
    p.drawRect(area);
    const qreal header = area.height() / 4;
    p.setBrush(c.accent);
    p.drawRect(QRectF(area.left(), area.top(), area.width(), header));
    for (const qreal x : {area.left() + area.width() / 3, area.left() + area.width() * 2 / 3})
        p.drawLine(QPointF(x, area.top() + header), QPointF(x, area.bottom()));
    const qreal row = (area.height() - header) / 3;
    for (int r = 1; r < 3; ++r)
        p.drawLine(QPointF(area.left(), area.top() + header + r * row),
                   QPointF(area.right(), area.top() + header + r * row));
}

void draw(QPainter& p, ToolGlyph glyph, QIcon::Mode mode)
{
    const auto colours = [mode](const QColor& accent) { return coloursFor(mode, accent); };
    switch (glyph) {
    case ToolGlyph::Connect: {
        const Colours c = colours(QColor(70, 130, 200));
        p.setBrush(c.accent);
        QPainterPath body;
        body.moveTo(3, 4);
        body.lineTo(3, 12);
        body.arcTo(QRectF(3, 10, 10, 4), 180, 180);
        body.lineTo(13, 4);
        p.drawPath(body);
        p.setBrush(c.paper);
        p.drawEllipse(QRectF(3, 2, 10, 4));
        break;
    }
    case ToolGlyph::WorkSheet:
        table(p, colours(QColor(120, 170, 220)), QRectF(1.5, 2.5, 13, 11));
        break;
    case ToolGlyph::MasterDetail: {
        const Colours c = colours(QColor(120, 170, 220));
        table(p, c, QRectF(1.5, 1.5, 13, 5.5));
        table(p, c, QRectF(1.5, 9, 13, 5.5));
        break;
    }
    case ToolGlyph::Script: {
        const Colours c = colours(QColor());
        page(p, c);
        for (const qreal y : {6.5, 9.0, 11.5})
            p.drawLine(QPointF(5, y), QPointF(11, y));
        break;
    }
    case ToolGlyph::Editor: {
        const Colours c = colours(QColor(230, 140, 40));
        page(p, c);
        p.save();
        p.setPen(QPen(c.accent, 2.2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(7, 12), QPointF(14.5, 4.5));
        p.setPen(QPen(c.ink, 1));
        p.drawLine(QPointF(5.5, 13.5), QPointF(7, 12));
        p.restore();
        break;
    }
    case ToolGlyph::Version: {
        const Colours c = colours(QColor(40, 150, 60));
        page(p, c);
        p.save();
        p.setPen(QPen(c.accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{5, 9}, {7.5, 11.5}, {11.5, 6}}));
        p.restore();
        break;
    }
    case ToolGlyph::Execute: {
        const Colours c = colours(QColor(40, 160, 60));
        p.setBrush(c.accent);
        p.drawPolygon(QPolygonF({{4, 2.5}, {13.5, 8}, {4, 13.5}}));
        break;
    }
    case ToolGlyph::Errors: {
        const Colours c = colours(QColor(245, 200, 40));
        p.setBrush(c.accent);
        p.drawPolygon(QPolygonF({{8, 1.5}, {15, 14}, {1, 14}}));
        p.save();
        p.setPen(QPen(c.ink, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 9.5));
        p.drawPoint(QPointF(8, 12));
        p.restore();
        break;
    }
    case ToolGlyph::Structures: {
        const Colours c = colours(QColor(120, 170, 220));
        p.drawPolyline(QPolygonF({{4.5, 5.5}, {4.5, 13}, {8, 13}}));
        p.drawLine(QPointF(4.5, 8.5), QPointF(8, 8.5));
        p.setBrush(c.accent);
        p.drawRect(QRectF(2, 1.5, 6, 4));
        p.setBrush(c.paper);
        p.drawRect(QRectF(8, 7, 6.5, 3));
        p.drawRect(QRectF(8, 11.5, 6.5, 3));
        break;
    }
    case ToolGlyph::PlsqlBlocks: {
        const Colours c = colours(QColor());
        p.save();
        p.setPen(QPen(c.ink, 1.4));
        p.setBrush(Qt::NoBrush);
        for (const int side : {-1, 1}) {
            QPainterPath brace;
            const auto x = [side](qreal offset) { return 8 + side * offset; };
            brace.moveTo(x(2), 2);
            brace.cubicTo(x(4), 2, x(4), 3, x(4), 5);
            brace.lineTo(x(4), 6.5);
            brace.cubicTo(x(4), 8, x(5), 8, x(5.5), 8);
            brace.cubicTo(x(5), 8, x(4), 8, x(4), 9.5);
            brace.lineTo(x(4), 11);
            brace.cubicTo(x(4), 13, x(4), 14, x(2), 14);
            p.drawPath(brace);
        }
        p.restore();
        break;
    }
    case ToolGlyph::Reduce: {
        const Colours c = colours(QColor());
        p.save();
        p.setPen(QPen(c.ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{4, 7}, {8, 3}, {12, 7}}));
        p.drawPolyline(QPolygonF({{4, 9}, {8, 13}, {12, 9}}));
        p.restore();
        break;
    }
    case ToolGlyph::Windows: {
        const Colours c = colours(QColor(70, 130, 200));
        for (const QRectF window : {QRectF(1.5, 1.5, 9, 8), QRectF(5.5, 6, 9, 8)}) {
            p.setBrush(c.paper);
            p.drawRect(window);
            p.setBrush(c.accent);
            p.drawRect(QRectF(window.left(), window.top(), window.width(), 2));
        }
        break;
    }
    case ToolGlyph::Setup: {
        const Colours c = colours(QColor(150, 150, 160));
        p.save();
        p.translate(8, 8);
        p.setBrush(c.accent);
        for (int tooth = 0; tooth < 8; ++tooth) {
            p.drawRect(QRectF(-1.2, -7, 2.4, 3));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 5, 5);
        p.setBrush(c.paper);
        p.drawEllipse(QPointF(0, 0), 1.8, 1.8);
        p.restore();
        break;
    }
    case ToolGlyph::Exit: {
        const Colours c = colours(QColor(200, 50, 40));
        p.setBrush(c.paper);
        p.drawRect(QRectF(2, 1.5, 7, 13));
        p.save();
        p.setPen(QPen(c.accent, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(6, 8), QPointF(14.5, 8));
        p.drawPolyline(QPolygonF({{11.5, 5}, {14.5, 8}, {11.5, 11}}));
        p.restore();
        break;
    }
    }
}

class GlyphEngine : public QIconEngine
{
public:
    explicit GlyphEngine(ToolGlyph glyph) : glyph_(glyph) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Drawn on a 16 x 16 grid scaled to the square in the middle of the rectangle.
        const int side = std::min(rect.width(), rect.height());
        painter->translate(rect.left() + (rect.width() - side) / 2.0,
                           rect.top() + (rect.height() - side) / 2.0);
        painter->scale(side / 16.0, side / 16.0);
        painter->setPen(QPen(coloursFor(mode, {}).ink, 1));
        draw(*painter, glyph_, mode);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap image(size);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return image;
    }

    QIconEngine* clone() const override { return new GlyphEngine(glyph_); }

private:
    ToolGlyph glyph_;
};

} // namespace

QIcon toolGlyph(ToolGlyph glyph)
{
    return QIcon(new GlyphEngine(glyph));
}
