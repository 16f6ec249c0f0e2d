#pragma once

#include "OraTypes.h"

#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

class DatasetModel;
class TOracleDataSet;
class TitleHeader;
class IndicatorHeader;

// Title tracking state of the grid.
struct TPaintInfo
{
    int MouseInCol = -1; // grid column whose title is under the mouse
    bool ColPressed = false;
    int ColPressedIdx = -1; // grid column of the pressed title
    bool ColSizing = false;
    bool ColMoving = false;
};

// One column of the grid: the field it shows, its width and title.
struct TColumn
{
    int FieldIndex = -1;
    QString FieldName;
    QString Title;
    Qt::Alignment Alignment = Qt::AlignLeft;
    int Width = 0;
};

// The records of a multi-select grid, by bookmark.
class TBookmarkList
{
public:
    int Count() const { return int(items_.size()); }
    TBookmark Items(int index) const { return items_.at(index); }
    bool Contains(TBookmark bookmark) const;
    void Toggle(TBookmark bookmark);
    void Add(TBookmark bookmark);
    void Remove(TBookmark bookmark);
    void Clear() { items_.clear(); }
    // Drops the bookmarks whose records are gone.
    void KeepOnly(const std::function<bool(TBookmark)>& exists) { std::erase_if(items_, std::not_fn(exists)); }

private:
    std::vector<TBookmark> items_;
};

// Where a grid comes from: one made for a window's layout behaves as the plain grid
// turned themed (no indicator images, titles never pressed); one created in code
// has the images and pressed titles.
enum class TGridOrigin
{
    Created,
    Converted,
};

// The data grid of every window: a table view over a dataset with themed titles that
// follow the mouse, an indicator column (current-row arrow, edit and insert marks,
// multi-select dots), mouse-wheel moves of the current record and multi-select.
class TThemedDBGrid : public QTableView
{
    Q_OBJECT

public:
    enum class TitleState
    {
        Normal,
        Hot,
        Pressed,
    };

    explicit TThemedDBGrid(QWidget* parent = nullptr, TGridOrigin origin = TGridOrigin::Created);
    ~TThemedDBGrid() override;

    TOracleDataSet* DataSet() const;
    void SetDataSet(TOracleDataSet* dataSet);
    DatasetModel* Model() const { return model_; }

    bool AllowTitleClick() const { return allowTitleClick_; }
    void SetAllowTitleClick(bool allow) { allowTitleClick_ = allow; }
    bool HasIndicatorImages() const { return !indicators_.empty(); }
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool on);
    TBookmarkList& SelectedRows() { return selected_; }
    // Whether a model row's record is among the selected rows; such rows are drawn selected.
    bool RowSelected(int row) const;
    bool ShowIndicator() const;
    void SetShowIndicator(bool on);

    int ColumnCount() const { return int(columns_.size()); }
    TColumn& Columns(int index) { return columns_.at(index); }
    // Whole rows the data area shows.
    int VisibleRowCount() const;

    const TPaintInfo& PaintInfo() const { return paintInfo_; }
    QPoint Cell() const { return cell_; } // (column, row) the mouse was last over; (-1, -1) none
    // How a column's title is drawn now.
    TitleState TitleStateOf(int column) const;
    // What the indicator shows for a model row: -1 nothing, 0 the arrow, 1 edit,
    // 2 insert, 3 selected.
    int IndicatorOf(int row) const;

    // A wheel turn the window handles itself (returns true) instead of the grid.
    std::function<bool(Qt::KeyboardModifiers)> OnMouseWheelDown;
    std::function<bool(Qt::KeyboardModifiers)> OnMouseWheelUp;
    // Runs after a data cell was drawn (DrawNullCell goes here).
    std::function<void(QPainter&, const QRect&, const QModelIndex&, const TColumn&, QStyle::State)>
        OnDrawColumnCell;

    // Errors of the grid's writes and fits are shown through this; the program
    // installs its message dialog, the default is a plain message box.
    using ErrorReporter = std::function<void(QWidget*, const QString&)>;
    static void SetErrorReporter(ErrorReporter reporter);
    static void ReportError(QWidget* parent, const QString& message);
    // Questions of the grid (whether to delete a record) go through this, true for
    // yes; the default is a plain Yes/No box.
    using Confirmer = std::function<bool(QWidget*, const QString&)>;
    static void SetConfirmer(Confirmer confirmer);
    static bool Confirm(QWidget* parent, const QString& question);

    // Applies column widths in one go (the columns' objects follow).
    void SetColumnWidths(const std::vector<std::pair<int, int>>& widths);

    // For the title header.
    void TitleMousePress(const QPoint& pos, Qt::MouseButton button);
    void TitleMouseMove(const QPoint& pos, Qt::MouseButtons buttons);
    void TitleMouseRelease();
    void TitleMouseLeave();
    const QPixmap* IndicatorImage(int index) const;

signals:
    void TitleClick(int column);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool wheelDown(Qt::KeyboardModifiers modifiers);
    bool wheelUp(Qt::KeyboardModifiers modifiers);
    bool takeWheelFocus();
    bool postPendingEdit();
    void fitRowHeight();
    bool dataKey(TOracleDataSet& dataSet, const QKeyEvent& event);
    void closeOpenEditor();
    void rebuildColumns();
    // Titles of the columns whose fields got new display labels.
    void retitleColumns(int first, int last);
    void syncCurrentFromDataSet();
    void dropSelectionOfGoneRecords();
    void columnWidthsChanged();
    void repaintTitle(int column);

    DatasetModel* model_;
    TitleHeader* titles_;
    IndicatorHeader* indicator_;
    std::vector<QPixmap> indicators_;
    TPaintInfo paintInfo_;
    QPoint cell_{-1, -1};
    std::optional<QPoint> titleHeldAt_; // where the left button went down on a title
    bool allowTitleClick_;
    bool multiSelect_ = false;
    TBookmarkList selected_;
    std::vector<TColumn> columns_;
    bool syncing_ = false;    // the view's current cell is being set from the dataset's
    bool rowsMoving_ = false; // the dataset adds or drops rows; it sets its current record itself
    bool widthSyncQueued_ = false;
    bool layoutLock_ = false;
    int savedScroll_ = 0;
};

// The grid a window's layout declares: the converted variant.
TThemedDBGrid* NewDBGrid(QWidget* parent);
