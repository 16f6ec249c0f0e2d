#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// What the reference and dependency trees read of the dictionary's keys.
class KeyDictionary
{
public:
    struct KeyName
    {
        QString owner;
        QString name;
    };
    struct TableName
    {
        QString owner;
        QString table;
    };

    virtual ~KeyDictionary() = default;
    // The referenced keys of the table's foreign keys, in the server's order.
    virtual std::vector<KeyName> foreignKeys(const QString& owner, const QString& table) = 0;
    // The table of a key; empty texts when the key is not visible.
    virtual TableName keyTable(const KeyName& key) = 0;
    // A key's columns in position order.
    virtual QStringList keyColumns(const KeyName& key) = 0;
    virtual std::vector<KeyName> primaryKeys(const QString& owner, const QString& table) = 0;
    // The tables whose foreign keys refer to the key, one per referring key.
    virtual QStringList referringTables(const KeyName& key) = 0;
};

struct RefNode
{
    QString text;
    std::vector<RefNode> children;
};

// The tables a table refers to, followed through their own foreign keys. A table met
// before (by name; the walked table is the first) is shown marked "*" and not followed,
// which ends cycles and self references. Nodes are added as they are found, so a failing
// read leaves the tree as far as it was built.
void buildReferenceTree(KeyDictionary& dictionary, const QString& owner, const QString& table,
                        std::vector<RefNode>& tree);

// The table's primary key with its columns, and under it the tables that refer to it.
void buildDependencyTree(KeyDictionary& dictionary, const QString& owner, const QString& table,
                         std::vector<RefNode>& tree);
