#include "DatasetModel.h"
#include "GridFixture.h"

#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <set>

namespace {

void wheel(TThemedDBGrid& grid, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(20, 20);
    QWheelEvent event(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &event);
}

void mouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                      type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Dark pixels the indicator column shows for a row.
int darkPixelsInIndicator(TThemedDBGrid& grid, int row)
{
    QHeaderView* indicator = grid.verticalHeader();
    const QImage image = indicator->viewport()->grab().toImage();
    const int top = indicator->sectionViewportPosition(row);
    int count = 0;
    for (int y = top + 1; y < top + indicator->sectionSize(row) - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (qGray(image.pixel(x, y)) < 60) ++count;
    return count;
}

TEST(ThemedGrid, CreatedGridShowsEditAndInsertImagesConvertedOnlyTheArrow)
{
    for (const TGridOrigin origin : {TGridOrigin::Created, TGridOrigin::Converted}) {
        GridFixture f(origin);
        const bool created = origin == TGridOrigin::Created;
        EXPECT_EQ(f.grid->HasIndicatorImages(), created);
        EXPECT_EQ(f.grid->AllowTitleClick(), created);
        EXPECT_EQ(f.grid->IndicatorOf(0), 0);
        EXPECT_GT(darkPixelsInIndicator(*f.grid, 0), 0) << "the arrow";
        EXPECT_EQ(darkPixelsInIndicator(*f.grid, 1), 0);

        f.dataSet.Edit();
        EXPECT_EQ(f.grid->IndicatorOf(0), 1);
        EXPECT_EQ(darkPixelsInIndicator(*f.grid, 0) > 0, created) << "the pencil";
        f.dataSet.Cancel();
        f.dataSet.Insert();
        EXPECT_EQ(f.grid->IndicatorOf(0), 2);
        EXPECT_EQ(darkPixelsInIndicator(*f.grid, 0) > 0, created) << "the star";
        f.dataSet.Cancel();
    }
}

TEST(ThemedGrid, HeldTitleIsPressedOnlyWhereTitleClicksAreAllowed)
{
    for (const TGridOrigin origin : {TGridOrigin::Created, TGridOrigin::Converted}) {
        GridFixture f(origin);
        f.dataSet.SetRecNo(5);
        QSignalSpy clicks(f.grid.get(), &TThemedDBGrid::TitleClick);
        QHeaderView* titles = f.grid->horizontalHeader();
        const QPoint middle(titles->sectionViewportPosition(1) + titles->sectionSize(1) / 2,
                            titles->height() / 2);
        mouse(titles->viewport(), QEvent::MouseMove, middle);
        EXPECT_EQ(f.grid->TitleStateOf(1), TThemedDBGrid::TitleState::Hot);
        mouse(titles->viewport(), QEvent::MouseButtonPress, middle);
        EXPECT_EQ(f.grid->TitleStateOf(1), origin == TGridOrigin::Created ? TThemedDBGrid::TitleState::Pressed
                                                                          : TThemedDBGrid::TitleState::Hot);
        mouse(titles->viewport(), QEvent::MouseButtonRelease, middle);
        ASSERT_EQ(clicks.count(), 1);
        EXPECT_EQ(clicks.front().front().toInt(), 1);
        EXPECT_FALSE(f.grid->PaintInfo().ColPressed);
        EXPECT_EQ(f.grid->Cell(), QPoint(-1, -1));
        EXPECT_EQ(f.dataSet.RecNo(), 5) << "a title click moved the current record";
    }
}

TEST(ThemedGrid, WheelPostsThePendingEditThenMovesTwoRows)
{
    GridFixture f;
    f.dataSet.Edit();
    f.dataSet.FieldByName("NAME").SetAsString("TYPED");
    wheel(*f.grid, -120);
    EXPECT_EQ(f.dataSet.State(), dsBrowse);
    EXPECT_EQ(f.table().rows[0].second[1], ora::Value("TYPED"));
    EXPECT_EQ(f.dataSet.RecNo(), 3);
    EXPECT_EQ(f.grid->currentIndex().row(), 2);
    wheel(*f.grid, 120);
    EXPECT_EQ(f.dataSet.RecNo(), 1);
}

TEST(ThemedGrid, WheelThatCannotPostKeepsTheEditAndStays)
{
    GridFixture f;
    QStringList errors;
    TThemedDBGrid::SetErrorReporter([&](QWidget*, const QString& message) { errors << message; });
    f.dataSet.Edit();
    f.dataSet.FieldByName("NAME").SetAsString("TYPED");
    f.table().rows.erase(f.table().rows.begin());
    wheel(*f.grid, -120);
    TThemedDBGrid::SetErrorReporter({});
    EXPECT_EQ(errors, QStringList({"Record not found or changed by another user"}));
    EXPECT_EQ(f.dataSet.State(), dsEdit);
    EXPECT_EQ(f.dataSet.FieldByName("NAME").AsString(), "TYPED");
    EXPECT_EQ(f.dataSet.RecNo(), 1);
}

TEST(ThemedGrid, WheelStepsFollowTheModifierKeys)
{
    GridFixture f(TGridOrigin::Created, 100); // room for two pages down from record 20
    const int page = f.grid->VisibleRowCount() - 1;
    ASSERT_GT(page, 2);
    struct Case
    {
        int delta;
        Qt::KeyboardModifiers modifiers;
        int move;
    };
    const std::vector<Case> cases = {
        {-120, Qt::ControlModifier, page}, {-120, Qt::ControlModifier | Qt::ShiftModifier, page},
        {-120, Qt::ShiftModifier, 1},      {120, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {120, Qt::ControlModifier, -page}, {120, Qt::NoModifier, -2},
    };
    f.dataSet.SetRecNo(20);
    for (const Case& c : cases) {
        const int before = f.dataSet.RecNo();
        wheel(*f.grid, c.delta, c.modifiers);
        EXPECT_EQ(f.dataSet.RecNo() - before, c.move) << int(c.modifiers);
    }

    int handled = 0;
    f.grid->OnMouseWheelDown = [&](Qt::KeyboardModifiers) { return ++handled > 0; };
    const int before = f.dataSet.RecNo();
    wheel(*f.grid, -120);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(f.dataSet.RecNo(), before);
}

TEST(ThemedGrid, MultiSelectKeepsBookmarksAndDotsThem)
{
    GridFixture f;
    f.grid->SetMultiSelect(true);
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, modifiers,
                          f.grid->visualRect(f.grid->Model()->index(row, 1)).center());
    };
    click(1, Qt::ControlModifier);
    click(3, Qt::ControlModifier);
    EXPECT_EQ(f.grid->SelectedRows().Count(), 2);
    EXPECT_EQ(f.dataSet.RecNo(), 4);
    EXPECT_EQ(f.grid->IndicatorOf(1), 3);
    EXPECT_EQ(f.grid->IndicatorOf(3), 0);
    click(1, Qt::ControlModifier);
    EXPECT_FALSE(f.grid->SelectedRows().Contains(f.dataSet.BookmarkAt(1)));
    click(6, Qt::ShiftModifier); // from the current row 1 to row 6
    EXPECT_EQ(f.grid->SelectedRows().Count(), 6);
    for (int row = 1; row <= 6; ++row)
        EXPECT_TRUE(f.grid->SelectedRows().Contains(f.dataSet.BookmarkAt(row))) << row;
    f.dataSet.GotoBookmark(f.grid->SelectedRows().Items(0));
    EXPECT_EQ(f.dataSet.FieldByName("ID").AsInteger(), 4);
    click(0, Qt::NoModifier);
    EXPECT_EQ(f.grid->SelectedRows().Count(), 1) << "a plain click picks its own row alone";
}

TEST(ThemedGrid, PickedRowsAreTheClickedOnesAndAreDrawnSelected)
{
    struct Click
    {
        int row;
        Qt::KeyboardModifiers modifiers;
    };
    struct Case
    {
        const char* what;
        std::vector<Click> clicks;
        std::set<int> picked;
    };
    const Case cases[] = {
        {"a click, then two with Ctrl", {{0, Qt::NoModifier}, {2, Qt::ControlModifier}, {4, Qt::ControlModifier}},
         {0, 2, 4}},
        {"Ctrl takes a row back", {{1, Qt::NoModifier}, {3, Qt::ControlModifier}, {1, Qt::ControlModifier}}, {3}},
        {"a plain click starts over", {{1, Qt::NoModifier}, {3, Qt::ControlModifier}, {5, Qt::NoModifier}}, {5}},
        {"Shift reaches from the current row", {{1, Qt::NoModifier}, {4, Qt::ShiftModifier}}, {1, 2, 3, 4}},
    };
    GridFixture f(TGridOrigin::Converted);
    f.grid->SetMultiSelect(true);
    const int note = 2; // an empty column: its cells show only their background
    const auto background = [&](const QImage& image, int row) {
        return image.pixel(f.grid->visualRect(f.grid->Model()->index(row, note)).center());
    };
    for (const Case& c : cases) {
        for (const Click& click : c.clicks)
            QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, click.modifiers,
                              f.grid->visualRect(f.grid->Model()->index(click.row, 1)).center());
        std::set<int> picked;
        for (int i = 0; i < f.grid->SelectedRows().Count(); ++i)
            picked.insert(f.dataSet.IndexOfBookmark(f.grid->SelectedRows().Items(i)));
        EXPECT_EQ(picked, c.picked) << c.what;
        const QImage image = f.grid->viewport()->grab().toImage();
        const QRgb unpicked = background(image, 7);
        for (int row = 0; row < 7; ++row)
            EXPECT_EQ(background(image, row) != unpicked, c.picked.count(row) == 1) << c.what << ", row " << row;
    }
    f.dataSet.Close();
    f.dataSet.Open();
    EXPECT_EQ(f.grid->SelectedRows().Count(), 0) << "the records of a reopened dataset are new";
}

TEST(ThemedGrid, SeveralWidthsAtOnceDisableTheControlsOneDoesNot)
{
    GridFixture f;
    QSignalSpy controls(&f.dataSet, &TOracleDataSet::ControlsStateChanged);
    QHeaderView* titles = f.grid->horizontalHeader();
    titles->resizeSection(1, 150);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.grid->Columns(1).Width, 150);
    EXPECT_EQ(controls.count(), 0);

    titles->resizeSection(0, 60);
    titles->resizeSection(2, 70);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.grid->Columns(0).Width, 60);
    EXPECT_EQ(f.grid->Columns(2).Width, 70);
    ASSERT_EQ(controls.count(), 2);
    EXPECT_TRUE(controls.at(0).at(0).toBool());
    EXPECT_FALSE(controls.at(1).at(0).toBool());
    EXPECT_EQ(titles->sectionSize(0), 60) << "widths survive enabling the controls";
}

TEST(ThemedGrid, DraggingATitleMovesItsColumnAndKeepsTheFieldOrder)
{
    for (const TGridOrigin origin : {TGridOrigin::Created, TGridOrigin::Converted}) {
        GridFixture f(origin);
        f.dataSet.SetRecNo(3);
        const int idField = f.dataSet.FieldByName("ID").Index();
        const int nameField = f.dataSet.FieldByName("NAME").Index();
        const auto columnOf = [&f](const QString& field) {
            for (int column = 0; column < f.grid->ColumnCount(); ++column)
                if (f.grid->Columns(column).FieldName == field) return column;
            return -1;
        };
        const int id = columnOf("ID");
        const int name = columnOf("NAME");
        ASSERT_EQ(name, id + 1);
        QSignalSpy clicks(f.grid.get(), &TThemedDBGrid::TitleClick);
        QHeaderView* titles = f.grid->horizontalHeader();
        const int idPlace = titles->visualIndex(id);
        const auto middleOf = [titles](int column) {
            return QPoint(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                          titles->height() / 2);
        };
        const auto send = [titles](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, titles->viewport()->mapToGlobal(at),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(titles->viewport(), &event);
        };
        // ID is held and drawn past NAME, in steps as a hand moves.
        const QPoint from = middleOf(id);
        const QPoint to = middleOf(name) + QPoint(titles->sectionSize(name) / 4, 0);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
        EXPECT_TRUE(f.grid->PaintInfo().ColMoving);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);

        EXPECT_EQ(titles->visualIndex(name), idPlace) << "NAME stands where ID stood";
        EXPECT_EQ(titles->visualIndex(id), idPlace + 1) << "ID follows it";
        EXPECT_FALSE(f.grid->PaintInfo().ColMoving);
        EXPECT_EQ(clicks.count(), 0) << "a drag is no title click";
        // The dataset, its fields and the grid's columns keep their order.
        EXPECT_EQ(f.dataSet.FieldByName("ID").Index(), idField);
        EXPECT_EQ(f.dataSet.FieldByName("NAME").Index(), nameField);
        EXPECT_EQ(f.grid->Columns(id).FieldName, "ID");
        EXPECT_EQ(f.grid->model()->headerData(id, Qt::Horizontal).toString(), "ID");
        EXPECT_EQ(f.dataSet.RecNo(), 3);
        // The cell where ID's value stood shows NAME's now.
        const int x = f.grid->columnViewportPosition(titles->logicalIndex(idPlace)) + 2;
        const QModelIndex shown = f.grid->indexAt(QPoint(x, f.grid->rowViewportPosition(2) + 2));
        EXPECT_EQ(f.grid->model()->data(shown).toString(), "ROW 3");
    }
}

} // namespace
