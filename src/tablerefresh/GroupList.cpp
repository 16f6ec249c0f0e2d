#include "GroupList.h"

#include <QStringList>

const tipGrupaStr* GroupList::entryOf(const QString& group) const
{
    if (count <= 0) return &entries[0];
    for (int index = 1; index <= count; ++index)
        if (entries[index].grupa == group) return &entries[index];
    return nullptr;
}

GroupList ReadGroupList(const QString& text)
{
    GroupList list;
    bool expectHeader = true;
    bool afterFields = false;
    for (const QString& rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line == u"###") {
            ++list.count;
            list.entries.append(tipGrupaStr{});
            expectHeader = true;
            afterFields = false;
            continue;
        }
        tipGrupaStr& entry = list.entries[list.count];
        if (expectHeader) {
            entry.storitve = line.contains(u"STORITVE");
            entry.grupa = line.section(u' ', 0, 0);
            list.codes += entry.grupa + u',';
            expectHeader = false;
        } else if (line == u"POLJA") {
            afterFields = true;
        } else if (!line.isEmpty() && !afterFields) {
            entry.aktivnosti += line + u',';
        }
    }
    // A closing "###" without its header is no entry.
    if (list.count > 0 && list.entries[list.count].grupa.isEmpty()) {
        list.entries.removeLast();
        --list.count;
    }
    return list;
}

bool ListHoldsItem(const QString& list, const QString& item)
{
    return (u',' + list).contains(u',' + item + u',');
}

bool TakesAllActivities(const tipGrupaStr& entry)
{
    return entry.aktivnosti.isEmpty() || entry.aktivnosti == u"*,";
}
