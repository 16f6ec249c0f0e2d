#pragma once

#include <QList>
#include <QString>

// The group list of the group export: which groups, and per group which activities and
// whether their services go along.

// One entry of the list.
struct tipGrupaStr
{
    QString grupa;      // the group code
    bool storitve = false; // the services of the group's activities go along
    QString aktivnosti; // the activity codes, each followed by ","
};

struct GroupList
{
    // Entry 0 holds the lines before the first "###"; entries 1..count follow.
    QList<tipGrupaStr> entries{tipGrupaStr{}};
    int count = 0;
    // The group codes, each followed by ",".
    QString codes;

    // The entry that describes the group: the first numbered one of its code, entry 0 when
    // the list has no numbered entries, none (nullptr) otherwise.
    const tipGrupaStr* entryOf(const QString& group) const;
};

// Parses the lines of the group list.
GroupList ReadGroupList(const QString& text);

// True when `item` is one whole item of a list whose items each end with ",".
bool ListHoldsItem(const QString& list, const QString& item);

// True when the entry takes every activity of its group (no list, or only "*").
bool TakesAllActivities(const tipGrupaStr& entry);
