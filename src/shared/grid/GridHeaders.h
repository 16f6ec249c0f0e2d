#pragma once

#include <QHeaderView>

class TThemedDBGrid;

// The title row: header items drawn in the state the grid computes (normal, hot,
// pressed), captions placed as the columns align them.
class TitleHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit TitleHeader(TThemedDBGrid* grid);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TThemedDBGrid* grid_;
};

// The indicator column: the current-row arrow or the edit/insert image, and the dot
// of selected rows.
class IndicatorHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit IndicatorHeader(TThemedDBGrid* grid);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TThemedDBGrid* grid_;
};
