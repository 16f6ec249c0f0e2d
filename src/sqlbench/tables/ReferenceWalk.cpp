/*
 * Builds two trees of nodes from a key dictionary. The reference tree is recursive: one walk
 * object serves the whole tree, and its set of visited tables is shared by all levels and
 * branches. The dependency tree has two levels, keys and the tables referring to them, and needs
 * no such set.
 */
#include "ReferenceWalk.h"

#include <QSet>

namespace {

class ReferenceWalk
{
public:
    ReferenceWalk(KeyDictionary& dictionary, const QString& table) : dictionary_(dictionary)
    {
        visited_.insert(table);
    }

    void walk(const QString& owner, const QString& table, std::vector<RefNode>& level)
    {
        struct Entry
        {
            KeyDictionary::KeyName key;
            KeyDictionary::TableName target;
            QString columns;
            bool seen;
        };
        // The whole level is read before it descends.
        std::vector<Entry> entries;
        for (const KeyDictionary::KeyName& key : dictionary_.foreignKeys(owner, table)) {
            const KeyDictionary::TableName target = dictionary_.keyTable(key);
            const QString columns = dictionary_.keyColumns(key).join(u',');
            // Tables are marked as met while the level is read, before any descent. If A refers to
            // B and C, and B also to C, then C is followed under A and appears with "*" under B.
            bool seen = visited_.contains(target.table);
            visited_.insert(target.table);
            entries.push_back({key, target, columns, seen});
        }
        for (const Entry& entry : entries) {
            level.push_back({QStringLiteral("%1 %2   %3 (%4)  %5")
                                 .arg(QChar(entry.seen ? u'*' : u' '))
                                 .arg(entry.key.name, entry.target.table, entry.target.owner, entry.columns),
                             {}});
            // The recursion adds to the children of the node just pushed and not to this level, so
            // the reference from back() stays valid throughout.
            if (!entry.seen) walk(entry.target.owner, entry.target.table, level.back().children);
        }
    }

private:
    KeyDictionary& dictionary_;
    QSet<QString> visited_;
};

} // namespace

void buildReferenceTree(KeyDictionary& dictionary, const QString& owner, const QString& table,
                        std::vector<RefNode>& tree)
{
    // A fresh walk for each tree, so tables met in an earlier tree don't count as seen.
    ReferenceWalk(dictionary, table).walk(owner, table, tree);
}

void buildDependencyTree(KeyDictionary& dictionary, const QString& owner, const QString& table,
                         std::vector<RefNode>& tree)
{
    // A table without a primary key adds no nodes.
    for (const KeyDictionary::KeyName& key : dictionary.primaryKeys(owner, table)) {
        tree.push_back(
            {QStringLiteral("%1 (%2)   %3").arg(key.name, key.owner, dictionary.keyColumns(key).join(u',')),
             {}});
        for (const QString& referring : dictionary.referringTables(key))
            tree.back().children.push_back({referring, {}});
    }
}
