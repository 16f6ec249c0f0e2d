#pragma once

#include <QFont>
#include <QModelIndex>
#include <QRect>
#include <QString>

class QPainter;
class TThemedDBGrid;
struct TColumn;

// Pixel width of the text in the font.
int FontTextWidth(const QFont& font, const QString& text);

// Fits the grid's column widths: each field starts at its name's width in the title
// font + 6 (firstWidth > 0) or at firstWidth, and widens to the widest display text
// of the first 100 records + 6 ("null" for NULL); with maxPercent > 0 no column gets
// wider than that share of the grid. The current record keeps its place.
void AdjustGridColumns(TThemedDBGrid* grid, int firstWidth, int maxPercent);

// For the grid's column-cell drawing, after the default drawing: writes "null" in
// silver into a cell whose field is NULL, placed as the column aligns.
void DrawNullCell(QPainter& painter, TThemedDBGrid* grid, const QRect& rect, const QModelIndex& index,
                  const TColumn& column);
