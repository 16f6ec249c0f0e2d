#include "IGridUtils.h"

#include "CThemedDBGrid.h"
#include "DatasetModel.h"
#include "EOracleError.h"
#include "TOracleDataSet.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>

namespace {

constexpr int fitRecords = 100;
const QString nullText = QStringLiteral("null");

QString errorClassName(const std::exception& error)
{
    if (dynamic_cast<const EOracleError*>(&error)) return QStringLiteral("EOracleError");
    if (dynamic_cast<const EDatabaseError*>(&error)) return QStringLiteral("EDatabaseError");
    return QStringLiteral("Exception");
}

// Shows the hourglass for as long as it lives.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

int FontTextWidth(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

void AdjustGridColumns(TThemedDBGrid* grid, int firstWidth, int maxPercent)
{
    TOracleDataSet* dataSet = grid ? grid->DataSet() : nullptr;
    if (!dataSet || !dataSet->Active()) return;
    WaitCursor wait;
    try {
        std::vector<int> widths;
        const QFont titleFont = grid->horizontalHeader()->font();
        for (int i = 0; i < dataSet->FieldCount(); ++i)
            widths.push_back(firstWidth > 0 ? FontTextWidth(titleFont, dataSet->Fields(i).FieldName()) + 6
                                            : firstWidth);

        // Records are read in place, so the grid neither moves nor repaints.
        if (dataSet->RecordCount() < fitRecords) dataSet->FetchMore(fitRecords - dataSet->RecordCount());
        const int records = std::min(fitRecords, dataSet->RecordCount());
        for (int row = 0; row < records; ++row) {
            for (int i = 0; i < dataSet->FieldCount(); ++i) {
                const bool isNull = dataSet->ValueAt(row, i).isNull();
                const QString text = isNull ? nullText : grid->Model()->DisplayText(row, i);
                widths[i] = std::max(widths[i], FontTextWidth(grid->font(), text) + 6);
            }
        }

        std::vector<std::pair<int, int>> columns;
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            if (maxPercent > 0) widths[i] = std::min(widths[i], grid->width() * maxPercent / 100);
            const int column = grid->Model()->ColumnOfField(i);
            if (column >= 0) columns.emplace_back(column, widths[i]);
        }
        grid->SetColumnWidths(columns);
    } catch (const std::exception& error) {
        const QString message = QString::fromStdString(error.what());
        if (!message.contains(
                QStringLiteral("Multiple-step operation generated errors. Check each status value")))
            TThemedDBGrid::ReportError(grid, QStringLiteral("NAPAKA AdjustGridColumns: ") +
                                                 errorClassName(error) + QStringLiteral(": ") + message);
    }
}

void DrawNullCell(QPainter& painter, TThemedDBGrid* grid, const QRect& rect, const QModelIndex& index,
                  const TColumn& column)
{
    if (!grid || !grid->DataSet() || column.FieldIndex < 0) return;
    if (!index.data(DatasetModel::NullRole).toBool()) return;
    const QFontMetrics metrics(painter.font());
    const int textWidth = metrics.horizontalAdvance(nullText);
    const int right = rect.left() + rect.width(); // exclusive, as the cell's own edge
    int left = rect.left() + 2;
    if (column.Alignment & Qt::AlignRight)
        left = right - 3 - textWidth;
    else if (column.Alignment & Qt::AlignHCenter)
        left = (rect.left() + right - textWidth) / 2;
    const int top = (rect.top() + rect.top() + rect.height() - metrics.height()) / 2;
    painter.save();
    painter.setClipRect(rect);
    painter.setPen(QColor(192, 192, 192));
    painter.drawText(QPoint(left, top + metrics.ascent()), nullText);
    painter.restore();
}
