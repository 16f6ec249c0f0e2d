#include "DatasetModel.h"
#include "GridFixture.h"
#include "GridPixels.h"
#include "IGridUtils.h"

#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

int columnWidthOf(TThemedDBGrid& grid, const QString& field)
{
    const int column = grid.Model()->ColumnOfField(grid.DataSet()->FieldByName(field).Index());
    return grid.horizontalHeader()->sectionSize(column);
}

int fitted(const QFont& font, const QString& text)
{
    return FontTextWidth(font, text) + 6;
}

TEST(AdjustGridColumns, FitsTitlesAndTheFirstHundredRecords)
{
    GridFixture f(TGridOrigin::Converted, 250);
    f.table().rows[149].second[1] = ora::Value(QString(60, u'W')); // beyond the first 100
    f.table().rows[20].second[1] = ora::Value("A LONGER NAME THAN THE REST");
    f.dataSet.Close();
    f.dataSet.SetReadBuffer(25);
    f.dataSet.Open();
    f.dataSet.FieldByName("ID").SetVisible(false);
    const QFont titleFont = f.grid->horizontalHeader()->font();
    const QFont cellFont = f.grid->font();

    AdjustGridColumns(f.grid.get(), 100, 0);
    EXPECT_EQ(columnWidthOf(*f.grid, "NAME"), fitted(cellFont, "A LONGER NAME THAN THE REST"));
    EXPECT_EQ(columnWidthOf(*f.grid, "NOTE"), std::max(fitted(cellFont, "null"), fitted(titleFont, "NOTE")));
    EXPECT_EQ(columnWidthOf(*f.grid, "ROWID"),
              std::max(fitted(cellFont, f.table().rows[0].first), fitted(titleFont, "ROWID")));
    EXPECT_EQ(f.dataSet.RecordCount(), 100);

    // A start width in place of the titles.
    AdjustGridColumns(f.grid.get(), -1, 0);
    EXPECT_EQ(columnWidthOf(*f.grid, "NOTE"), fitted(cellFont, "null"));
}

TEST(AdjustGridColumns, CutsAtTheShareOfTheGridAndKeepsTheCurrentRow)
{
    GridFixture f(TGridOrigin::Converted, 200);
    f.table().rows[3].second[1] = ora::Value(QString(300, u'W'));
    f.dataSet.Close();
    f.dataSet.SetReadBuffer(100);
    f.dataSet.Open();
    f.dataSet.SetRecNo(60);
    QCoreApplication::processEvents();
    const int scroll = f.grid->verticalScrollBar()->value();
    const int screenRow = f.grid->visualRect(f.grid->currentIndex()).top();

    AdjustGridColumns(f.grid.get(), 100, 33);
    QCoreApplication::processEvents();
    EXPECT_EQ(columnWidthOf(*f.grid, "NAME"), f.grid->width() * 33 / 100);
    EXPECT_EQ(f.dataSet.RecNo(), 60);
    EXPECT_EQ(f.grid->currentIndex().row(), 59);
    EXPECT_EQ(f.grid->verticalScrollBar()->value(), scroll);
    EXPECT_EQ(f.grid->visualRect(f.grid->currentIndex()).top(), screenRow);
}

TEST(AdjustGridColumns, ClosedDatasetOrNoGridDoesNothing)
{
    GridFixture f;
    f.dataSet.Close();
    const int before = f.grid->horizontalHeader()->defaultSectionSize();
    AdjustGridColumns(f.grid.get(), 100, 33);
    AdjustGridColumns(nullptr, 100, 33);
    EXPECT_EQ(f.grid->horizontalHeader()->defaultSectionSize(), before);
}

TEST(DrawNullCell, WritesNullInSilverWhereTheFieldIsNull)
{
    GridFixture f(TGridOrigin::Converted, 3);
    f.table().rows[0].second[0] = ora::Value();      // a NULL number: right-aligned
    f.table().rows[1].second[1] = ora::Value("   "); // blanks are a value, not NULL
    f.dataSet.Close();
    f.dataSet.Open();
    f.dataSet.Last();
    f.grid->horizontalHeader()->resizeSection(1, 120);
    QCoreApplication::processEvents();
    const QImage plain = f.grid->viewport()->grab().toImage();
    f.grid->OnDrawColumnCell = [&](QPainter& painter, const QRect& rect, const QModelIndex& index,
                                   const TColumn& column, QStyle::State) {
        DrawNullCell(painter, f.grid.get(), rect, index, column);
    };
    const QImage drawn = f.grid->viewport()->grab().toImage();
    const auto cell = [&](int row, int column) {
        return f.grid->visualRect(f.grid->Model()->index(row, column));
    };
    const int idColumn = 1, nameColumn = 2, noteColumn = 3;

    const AddedPixels nullNumberRight = addedIn(plain, drawn, cell(0, idColumn), false);
    EXPECT_GT(nullNumberRight.pixels, 0);
    EXPECT_TRUE(nullNumberRight.allSilver);
    EXPECT_EQ(addedIn(plain, drawn, cell(0, idColumn), true).pixels, 0);
    const AddedPixels nullTextLeft = addedIn(plain, drawn, cell(1, noteColumn), true);
    EXPECT_GT(nullTextLeft.pixels, 0);
    EXPECT_TRUE(nullTextLeft.allSilver);
    EXPECT_EQ(addedIn(plain, drawn, cell(1, nameColumn), true).pixels, 0);
    EXPECT_EQ(addedIn(plain, drawn, cell(1, idColumn), false).pixels, 0);
}

} // namespace
