#pragma once

#include <QString>
#include <optional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace win {
class IniFile;
}

// The browser's remembered tables: each entry is a top-level node "TABLE.OWNER" with two
// children, the columns to show and the data filter; kept in section SELECTED of
// MONITOR.INI.
namespace TableSelection {

struct Entry
{
    QString table; // TABLE.OWNER, or a table alone
    QString columns;
    QString filter;
};

// Entry texts split at the first "."; the owner is at most 30 characters.
struct Split
{
    QString table;
    std::optional<QString> owner;
};
Split split(const QString& entry);

std::vector<Entry> read(const win::IniFile& ini);
// Writes the entries with a table text; keys left above the new count are removed.
void write(win::IniFile& ini, const std::vector<Entry>& entries);

void add(QTreeWidget& tree, const Entry& entry);
// The entries of the tree in tree order.
std::vector<Entry> entries(const QTreeWidget& tree);
// The top-level node of the selected entry; none when a child or nothing is selected.
QTreeWidgetItem* selectedEntry(const QTreeWidget& tree);
// Removes the entry of the selected node (a child takes its entry along).
void removeSelected(QTreeWidget& tree);

enum Child
{
    Columns = 0,
    Filter = 1,
};
void setChildText(QTreeWidgetItem& entry, Child child, const QString& text);
QString childText(const QTreeWidgetItem& entry, Child child);

} // namespace TableSelection
