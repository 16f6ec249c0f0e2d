/*
 * Moves remembered tables between an INI section and a two-level tree, with a list of Entry values
 * as the form in between. read yields entries that add can put in the tree, while entries collects
 * the tree again for write to store. No state is kept here, so the tree itself is the working
 * copy. Children are found by position, so add must create them in the order of the Child enum.
 */
#include "TableSelection.h"

#include "IniFile.h"

#include <QRegularExpression>
#include <QTreeWidget>

namespace TableSelection {

namespace {

const QString kSection = QStringLiteral("SELECTED");
const QString kCount = QStringLiteral("S_STEVILO");
constexpr int kOwnerLength = 30;

QString key(const char* prefix, int number)
{
    return QString::fromLatin1(prefix) + QString::number(number);
}

} // namespace

// "EMP.SCOTT" gives table EMP and owner SCOTT, and "EMP" gives no owner at all. "EMP." gives an
// owner that is present but empty, which callers testing the optional will take over.
Split split(const QString& entry)
{
    const qsizetype dot = entry.indexOf(u'.');
    if (dot < 0) return {entry, std::nullopt};
    return {entry.left(dot), entry.mid(dot + 1, kOwnerLength)};
}

std::vector<Entry> read(const win::IniFile& ini)
{
    std::vector<Entry> result;
    const int count = ini.readInteger(kSection, kCount, 0);
    for (int n = 1; n <= count; ++n)
        result.push_back({ini.readString(kSection, key("S_TAB", n)),
                          ini.readString(kSection, key("S_COL", n)),
                          ini.readString(kSection, key("S_FILT", n))});
    return result;
}

void write(win::IniFile& ini, const std::vector<Entry>& entries)
{
    int count = 0;
    for (const Entry& entry : entries) {
        // A skipped entry uses up no number, so the stored keys run from 1 to count without gaps,
        // as read expects.
        if (entry.table.isEmpty()) continue;
        ++count;
        ini.writeString(kSection, key("S_TAB", count), entry.table);
        ini.writeString(kSection, key("S_COL", count), entry.columns);
        ini.writeString(kSection, key("S_FILT", count), entry.filter);
    }
    ini.writeInteger(kSection, kCount, count);
    // The count key has no number at its end and so does not match, which keeps it out of the
    // deletion below.
    static const QRegularExpression numbered(QStringLiteral("^S_(TAB|COL|FILT)(\\d+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : ini.keys(kSection)) {
        const QRegularExpressionMatch match = numbered.match(name);
        if (match.hasMatch() && match.captured(2).toInt() > count) ini.deleteKey(kSection, name);
    }
}

void add(QTreeWidget& tree, const Entry& entry)
{
    auto* top = new QTreeWidgetItem(&tree);
    top->setText(0, entry.table);
    (new QTreeWidgetItem(top))->setText(0, entry.columns);
    (new QTreeWidgetItem(top))->setText(0, entry.filter);
}

std::vector<Entry> entries(const QTreeWidget& tree)
{
    std::vector<Entry> result;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem& top = *tree.topLevelItem(i);
        result.push_back({top.text(0), childText(top, Columns), childText(top, Filter)});
    }
    return result;
}

// Qt can keep a current item that is not selected, so both states are tested.
QTreeWidgetItem* selectedEntry(const QTreeWidget& tree)
{
    QTreeWidgetItem* item = tree.currentItem();
    return item && !item->parent() && item->isSelected() ? item : nullptr;
}

void removeSelected(QTreeWidget& tree)
{
    QTreeWidgetItem* item = tree.currentItem();
    if (!item) return;
    while (item->parent())
        item = item->parent();
    // Deleting the item takes it out of the tree together with its children.
    delete item;
}

void setChildText(QTreeWidgetItem& entry, Child child, const QString& text)
{
    if (QTreeWidgetItem* node = entry.child(child)) node->setText(0, text);
}

QString childText(const QTreeWidgetItem& entry, Child child)
{
    const QTreeWidgetItem* node = entry.child(child);
    return node ? node->text(0) : QString();
}

} // namespace TableSelection
