#pragma once

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QStringList>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace testing_support {

// The titles and the texts of the grid's first rows that their columns are too narrow to
// show whole. A grid that marks a cut text with "..." needs the room its delegate asks
// for; one that cuts at the cell's edge (the data grids) needs the text's width and the 6
// pixels of the suite's column fitting. Empty when the grid shows what it holds whole.
inline QStringList cutTexts(const QTableView& grid, int rows = 100)
{
    QStringList cut;
    const QAbstractItemModel* model = grid.model();
    const QHeaderView& titles = *grid.horizontalHeader();
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.font = grid.font();
    option.fontMetrics = QFontMetrics(grid.font());
    const auto needs = [&](const QModelIndex& index) {
        if (grid.textElideMode() == Qt::ElideNone)
            return QFontMetrics(grid.font()).horizontalAdvance(index.data().toString()) + 6;
        return grid.itemDelegate()->sizeHint(option, index).width() + (grid.showGrid() ? 1 : 0);
    };
    for (int column = 0; model && column < model->columnCount(); ++column) {
        if (titles.isSectionHidden(column)) continue;
        const int room = titles.sectionSize(column);
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        if (QFontMetrics(titles.font()).horizontalAdvance(title) + 6 > room) cut << title;
        for (int row = 0; row < std::min(rows, model->rowCount()); ++row)
            if (needs(model->index(row, column)) > room) cut << model->index(row, column).data().toString();
    }
    return cut;
}

// Whether a box is wide enough to show its text whole.
inline bool showsWhole(const QLineEdit& box)
{
    QStyleOptionFrame frame;
    frame.initFrom(&box);
    frame.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &box);
    const QMargins margins = box.textMargins();
    const QSize text(box.fontMetrics().horizontalAdvance(box.text()) + margins.left() + margins.right() + 4,
                     box.fontMetrics().height());
    return box.style()->sizeFromContents(QStyle::CT_LineEdit, &frame, text, &box).width() <= box.width();
}

} // namespace testing_support
