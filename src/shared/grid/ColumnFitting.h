#pragma once

class QTableView;
class TThemedDBGrid;

// Keeps a grid's columns fitted by the suite's column fitting each time its dataset opens
// (AdjustGridColumns: each column as wide as its title and the texts of the first 100
// records). A column is cut to a third of the grid only when the fitted columns do not all
// fit into it, so that one long text does not push the others out of sight. The fit waits
// until the grid is shown with its size: a grid on a page behind another is fitted when
// its page shows. Widths the operator sets last until the dataset opens again.
void FitColumnsWhenOpened(TThemedDBGrid* grid);

// Widens the columns of a grid whose widths a window sets itself wherever a title or a
// text of the first 100 rows would be cut, as far as the grid needs to draw it whole and
// up to a third of the grid; no column becomes narrower.
void WidenColumnsToTexts(QTableView* grid);
// The same as the window writes each title and text into the grid.
void WidenColumnsWhenFilled(QTableView* grid);
