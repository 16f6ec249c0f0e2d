#include "ColumnFitting.h"

#include "CThemedDBGrid.h"
#include "DatasetModel.h"
#include "IGridUtils.h"
#include "TOracleDataSet.h"

#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <limits>

namespace {

// As the suite's column fitting, the first 100 rows are measured.
constexpr int kFitRecords = 100;

// The width a cell needs to show its text whole, as the grid draws it, grid line included.
int cellWidth(const QTableView& grid, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.font = grid.font();
    option.fontMetrics = QFontMetrics(grid.font());
    return grid.itemDelegate()->sizeHint(option, index).width() + (grid.showGrid() ? 1 : 0);
}

// As the fitting does, a long text is shown as far as a third of the grid, once the grid
// has its size.
int widestColumn(const QTableView& grid)
{
    return grid.isVisible() ? grid.viewport()->width() / 3 : std::numeric_limits<int>::max();
}

// Fits the grid once its dataset is open and the grid is shown.
class ColumnFitter : public QObject
{
public:
    explicit ColumnFitter(TThemedDBGrid& grid) : QObject(&grid), grid_(grid)
    {
        // The model starts again whenever the grid's dataset opens, closes or is another one.
        connect(grid.Model(), &QAbstractItemModel::modelReset, this, [this] {
            TOracleDataSet* dataSet = grid_.DataSet();
            // Data changed in place keeps the widths; a dataset that opens again is fitted again.
            if (!dataSet || !dataSet->Active() || dataSet != fittedOn_) due_ = true;
            if (due_ && dataSet && dataSet->Active()) fitLater();
        });
        grid.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &grid_ && event->type() == QEvent::Show && due_) fitLater();
        return QObject::eventFilter(watched, event);
    }

private:
    void fitLater()
    {
        // After the layout has given the grid its size and the grid its columns.
        QMetaObject::invokeMethod(
            this, [this] { fit(); }, Qt::QueuedConnection);
    }

    void fit()
    {
        TOracleDataSet* dataSet = grid_.DataSet();
        if (!due_ || !grid_.isVisible() || !dataSet || !dataSet->Active()) return;
        due_ = false;
        fittedOn_ = dataSet;
        AdjustGridColumns(&grid_, 100, 0);
        if (grid_.horizontalHeader()->length() > grid_.viewport()->width())
            AdjustGridColumns(&grid_, 100, 33);
    }

    TThemedDBGrid& grid_;
    QPointer<TOracleDataSet> fittedOn_;
    bool due_ = true;
};

// Widens a grid's columns as the window writes its titles and texts.
class ColumnWidener : public QObject
{
public:
    explicit ColumnWidener(QTableView& grid) : QObject(&grid), grid_(grid)
    {
        const QAbstractItemModel* model = grid.model();
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to) {
                    for (int column = from.column(); column <= to.column(); ++column)
                        for (int row = from.row(); row <= std::min(to.row(), kFitRecords - 1); ++row)
                            widen(column, cellWidth(grid_, grid_.model()->index(row, column)));
                });
        connect(model, &QAbstractItemModel::headerDataChanged, this,
                [this](Qt::Orientation orientation, int first, int last) {
                    if (orientation != Qt::Horizontal) return;
                    for (int column = first; column <= last; ++column)
                        widen(column, grid_.horizontalHeader()->sectionSizeHint(column));
                });
    }

private:
    void widen(int column, int width)
    {
        QHeaderView& titles = *grid_.horizontalHeader();
        width = std::min(width, widestColumn(grid_));
        if (width > titles.sectionSize(column)) titles.resizeSection(column, width);
    }

    QTableView& grid_;
};

} // namespace

void FitColumnsWhenOpened(TThemedDBGrid* grid)
{
    if (grid) new ColumnFitter(*grid);
}

void WidenColumnsToTexts(QTableView* grid)
{
    const QAbstractItemModel* model = grid ? grid->model() : nullptr;
    if (!model) return;
    QHeaderView& titles = *grid->horizontalHeader();
    const int rows = std::min(model->rowCount(), kFitRecords);
    const int widest = widestColumn(*grid);
    for (int column = 0; column < model->columnCount(); ++column) {
        int width = titles.sectionSizeHint(column);
        for (int row = 0; row < rows; ++row)
            width = std::max(width, cellWidth(*grid, model->index(row, column)));
        width = std::min(width, widest);
        if (width > titles.sectionSize(column)) titles.resizeSection(column, width);
    }
}

void WidenColumnsWhenFilled(QTableView* grid)
{
    if (grid && grid->model()) new ColumnWidener(*grid);
}
