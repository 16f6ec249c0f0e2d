/*
 * Checks that grid columns take the width of their contents at the right moment. The first group
 * opens a dataset behind a grid on a tab page and compares header section sizes with measured text
 * widths; the last test fills a plain table widget. Fitting may wait for the event loop or for the
 * page to show, so the tests process events before they measure.
 */
#include "ColumnFitting.h"

#include "DatasetModel.h"
#include "GridFixture.h"
#include "ShownTexts.h"
#include "IGridUtils.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

int columnWidthOf(TThemedDBGrid& grid, const QString& field)
{
    // The field's index in the dataset is not used as the column directly; the model translates it
    // first.
    const int column = grid.Model()->ColumnOfField(grid.DataSet()->FieldByName(field).Index());
    return grid.horizontalHeader()->sectionSize(column);
}

int fitted(const QFont& font, const QString& text)
{
    // The 6 pixels are added to the bare text width, so a text 100 pixels wide expects a column of
    // 106.
    return FontTextWidth(font, text) + 6;
}

// The fixture's grid moved onto the second page of a tab widget that shows its first.
struct GridOnAPageBehind
{
    GridOnAPageBehind()
    {
        // The dataset is closed so that the table's rows can be changed before the tests open it.
        f.dataSet.Close();
        f.table().rows[4].second[1] = ora::Value(QStringLiteral("A NAME WIDER THAN THE DEFAULT COLUMN"));
        tabs.addTab(new QWidget, QStringLiteral("first"));
        // The tab widget becomes the grid's owner, so the fixture must let go of it; from here on
        // f.grid is empty and the grid member is used instead.
        tabs.addTab(f.grid.release(), QStringLiteral("grid"));
        grid = static_cast<TThemedDBGrid*>(tabs.widget(1));
        tabs.resize(700, 400);
        tabs.show();
        // Called while the dataset is closed, so that each test's Open is the first one to be
        // fitted.
        FitColumnsWhenOpened(grid);
    }
    void showGrid()
    {
        tabs.setCurrentIndex(1);
        QCoreApplication::processEvents();
    }

    // Declared before the tabs and so destroyed after them: the grid goes with its tab widget
    // while its dataset still exists.
    GridFixture f;
    QTabWidget tabs;
    TThemedDBGrid* grid = nullptr;
};

TEST(FitColumnsWhenOpened, AGridOnAPageBehindIsFittedWhenItsPageShows)
{
    GridOnAPageBehind page;
    // Opened while the first page is in front; the fit has to be made up for when the grid's page
    // appears.
    page.f.dataSet.Open();
    QCoreApplication::processEvents();
    page.showGrid();
    EXPECT_EQ(columnWidthOf(*page.grid, "NAME"),
              fitted(page.grid->font(), "A NAME WIDER THAN THE DEFAULT COLUMN"));
    // Here the header text decides the width, and it is measured in the header's own font.
    EXPECT_EQ(columnWidthOf(*page.grid, "NOTE"), fitted(page.grid->horizontalHeader()->font(), "NOTE"));
}

TEST(FitColumnsWhenOpened, ALongTextIsCutToAThirdOnlyWhenTheColumnsDoNotFit)
{
    const struct
    {
        int length;
        bool cut;
    } cases[] = {{20, false}, {200, true}};
    for (const auto& c : cases) {
        GridOnAPageBehind page;
        page.showGrid();
        page.f.table().rows[2].second[1] = ora::Value(QString(c.length, u'W'));
        page.f.dataSet.Open();
        QCoreApplication::processEvents();
        // Either text may be the wider one, depending on the font, so the longer of the two
        // measures the uncut column.
        const int whole = std::max(fitted(page.grid->font(), QString(c.length, u'W')),
                                   fitted(page.grid->font(), "A NAME WIDER THAN THE DEFAULT COLUMN"));
        // The cut is a whole-number 33 percent: a grid 690 pixels wide gives 690 * 33 / 100 = 227.
        EXPECT_EQ(columnWidthOf(*page.grid, "NAME"), c.cut ? page.grid->width() * 33 / 100 : whole)
            << c.length;
    }
}

TEST(FitColumnsWhenOpened, OperatorWidthsLastUntilTheDatasetOpensAgain)
{
    GridOnAPageBehind page;
    page.showGrid();
    page.f.dataSet.Open();
    QCoreApplication::processEvents();
    const int fittedWidth = columnWidthOf(*page.grid, "NAME");
    const int column = page.grid->Model()->ColumnOfField(page.f.dataSet.FieldByName("NAME").Index());
    // Stands for an operator dragging the column to a width that no fit would give.
    page.grid->horizontalHeader()->resizeSection(column, 33);
    page.f.dataSet.Edit();
    page.f.dataSet.FieldByName("NOTE").SetAsString("changed in place");
    // Posting an edit changes the data without opening the dataset again, so the 33 pixels must
    // survive it.
    page.f.dataSet.Post();
    QCoreApplication::processEvents();
    EXPECT_EQ(columnWidthOf(*page.grid, "NAME"), 33);
    page.f.dataSet.Close();
    page.f.dataSet.Open();
    QCoreApplication::processEvents();
    EXPECT_EQ(columnWidthOf(*page.grid, "NAME"), fittedWidth);
}

TEST(WidenColumnsWhenFilled, TextsWidenTheirColumnsAndNothingNarrows)
{
    QTableWidget grid(0, 3);
    grid.setHorizontalHeaderLabels({"Constraint Name", "Type", "Status"});
    for (const auto& [column, width] : {std::pair{0, 232}, {1, 37}, {2, 61}})
        grid.setColumnWidth(column, width);
    grid.resize(700, 300);
    grid.show();
    // Installed before the rows exist; the cells that follow are what makes the columns widen.
    WidenColumnsWhenFilled(&grid);
    grid.setRowCount(2);
    const QStringList rows[] = {{"PK_KA000HED", "PK", "ENABLED"}, {"CK_KA000HED_STAT", "Cons.", "DISABLED"}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            grid.setItem(row, column, new QTableWidgetItem(rows[row][column]));
    // Lets the widening run after all cells are set.
    QCoreApplication::processEvents();
    EXPECT_EQ(testing_support::cutTexts(grid), QStringList());
    EXPECT_EQ(grid.columnWidth(0), 232) << "wide enough already";
    // QTableView makes sizeHintForColumn protected while the base class has it public, so it is
    // called through a base reference.
    const QAbstractItemView& view = grid;
    EXPECT_EQ(grid.columnWidth(1),
              std::max(view.sizeHintForColumn(1), grid.horizontalHeader()->sectionSizeHint(1)))
        << "no wider than the texts need";
}

} // namespace
