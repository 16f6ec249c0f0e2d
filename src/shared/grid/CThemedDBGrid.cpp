/*
 * Shows a dataset's records in a table view and keeps the view's current cell and the dataset's
 * current record in step. A cell move reaches the dataset through currentChanged, a dataset move
 * reaches the view through syncCurrentFromDataSet, and syncing_ and rowsMoving_ stop one from
 * echoing the other. Keys and wheel turns act on the dataset first, after an open cell editor has
 * been committed where the move needs it, and exceptions they raise end in ReportError. Title
 * mouse calls only change paintInfo_ and cell_, from which TitleStateOf works out the look. Widths
 * live in both the header and columns_, with layoutLock_ held while one is copied to the other.
 */
#include "CThemedDBGrid.h"

#include "DatasetModel.h"
#include "GridHeaders.h"
#include "IndicatorImages.h"
#include "TOracleDataSet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <mutex>

namespace {

// Guards both hooks below, which are shared by all grids of the program.
std::mutex hookMutex;
TThemedDBGrid::ErrorReporter reporter;
TThemedDBGrid::Confirmer confirmer;

// The copy is called after the lock is released. A hook may therefore keep a dialog open or
// install another hook without blocking on this mutex, which is not recursive.
template <typename Hook> Hook lockedCopy(const Hook& hook)
{
    std::lock_guard lock(hookMutex);
    return hook;
}

// Default drawing of a cell, then the grid's column-cell hook.
class CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(TThemedDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& shown, const QModelIndex& index) const override
    {
        QStyleOptionViewItem option = shown;
        // The view itself selects nothing (NoSelection), so the selected look has to be added here
        // from the grid's own list.
        if (grid_->RowSelected(index.row())) option.state |= QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, option, index);
        // Columns() throws for an index out of range, so a model column that columns_ does not
        // hold yet is drawn without the hook. Save and restore keep the hook's pen, font or clip
        // from reaching the next cell.
        if (grid_->OnDrawColumnCell && index.column() < grid_->ColumnCount()) {
            painter->save();
            grid_->OnDrawColumnCell(*painter, option.rect, index, grid_->Columns(index.column()),
                                    option.state);
            painter->restore();
        }
    }

private:
    TThemedDBGrid* grid_;
};

} // namespace

// ---------------------------------------------------------------- TBookmarkList

bool TBookmarkList::Contains(TBookmark bookmark) const
{
    return std::find(items_.begin(), items_.end(), bookmark) != items_.end();
}

void TBookmarkList::Add(TBookmark bookmark)
{
    // Bookmark 0 is never stored and duplicates are refused, so Count() is the number of distinct
    // records.
    if (bookmark != 0 && !Contains(bookmark)) items_.push_back(bookmark);
}

void TBookmarkList::Remove(TBookmark bookmark)
{
    std::erase(items_, bookmark);
}

void TBookmarkList::Toggle(TBookmark bookmark)
{
    if (Contains(bookmark))
        Remove(bookmark);
    else
        Add(bookmark);
}

// ---------------------------------------------------------------- the grid

TThemedDBGrid::TThemedDBGrid(QWidget* parent, TGridOrigin origin)
    : QTableView(parent), model_(new DatasetModel(nullptr, this)), titles_(new TitleHeader(this)),
      indicator_(new IndicatorHeader(this)), allowTitleClick_(origin == TGridOrigin::Created)
{
    // A converted grid leaves indicators_ empty, and IndicatorImage then returns null for every
    // index.
    if (origin == TGridOrigin::Created) indicators_ = makeIndicatorImages();
    // The view moves its current cell off a row that goes; the dataset, which drops
    // or adds the row, decides which record is current and says so after. Connected
    // before the view's own selection model, so that the flag is up when it moves.
    for (const auto about :
         {&QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsAboutToBeRemoved})
        connect(model_, about, this, [this] { rowsMoving_ = true; });
    // The flag is up only between the two signals of a change; during that time currentChanged
    // does not pass the view's cell moves on to the dataset.
    for (const auto done : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model_, done, this, [this] { rowsMoving_ = false; });
    setHorizontalHeader(titles_);
    // A title press is a title click for the window, not a jump to the column's top
    // cell, which would move the dataset to its first record.
    disconnect(titles_, SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    // Entering a section with the button held would extend a column selection. setHorizontalHeader
    // sets up the view's links to the header, so the cutting has to follow it.
    disconnect(titles_, SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
    setVerticalHeader(indicator_);
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setModel(model_);
    setMouseTracking(true);
    // A data grid shows one line per record and cuts a long value at the cell's edge.
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    fitRowHeight();
    // The signal goes out for both kinds of grid; only one that allows title clicks has a pressed
    // look to take back.
    connect(titles_, &QHeaderView::sectionClicked, this, [this](int section) {
        emit TitleClick(section);
        if (allowTitleClick_) {
            paintInfo_.ColPressed = false;
            paintInfo_.ColPressedIdx = -1;
            repaintTitle(cell_.x());
        }
    });
    // Ends the state begun in TitleMouseMove, which ignores the mouse while ColMoving is set.
    connect(titles_, &QHeaderView::sectionMoved, this, [this] {
        paintInfo_.ColMoving = false;
        titles_->viewport()->update();
        viewport()->update();
    });
    // A drag or a batch of resizes sends many signals. The zero timer folds them into one
    // columnWidthsChanged call once control is back in the event loop, and resizes made under
    // layoutLock_ queue nothing.
    connect(titles_, &QHeaderView::sectionResized, this, [this] {
        if (widthSyncQueued_ || layoutLock_) return;
        widthSyncQueued_ = true;
        QTimer::singleShot(0, this, [this] { columnWidthsChanged(); });
    });
    // A reset loses the scroll position, so it is noted beforehand and put back by the modelReset
    // handler.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { savedScroll_ = verticalScrollBar()->value(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { dropSelectionOfGoneRecords(); });
    // The order matters: the columns must exist before the current cell is set, and setting that
    // cell may scroll the view, so the saved position is restored last.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        dropSelectionOfGoneRecords();
        rebuildColumns();
        syncCurrentFromDataSet();
        verticalScrollBar()->setValue(savedScroll_);
    });
    connect(model_, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                if (orientation == Qt::Horizontal) retitleColumns(first, last);
            });
    connect(model_, &DatasetModel::EditFailed, this,
            [this](const QString& message) { ReportError(this, message); });
}

TThemedDBGrid::~TThemedDBGrid() = default;

TThemedDBGrid* NewDBGrid(QWidget* parent)
{
    // The parent owns the grid; with a null parent the caller has to delete it.
    return new TThemedDBGrid(parent, TGridOrigin::Converted);
}

TOracleDataSet* TThemedDBGrid::DataSet() const
{
    return model_->DataSet();
}

void TThemedDBGrid::SetDataSet(TOracleDataSet* dataSet)
{
    // Cuts all connections from the old dataset to this grid, or its moves would still shift the
    // current cell. The selection goes too, since its bookmarks belong to the old dataset.
    if (DataSet()) disconnect(DataSet(), nullptr, this, nullptr);
    selected_.Clear();
    model_->SetDataSet(dataSet);
    if (dataSet) {
        connect(dataSet, &TOracleDataSet::CurrentChanged, this, [this] { syncCurrentFromDataSet(); });
        connect(dataSet, &TOracleDataSet::StateChanged, this, [this] { indicator_->viewport()->update(); });
    }
}

void TThemedDBGrid::SetMultiSelect(bool on)
{
    multiSelect_ = on;
    // Clearing here means that switching multi-select on again starts with nothing selected.
    if (!on) selected_.Clear();
    indicator_->viewport()->update();
}

bool TThemedDBGrid::RowSelected(int row) const
{
    const TOracleDataSet* dataSet = DataSet();
    // The row is turned into a bookmark at each call, so a selected record stays selected when
    // rows before it come or go.
    return multiSelect_ && dataSet && dataSet->Active() && selected_.Contains(dataSet->BookmarkAt(row));
}

// A reopened or shrunk dataset has new bookmarks: the old ones pick nothing.
void TThemedDBGrid::dropSelectionOfGoneRecords()
{
    const TOracleDataSet* dataSet = DataSet();
    // Without a dataset the test fails for each bookmark and the list ends up empty.
    selected_.KeepOnly([dataSet](TBookmark row) { return dataSet && dataSet->BookmarkValid(row); });
}

bool TThemedDBGrid::ShowIndicator() const
{
    return !indicator_->isHidden();
}

void TThemedDBGrid::SetShowIndicator(bool on)
{
    indicator_->setVisible(on);
}

int TThemedDBGrid::VisibleRowCount() const
{
    // Integer division leaves out a row that is partly shown: a height of 205 with rows of 20
    // gives 10. The inner minimum avoids a division by zero, the outer one keeps page steps of one
    // row less from going negative.
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / rowHeight);
}

const QPixmap* TThemedDBGrid::IndicatorImage(int index) const
{
    return index >= 0 && index < int(indicators_.size()) ? &indicators_[index] : nullptr;
}

int TThemedDBGrid::IndicatorOf(int row) const
{
    TOracleDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active() || dataSet->State() == dsQBE) return -1;
    // The current row's mark outranks the selection: a selected row that is also current gives 0,
    // 1 or 2, not 3.
    if (row == dataSet->CurrentIndex()) {
        if (dataSet->State() == dsEdit) return 1;
        if (dataSet->State() == dsInsert) return 2;
        return 0;
    }
    return RowSelected(row) ? 3 : -1;
}

TThemedDBGrid::TitleState TThemedDBGrid::TitleStateOf(int column) const
{
    // Pressed outranks hot. The permission is tested again because SetAllowTitleClick can change
    // it while a title is held.
    if (paintInfo_.ColPressed && paintInfo_.ColPressedIdx == column) {
        if (allowTitleClick_) return TitleState::Pressed;
        return paintInfo_.MouseInCol == column ? TitleState::Hot : TitleState::Normal;
    }
    return paintInfo_.MouseInCol == column ? TitleState::Hot : TitleState::Normal;
}

// ---------------------------------------------------------------- errors

void TThemedDBGrid::SetErrorReporter(ErrorReporter newReporter)
{
    std::lock_guard lock(hookMutex);
    reporter = std::move(newReporter);
}

void TThemedDBGrid::ReportError(QWidget* parent, const QString& message)
{
    // An unset hook is copied as an empty function, which tests false and leads to the plain box.
    if (const ErrorReporter show = lockedCopy(reporter))
        show(parent, message);
    else
        QMessageBox::critical(parent, QApplication::applicationName(), message);
}

void TThemedDBGrid::SetConfirmer(Confirmer newConfirmer)
{
    std::lock_guard lock(hookMutex);
    confirmer = std::move(newConfirmer);
}

bool TThemedDBGrid::Confirm(QWidget* parent, const QString& question)
{
    if (const Confirmer ask = lockedCopy(confirmer)) return ask(parent, question);
    // Only Yes counts as consent; closing the box any other way gives false.
    return QMessageBox::question(parent, QApplication::applicationName(), question) == QMessageBox::Yes;
}

// ---------------------------------------------------------------- columns

void TThemedDBGrid::rebuildColumns()
{
    TOracleDataSet* dataSet = DataSet();
    std::vector<TColumn> columns;
    // Without a dataset the loop does not run and the grid has no columns. A column's position
    // need not be its field's index, hence the mapping through FieldIndex.
    for (int i = 0; dataSet && i < model_->columnCount(); ++i) {
        const TField& field = dataSet->Fields(model_->FieldIndex(i));
        TColumn column;
        column.FieldIndex = field.Index();
        column.FieldName = field.FieldName();
        column.Title = field.DisplayLabel();
        column.Alignment = field.Alignment();
        column.Width = titles_->defaultSectionSize();
        // Widths are carried over by field name, not position: a field the user set to 120 keeps
        // 120 when it returns at another place, while a new field has the header's default.
        for (const TColumn& old : columns_)
            if (old.FieldName == column.FieldName && old.Width > 0) column.Width = old.Width;
        columns.push_back(column);
    }
    columns_ = std::move(columns);
    // The resizes below come from columns_ itself, so the lock keeps them from queueing a copy
    // back.
    layoutLock_ = true;
    for (int i = 0; i < int(columns_.size()); ++i)
        titles_->resizeSection(i, columns_[i].Width);
    layoutLock_ = false;
}

void TThemedDBGrid::retitleColumns(int first, int last)
{
    // The announced range is clamped to the columns held here, as columns_ is filled only on a
    // model reset.
    for (int i = std::max(first, 0); i <= last && i < ColumnCount(); ++i)
        columns_[i].Title = model_->headerData(i, Qt::Horizontal).toString();
    titles_->viewport()->update();
}

void TThemedDBGrid::SetColumnWidths(const std::vector<std::pair<int, int>>& widths)
{
    // Resizes the header only; columns_ follows in the queued columnWidthsChanged, so
    // Columns(i).Width still has the old value right after this call. Pairs with an unknown column
    // are skipped.
    for (const auto& [column, width] : widths)
        if (column >= 0 && column < ColumnCount()) titles_->resizeSection(column, width);
}

void TThemedDBGrid::columnWidthsChanged()
{
    // Lowered before the early return, or no later resize could queue another run.
    widthSyncQueued_ = false;
    if (layoutLock_ || columns_.empty()) return;
    layoutLock_ = true;
    // Counting stops at 2, as only none, one or several matters. One dragged column is copied
    // directly; with two or more the dataset's controls are disabled around the copying.
    int differing = 0;
    for (int i = 0; i < ColumnCount() && differing < 2; ++i)
        if (columns_[i].Width != titles_->sectionSize(i)) ++differing;
    if (differing > 0) {
        TOracleDataSet* dataSet = DataSet();
        const bool disable = differing > 1 && dataSet;
        if (disable) dataSet->DisableControls();
        for (int i = 0; i < ColumnCount(); ++i)
            columns_[i].Width = titles_->sectionSize(i);
        if (disable) dataSet->EnableControls();
    }
    layoutLock_ = false;
}

// ---------------------------------------------------------------- current record

void TThemedDBGrid::syncCurrentFromDataSet()
{
    TOracleDataSet* dataSet = DataSet();
    if (syncing_ || !dataSet) return;
    const int row = dataSet->CurrentIndex();
    // With no current record, or one the model does not show yet, the view's cell stays where it
    // is and only the indicator is redrawn.
    if (row < 0 || row >= model_->rowCount()) {
        indicator_->viewport()->update();
        return;
    }
    // setCurrentIndex calls currentChanged before it returns; the flag makes that call stop short
    // of moving the dataset again.
    syncing_ = true;
    // Keeps the user's column where possible: no current cell gives -1 and becomes 0, and column 7
    // in a grid of 5 columns becomes 4.
    const int column = std::max(0, currentIndex().column());
    setCurrentIndex(model_->index(row, std::min(column, std::max(0, model_->columnCount() - 1))));
    syncing_ = false;
    indicator_->viewport()->update();
}

void TThemedDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    TOracleDataSet* dataSet = DataSet();
    // A move within the same row ends here, since the dataset knows rows only.
    if (syncing_ || rowsMoving_ || !dataSet || !current.isValid() || current.row() == dataSet->CurrentIndex())
        return;
    // Moving the dataset can signal CurrentChanged, and the flag keeps that from setting the cell
    // halfway through.
    syncing_ = true;
    try {
        // By bookmark: leaving an empty new row drops it and moves the rows after it.
        dataSet->GotoBookmark(dataSet->BookmarkAt(current.row()));
    } catch (const std::exception& error) {
        ReportError(this, QString::fromStdString(error.what()));
    }
    // The flag must be down first, or the sync would return at once. The sync then puts the cell
    // on the record the dataset really has: after a failed move that is the old row, and after a
    // click on row 5 that dropped an empty new row 3 it is row 4.
    syncing_ = false;
    syncCurrentFromDataSet();
}

// ---------------------------------------------------------------- mouse and titles

void TThemedDBGrid::repaintTitle(int column)
{
    // Accepts -1 for no title, so callers can pass cell_.x() unchecked.
    if (column >= 0)
        titles_->viewport()->update(titles_->sectionViewportPosition(column), 0, titles_->sectionSize(column),
                                    titles_->height());
}

void TThemedDBGrid::TitleMousePress(const QPoint& pos, Qt::MouseButton button)
{
    const int column = titles_->logicalIndexAt(pos);
    const int border =
        column < 0 ? -1 : titles_->sectionViewportPosition(column) + titles_->sectionSize(column);
    // Up to 3 pixels from either edge counts as sizing. For a title at 100 with width 80, presses
    // at 100 to 103 and 177 to 179 size a column, those between press the title.
    paintInfo_.ColSizing = column >= 0 && (std::abs(pos.x() - border) <= 3 ||
                                           std::abs(pos.x() - titles_->sectionViewportPosition(column)) <= 3);
    if (paintInfo_.ColSizing) return;
    // Set for both kinds of grid, since columns can be moved even where titles never look pressed.
    // A sizing press returns before this and so cannot turn into a move.
    if (button == Qt::LeftButton && column >= 0) titleHeldAt_ = pos;
    paintInfo_.ColPressedIdx = -1;
    paintInfo_.ColPressed = false;
    if (allowTitleClick_) paintInfo_.MouseInCol = -1;
    if (button == Qt::LeftButton && column >= 0 && allowTitleClick_) {
        paintInfo_.ColPressed = true;
        paintInfo_.ColPressedIdx = column;
        // The old title is repainted before cell_ is overwritten, as its column is not known
        // afterwards.
        repaintTitle(cell_.x());
        cell_ = QPoint(column, 0);
        repaintTitle(column);
    }
}

void TThemedDBGrid::TitleMouseMove(const QPoint& pos, Qt::MouseButtons buttons)
{
    if (paintInfo_.ColSizing || paintInfo_.ColMoving) return;
    // A title held and drawn away is a column being moved, as the header starts its move.
    if ((buttons & Qt::LeftButton) && titleHeldAt_ &&
        (pos - *titleHeldAt_).manhattanLength() > QApplication::startDragDistance()) {
        paintInfo_.ColMoving = true;
        return;
    }
    // Right of the last title this is -1, which clears the hot title and is stored in cell_ as
    // (-1, -1).
    const int column = titles_->logicalIndexAt(pos);
    const QPoint cell(column, 0);
    // Both are compared because a scroll or a press resets MouseInCol and leaves cell_ set; the
    // next move over the same title must still make it hot.
    if (cell == cell_ && paintInfo_.MouseInCol == column) return;
    const int old = cell_.x();
    paintInfo_.MouseInCol = column;
    repaintTitle(column);
    repaintTitle(old);
    cell_ = column >= 0 ? cell : QPoint(-1, -1);
}

void TThemedDBGrid::TitleMouseRelease()
{
    // Ends pressing, sizing and moving alike. MouseInCol is kept, so a title that was hot stays
    // hot.
    titleHeldAt_.reset();
    paintInfo_.ColSizing = false;
    paintInfo_.ColMoving = false;
    paintInfo_.ColPressed = false;
    paintInfo_.ColPressedIdx = -1;
    cell_ = QPoint(-1, -1);
    titles_->viewport()->update();
    viewport()->update();
}

void TThemedDBGrid::TitleMouseLeave()
{
    // update() only schedules the painting, so the title is drawn after the fields below are
    // reset; the call comes first because it needs the old cell_.
    repaintTitle(cell_.x());
    cell_ = QPoint(-1, -1);
    paintInfo_.MouseInCol = -1;
    paintInfo_.ColPressedIdx = -1;
}

void TThemedDBGrid::leaveEvent(QEvent* event)
{
    QTableView::leaveEvent(event);
    TitleMouseLeave();
}

void TThemedDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Scrolling can bring another title under a resting mouse, so none is hot until the mouse
    // moves again.
    paintInfo_.MouseInCol = -1;
    repaintTitle(cell_.x());
}

void TThemedDBGrid::mousePressEvent(QMouseEvent* event)
{
    TOracleDataSet* dataSet = DataSet();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!multiSelect_ || !dataSet || !index.isValid() || event->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    // Read before the base class handles the press, because that moves the current record. With
    // record 2 current, Shift and a click on row 5 add rows 2 to 5; rows selected earlier stay.
    const int from = dataSet->CurrentIndex();
    if (event->modifiers() & Qt::ControlModifier) {
        selected_.Toggle(dataSet->BookmarkAt(index.row()));
    } else if ((event->modifiers() & Qt::ShiftModifier) && from >= 0) {
        for (int row = std::min(from, index.row()); row <= std::max(from, index.row()); ++row)
            selected_.Add(dataSet->BookmarkAt(row));
    } else {
        // A plain click picks the clicked row alone.
        selected_.Clear();
        selected_.Add(dataSet->BookmarkAt(index.row()));
    }
    // Comes after the selection is changed: it moves the dataset, which can drop an empty new row
    // and shift the row numbers used above.
    QTableView::mousePressEvent(event);
    indicator_->viewport()->update();
    viewport()->update();
}

void TThemedDBGrid::fitRowHeight()
{
    // The default size is kept within the minimum, so the minimum is lowered first or the style's
    // own could hold rows taller. A font 16 pixels high gives rows of 20.
    indicator_->setMinimumSectionSize(1);
    indicator_->setDefaultSectionSize(fontMetrics().height() + 4);
}

void TThemedDBGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitRowHeight();
}

// ---------------------------------------------------------------- keys

void TThemedDBGrid::keyPressEvent(QKeyEvent* event)
{
    TOracleDataSet* dataSet = DataSet();
    // A key that dataKey does not take goes on to the view, which handles ordinary cell moves.
    if (dataSet && dataSet->Active() && dataKey(*dataSet, *event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// The keys of a data grid that act on the dataset rather than the view: Esc drops
// the pending change of the row, Insert adds a row before the current one, Down on
// the last row fetches the next rows or, at the end of the result, appends one;
// Ctrl+Home and Ctrl+End go to the first and last record of the whole result,
// Page Down fetches when the page reaches past the rows fetched so far, and
// Ctrl+Delete deletes the current record once the user confirms.
bool TThemedDBGrid::dataKey(TOracleDataSet& dataSet, const QKeyEvent& event)
{
    // Other modifier bits are masked out: arrows on the number pad carry the keypad flag and would
    // not equal NoModifier.
    const Qt::KeyboardModifiers keys =
        event.modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    const bool editable = editTriggers() != QAbstractItemView::NoEditTriggers && dataSet.CanModify();
    const bool pending = dataSet.State() == dsEdit || dataSet.State() == dsInsert;
    try {
        switch (event.key()) {
        case Qt::Key_Escape:
            // With nothing to cancel, Esc is left to the view.
            if (!pending) return false;
            dataSet.Cancel();
            return true;
        case Qt::Key_Insert:
            if (keys != Qt::NoModifier || !editable) return false;
            // Commits what is typed in the open cell while its row is still the current one.
            closeOpenEditor();
            dataSet.Insert();
            return true;
        case Qt::Key_Down:
            // On rows before the last the view moves down by itself.
            if (keys != Qt::NoModifier || dataSet.CurrentIndex() != dataSet.RecordCount() - 1) return false;
            closeOpenEditor();
            if (!dataSet.AllFetched()) {
                dataSet.Next();
                return true;
            }
            // An empty new row stays the last one, as a second Down would add nothing.
            if (!editable || (dataSet.State() == dsInsert && !dataSet.Modified())) return false;
            dataSet.Append();
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (keys != Qt::ControlModifier) return false;
            closeOpenEditor();
            event.key() == Qt::Key_Home ? dataSet.First() : dataSet.Last();
            return true;
        case Qt::Key_Delete:
            if (keys != Qt::ControlModifier || !editable || dataSet.IsEmpty()) return false;
            closeOpenEditor();
            // The key counts as handled even when the user declines, so the view does not see it.
            if (Confirm(this, QStringLiteral("Delete record?"))) dataSet.Delete();
            return true;
        case Qt::Key_PageDown: {
            // One row less than is shown, so a row of the old page stays in sight. With 20 rows
            // shown and 100 fetched, record 90 plus 19 reaches past the end and the dataset moves;
            // from record 50 the view pages alone.
            const int page = std::max(1, VisibleRowCount() - 1);
            if (keys != Qt::NoModifier || dataSet.AllFetched() ||
                dataSet.CurrentIndex() + page < dataSet.RecordCount())
                return false;
            closeOpenEditor();
            dataSet.MoveBy(page);
            return true;
        }
        default:
            return false;
        }
    } catch (const std::exception& error) {
        // Reported and counted as handled, so that the view does not act on the same key after a
        // failure.
        ReportError(this, QString::fromStdString(error.what()));
        return true;
    }
}

// ---------------------------------------------------------------- wheel

void TThemedDBGrid::closeOpenEditor()
{
    if (state() != QAbstractItemView::EditingState) return;
    // The open editor is found through the focus, as a child of the viewport. If the focus is
    // elsewhere, nothing is committed or closed.
    QWidget* editor = QApplication::focusWidget();
    if (editor && viewport()->isAncestorOf(editor)) {
        // The value has to be handed to the model before the editor goes away.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool TThemedDBGrid::postPendingEdit()
{
    TOracleDataSet* dataSet = DataSet();
    // Done before the state is read, so that a value committed just now counts as part of the
    // pending edit.
    closeOpenEditor();
    if (!dataSet || !dataSet->Active() || (dataSet->State() != dsEdit && dataSet->State() != dsInsert))
        return true;
    // What the user typed is written, not thrown away; a row that cannot be written
    // stays in edit and the error shows.
    try {
        // A pending row without changes is cancelled, so an untouched new row is not written. The
        // result is true when the dataset is free to move on.
        if (dataSet->Modified())
            dataSet->Post();
        else
            dataSet->Cancel();
        return true;
    } catch (const std::exception& error) {
        ReportError(this, QString::fromStdString(error.what()));
        return false;
    }
}

bool TThemedDBGrid::takeWheelFocus()
{
    if (focusPolicy() != Qt::NoFocus && isEnabled() && isVisible()) setFocus(Qt::MouseFocusReason);
    // Read after setFocus, which may have changed it. A cell editor inside the viewport counts as
    // the grid having the focus.
    QWidget* focused = QApplication::focusWidget();
    return hasFocus() || (focused && viewport()->isAncestorOf(focused));
}

bool TThemedDBGrid::wheelDown(Qt::KeyboardModifiers modifiers)
{
    // The window's handler goes first and can take the turn without the grid getting the focus.
    if (OnMouseWheelDown && OnMouseWheelDown(modifiers)) return true;
    if (!takeWheelFocus()) return false;
    // With 12 rows shown, Ctrl moves 11 records, Shift 1 and a plain turn 2.
    const int step = (modifiers & Qt::ControlModifier) ? VisibleRowCount() - 1
                     : (modifiers & Qt::ShiftModifier) ? 1
                                                       : 2;
    return DataSet()->MoveBy(step) != 0;
}

bool TThemedDBGrid::wheelUp(Qt::KeyboardModifiers modifiers)
{
    if (OnMouseWheelUp && OnMouseWheelUp(modifiers)) return true;
    if (!takeWheelFocus()) return false;
    const Qt::KeyboardModifiers keys =
        modifiers & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    // The page step needs Ctrl without Shift or Alt: Ctrl with Shift moves 1 record, Ctrl with Alt
    // moves 2.
    const int step = keys == Qt::ControlModifier       ? VisibleRowCount() - 1
                     : (modifiers & Qt::ShiftModifier) ? 1
                                                       : 2;
    return DataSet()->MoveBy(-step) != 0;
}

void TThemedDBGrid::wheelEvent(QWheelEvent* event)
{
    TOracleDataSet* dataSet = DataSet();
    const int delta = event->angleDelta().y();
    // A purely sideways turn has a vertical delta of 0 and is left to the view's own scrolling.
    // wheelDown and wheelUp use DataSet() unchecked and rely on this test.
    if (!dataSet || !dataSet->Active() || delta == 0) {
        QTableView::wheelEvent(event);
        return;
    }
    event->accept();
    // If the pending row cannot be written, the record does not move and the user can correct it;
    // the event has been accepted already, so no parent scrolls instead.
    if (!postPendingEdit()) return;
    try {
        // Only the sign counts: each event is one step, however large its delta.
        if (delta < 0)
            wheelDown(event->modifiers());
        else
            wheelUp(event->modifiers());
    } catch (const std::exception& error) {
        ReportError(this, QString::fromStdString(error.what()));
    }
}
