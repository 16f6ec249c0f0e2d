#include "CThemedDBGrid.h"
#include "ClientInstanceFixture.h"
#include "DatasetModel.h"
#include "GridPixels.h"
#include "IGridUtils.h"
#include "TOracleDataSet.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A shown grid over ZARN.T (ROWID, ID, NAME, NOTE) of 250 rows with NULL notes, fetched
// 25 rows at a time.
struct GridOnInstance : ClientInstanceFixture
{
    void SetUp() override
    {
        ClientInstanceFixture::SetUp();
        zarnScript("create table t (id number(10) primary key, name varchar2(100), note varchar2(20))\n/\n"
                   "insert into t select level, 'ROW ' || level, null from dual connect by level <= 250\n/\n"
                   "update t set name = 'A LONGER NAME THAN THE REST' where id = 21\n/\n"
                   "update t set name = rpad('W', 60, 'W') where id = 150\n/\n"
                   "update t set note = 'SET' where id = 2\n/\n"
                   "commit\n/\n");
        dataSet.SetSession(&session);
        dataSet.SetSQLText("select rowid, id, name, note from t order by id");
        dataSet.SetReadBuffer(25);
        grid = std::make_unique<TThemedDBGrid>(nullptr, TGridOrigin::Converted);
        grid->resize(500, 300);
        grid->SetDataSet(&dataSet);
        dataSet.Open();
        grid->show();
        QApplication::setActiveWindow(grid.get());
        grid->setFocus();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        grid.reset();
        dataSet.Close();
        ClientInstanceFixture::TearDown();
    }

    int widthOf(const QString& field) const
    {
        const int column = grid->Model()->ColumnOfField(dataSet.FieldByName(field).Index());
        return grid->horizontalHeader()->sectionSize(column);
    }

    QRect cell(int row, const QString& field) const
    {
        const int column = grid->Model()->ColumnOfField(dataSet.FieldByName(field).Index());
        return grid->visualRect(grid->Model()->index(row, column));
    }

    void wheelDown()
    {
        const QPointF at(20, 20);
        QWheelEvent event(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &event);
    }

    // Opens the cell's editor by typing into it, as a user starts an edit.
    void type(int row, const QString& field, const QString& text)
    {
        grid->setCurrentIndex(grid->indexAt(cell(row, field).center()));
        QTest::keyClick(grid.get(), text.front().toLatin1());
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && grid->viewport()->isAncestorOf(editor)) << "no editor opened";
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view takes the typed text in a queued call
    }

    void key(Qt::Key key) { QTest::keyClick(grid.get(), key); }

    TOracleDataSet dataSet;
    std::unique_ptr<TThemedDBGrid> grid;
};

int fitted(const QFont& font, const QString& text)
{
    return FontTextWidth(font, text) + 6;
}

TEST_F(GridOnInstance, FitsColumnsToTheFirstHundredRecordsFetchingNoMore)
{
    const QFont titleFont = grid->horizontalHeader()->font();
    const QFont cellFont = grid->font();
    AdjustGridColumns(grid.get(), 100, 0);
    EXPECT_EQ(dataSet.RecordCount(), 100);
    EXPECT_EQ(widthOf("NAME"), fitted(cellFont, "A LONGER NAME THAN THE REST")); // row 150 is not read
    EXPECT_EQ(widthOf("NOTE"), std::max(fitted(cellFont, "null"), fitted(titleFont, "NOTE")));
    int rowIds = fitted(titleFont, "ROWID");
    for (int row = 0; row < 100; ++row)
        rowIds = std::max(rowIds, fitted(cellFont, dataSet.DisplayTextAt(row, 0)));
    EXPECT_EQ(widthOf("ROWID"), rowIds);

    AdjustGridColumns(grid.get(), 100, 10);
    EXPECT_EQ(widthOf("NAME"), grid->width() * 10 / 100);
}

TEST_F(GridOnInstance, NullCellsShowNullInSilverOnlyWhereTheServerHasNull)
{
    QCoreApplication::processEvents();
    const QImage plain = grid->viewport()->grab().toImage();
    grid->OnDrawColumnCell = [&](QPainter& painter, const QRect& rect, const QModelIndex& index,
                                 const TColumn& column,
                                 QStyle::State) { DrawNullCell(painter, grid.get(), rect, index, column); };
    const QImage drawn = grid->viewport()->grab().toImage();
    const AddedPixels nullNote = addedIn(plain, drawn, cell(0, "NOTE"), true);
    EXPECT_GT(nullNote.pixels, 0);
    EXPECT_TRUE(nullNote.allSilver);
    EXPECT_EQ(addedIn(plain, drawn, cell(1, "NOTE"), true).pixels, 0);
    EXPECT_EQ(addedIn(plain, drawn, cell(0, "NAME"), true).pixels, 0);
}

TEST_F(GridOnInstance, ScrollingToTheEndFetchesTheNextBufferOnly)
{
    EXPECT_EQ(dataSet.RecordCount(), 25);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_GT(dataSet.RecordCount(), 25);
    EXPECT_LT(dataSet.RecordCount(), 250);
    EXPECT_EQ(grid->Model()->rowCount(), dataSet.RecordCount());
    EXPECT_FALSE(dataSet.AllFetched());
}

TEST_F(GridOnInstance, WheelWritesThePendingEditOrReportsWhyItCannot)
{
    dataSet.Edit();
    dataSet.FieldByName("NAME").SetAsString("TYPED");
    wheelDown();
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(dataSet.RecNo(), 3);
    session.Commit();
    EXPECT_EQ(zarnColumn("select name from t where id = 1"), QStringList{"TYPED"});

    QStringList errors;
    TThemedDBGrid::SetErrorReporter([&](QWidget*, const QString& message) { errors << message; });
    dataSet.Edit();
    dataSet.FieldByName("ID").SetAsInteger(1); // the key of another row
    wheelDown();
    TThemedDBGrid::SetErrorReporter({});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith("ORA-00001: unique constraint")) << errors.front().toStdString();
    EXPECT_EQ(dataSet.State(), dsEdit);
    EXPECT_EQ(dataSet.RecNo(), 3);
    dataSet.Cancel();
}

TEST_F(GridOnInstance, TypedCellIsWrittenWhenTheUserMovesOnAndEscapeDropsIt)
{
    type(0, "NAME", "TYPED");
    EXPECT_EQ(dataSet.State(), dsEdit);
    key(Qt::Key_Down);
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(dataSet.RecNo(), 2);
    session.Commit();
    EXPECT_EQ(zarnColumn("select name from t where id = 1"), QStringList{"TYPED"});

    type(1, "NAME", "DROPPED");
    EXPECT_EQ(grid->Model()->index(1, 2).data().toString(), "DROPPED");
    key(Qt::Key_Escape);
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(grid->Model()->index(1, 2).data().toString(), "ROW 2");
    key(Qt::Key_Up);
    session.Commit();
    EXPECT_EQ(zarnColumn("select name from t where id = 2"), QStringList{"ROW 2"});
}

TEST_F(GridOnInstance, InsertKeyAddsARowTheServerGetsOnceTheUserLeavesIt)
{
    dataSet.SetRecNo(3);
    key(Qt::Key_Insert);
    ASSERT_EQ(dataSet.State(), dsInsert);
    EXPECT_EQ(dataSet.RecNo(), 3);
    EXPECT_EQ(grid->IndicatorOf(2), 2);
    type(2, "ID", "1000");
    type(2, "NAME", "NEW");
    key(Qt::Key_Up);
    EXPECT_EQ(dataSet.State(), dsBrowse);
    session.Commit();
    EXPECT_EQ(zarnColumn("select name from t where id = 1000"), QStringList{"NEW"});

    // Escape drops the new row and nothing else; the row it stood before is current again.
    dataSet.SetRecNo(4);
    key(Qt::Key_Insert);
    key(Qt::Key_Escape);
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(dataSet.FieldByName("ID").AsString(), "3");
    EXPECT_EQ(grid->currentIndex().row(), 3);
    QStringList ids;
    for (int row = 0; row < 5; ++row)
        ids << grid->Model()->index(row, 1).data().toString();
    EXPECT_EQ(ids, QStringList({"1", "2", "1000", "3", "4"}));

    // Clicking another row leaves an empty new row: it goes, and the clicked record is current.
    key(Qt::Key_Insert);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell(5, "NAME").center());
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(dataSet.FieldByName("ID").AsString(), "4");
    EXPECT_EQ(grid->currentIndex().row(), 4);

    // A new row left empty is dropped again, not written.
    key(Qt::Key_Insert);
    EXPECT_EQ(grid->Model()->rowCount(), dataSet.RecordCount());
    key(Qt::Key_Down);
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(zarnColumn("select count(*) from t"), QStringList{"251"});
}

TEST_F(GridOnInstance, KeysPastTheFetchedRowsFetchMoreAndDownAtTheEndAppends)
{
    dataSet.SetRecNo(25);
    key(Qt::Key_Down);
    EXPECT_EQ(dataSet.RecNo(), 26);
    EXPECT_EQ(dataSet.RecordCount(), 50);
    EXPECT_EQ(grid->currentIndex().row(), 25);

    const int page = grid->VisibleRowCount() - 1;
    dataSet.SetRecNo(45);
    key(Qt::Key_PageDown);
    EXPECT_EQ(dataSet.RecNo(), 45 + page);
    EXPECT_EQ(dataSet.RecordCount(), 75);
    EXPECT_EQ(grid->currentIndex().row(), 44 + page);

    QTest::keyClick(grid.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(dataSet.RecNo(), 250);
    EXPECT_EQ(grid->currentIndex().row(), 249);
    QTest::keyClick(grid.get(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(dataSet.RecNo(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 0);

    dataSet.Last();
    key(Qt::Key_Down);
    EXPECT_EQ(dataSet.State(), dsInsert);
    EXPECT_EQ(dataSet.RecNo(), 251);
    key(Qt::Key_Down); // an empty new row adds no second one
    EXPECT_EQ(dataSet.RecordCount(), 251);

    dataSet.SetReadOnly(true);
    key(Qt::Key_Escape);
    key(Qt::Key_Down);
    EXPECT_EQ(dataSet.State(), dsBrowse);
    EXPECT_EQ(dataSet.RecordCount(), 250);
}

TEST_F(GridOnInstance, CtrlDeleteAsksThenLeavesTheNextRecordCurrentOnTheSameRow)
{
    QStringList questions;
    bool answer = false;
    TThemedDBGrid::SetConfirmer([&](QWidget*, const QString& question) {
        questions << question;
        return answer;
    });
    dataSet.SetRecNo(3);
    QTest::keyClick(grid.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(questions, QStringList{"Delete record?"});
    EXPECT_EQ(dataSet.FieldByName("ID").AsString(), "3") << "deleted though the user said no";

    answer = true;
    QTest::keyClick(grid.get(), Qt::Key_Delete, Qt::ControlModifier);
    TThemedDBGrid::SetConfirmer({});
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(dataSet.FieldByName("ID").AsString(), "4");
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(grid->IndicatorOf(2), 0);
    session.Commit();
    EXPECT_EQ(zarnColumn("select count(*) from t where id = 3"), QStringList{"0"});
}

TEST_F(GridOnInstance, MultiSelectKeepsBookmarksOfServerRows)
{
    grid->SetMultiSelect(true);
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell(row, "NAME").center());
    };
    click(1, Qt::ControlModifier);
    click(4, Qt::ControlModifier);
    ASSERT_EQ(grid->SelectedRows().Count(), 2);
    QStringList ids;
    for (int i = 0; i < grid->SelectedRows().Count(); ++i) {
        dataSet.GotoBookmark(grid->SelectedRows().Items(i));
        ids << dataSet.FieldByName("ID").AsString();
    }
    EXPECT_EQ(ids, QStringList({"2", "5"}));
}

} // namespace
