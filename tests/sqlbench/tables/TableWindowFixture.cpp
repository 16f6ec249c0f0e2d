/*
 * Prepares the window tests and turns what a window shows into plain lists of strings that can be
 * compared in one step. The set-up registers the table windows, lets the base fixture build its
 * surroundings and then logs on as ZARN, in that order. The static helpers read grids, trees and
 * saved files without changing them.
 */
#include "TableWindowFixture.h"

#include "TableWindows.h"
#include "TextFile.h"

#include <QFile>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

void addLines(QStringList& lines, const QTreeWidgetItem& item, const QString& indent)
{
    lines << indent + item.text(0);
    for (int i = 0; i < item.childCount(); ++i)
        addLines(lines, *item.child(i), indent + QStringLiteral("  "));
}

} // namespace

void TableWindowTest::SetUp()
{
    // Before the main window is made, so that its menus and the editor offer the windows.
    registerTableWindows();
    MaintenanceTest::SetUp();
    // A skip in the base set-up only returns from that function, so it has to be checked here
    // before logging on.
    if (IsSkipped()) return;
    logOn(QStringLiteral("ZARN"));
}

QStringList TableWindowTest::gridColumn(const QTableWidget& grid, int column)
{
    QStringList texts;
    // A cell without an item gives an empty text, so the index in the list stays equal to the row
    // number.
    for (int row = 0; row < grid.rowCount(); ++row)
        texts << (grid.item(row, column) ? grid.item(row, column)->text() : QString());
    return texts;
}

QStringList TableWindowTest::treeLines(const QTreeWidget& tree)
{
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        addLines(lines, *tree.topLevelItem(i), QString());
    return lines;
}

QStringList TableWindowTest::fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("(missing)")};
    QStringList lines = win::decodeAnsi(file.readAll()).split(QStringLiteral("\r\n"));
    // A closing line break leaves an empty last piece: "a", "b" and two breaks split into three.
    // The split gives at least one piece, so last() is valid even for an empty file.
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}
