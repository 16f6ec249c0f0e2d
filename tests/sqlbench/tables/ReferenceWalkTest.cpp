// The reference and dependency trees over a small dictionary of keys.
#include "ReferenceWalk.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// Tables by name with their foreign keys (the referenced key's name) and primary key;
// every object belongs to ZARN.
class FakeKeys : public KeyDictionary
{
public:
    void table(const QString& name, const QString& primaryKey, const QStringList& references)
    {
        // An empty primaryKey stands for a table without one. It is kept out of keyTable_, so that
        // no key name leads to such a table.
        primary_[name] = primaryKey;
        if (!primaryKey.isEmpty()) keyTable_[primaryKey] = name;
        references_[name] = references;
    }

    std::vector<KeyName> foreignKeys(const QString&, const QString& table) override
    {
        // Keys keep the order and the duplicates given to table(), which the expected trees depend
        // on. The owner is ignored.
        std::vector<KeyName> keys;
        for (const QString& key : references_.value(table))
            keys.push_back({"ZARN", key});
        return keys;
    }
    TableName keyTable(const KeyName& key) override
    {
        // An unknown key gives an empty owner and name, the way a key the user may not see is
        // played in these tests.
        if (!keyTable_.contains(key.name)) return {};
        return {"ZARN", keyTable_.value(key.name)};
    }
    // Columns are made up from the key's name, even for a key that no table holds; PK_B gives
    // PK_B_A and PK_B_B.
    QStringList keyColumns(const KeyName& key) override { return {key.name + "_A", key.name + "_B"}; }
    std::vector<KeyName> primaryKeys(const QString&, const QString& table) override
    {
        if (primary_.value(table).isEmpty()) return {};
        return {{"ZARN", primary_.value(table)}};
    }
    QStringList referringTables(const KeyName& key) override
    {
        // A table is listed once for each of its keys that matches, so two references to the same
        // key give its name twice. QMap iterates in key order, which makes the result
        // alphabetical.
        QStringList tables;
        for (auto it = references_.cbegin(); it != references_.cend(); ++it)
            for (const QString& reference : it.value())
                if (reference == key.name) tables << it.key();
        return tables;
    }

private:
    QMap<QString, QString> primary_;
    QMap<QString, QString> keyTable_;
    QMap<QString, QStringList> references_;
};

// Writes the parent before its children and indents each level by two blanks. The reference nodes'
// own text starts with two blanks or with "* ", which adds to that indent.
QStringList flatten(const std::vector<RefNode>& nodes, const QString& indent = {})
{
    QStringList lines;
    for (const RefNode& node : nodes)
        lines << indent + node.text << flatten(node.children, indent + "  ");
    return lines;
}

} // namespace

TEST(ReferenceWalk, FollowsKeysAndStopsAtTablesMetBefore)
{
    FakeKeys keys;
    keys.table("A", "PK_A", {"PK_B", "PK_A"}); // refers to B and to itself
    keys.table("B", "PK_B", {"PK_A", "PK_C"}); // back to A: a cycle
    keys.table("C", "PK_C", {});
    keys.table("D", "", {"PK_C", "PK_C"}); // C twice
    std::vector<RefNode> tree;
    buildReferenceTree(keys, "ZARN", "A", tree);
    // A counts as met from the start. B is new and is opened; below it PK_A leads back to A, so it
    // gets a star and no children, while C is new. The last line is A's reference to itself,
    // starred as well.
    EXPECT_EQ(flatten(tree),
              QStringList({"  PK_B   B (ZARN)  PK_B_A,PK_B_B", "  * PK_A   A (ZARN)  PK_A_A,PK_A_B",
                           "    PK_C   C (ZARN)  PK_C_A,PK_C_B", "* PK_A   A (ZARN)  PK_A_A,PK_A_B"}));

    tree.clear();
    buildReferenceTree(keys, "ZARN", "D", tree);
    // The star is for any table met earlier in the walk, not just for those above the node: the
    // second PK_C is a sibling of the first. D has no primary key, which does not matter for
    // outgoing references.
    EXPECT_EQ(flatten(tree),
              QStringList({"  PK_C   C (ZARN)  PK_C_A,PK_C_B", "* PK_C   C (ZARN)  PK_C_A,PK_C_B"}));

    tree.clear();
    buildReferenceTree(keys, "ZARN", "C", tree);
    EXPECT_TRUE(tree.empty());
}

TEST(ReferenceWalk, AKeyOutOfSightGivesEmptyNames)
{
    FakeKeys keys;
    keys.table("A", "PK_A", {"PK_HIDDEN"});
    std::vector<RefNode> tree;
    buildReferenceTree(keys, "ZARN", "A", tree);
    // The four blanks are the three that follow the key name and the one before the bracket, with
    // the empty table name between them.
    EXPECT_EQ(flatten(tree), QStringList({"  PK_HIDDEN    ()  PK_HIDDEN_A,PK_HIDDEN_B"}));
}

TEST(ReferenceWalk, DependenciesListEachReferringKeyUnderThePrimaryKey)
{
    FakeKeys keys;
    keys.table("A", "PK_A", {});
    keys.table("B", "PK_B", {"PK_A", "PK_A"});
    keys.table("C", "", {"PK_A"});
    std::vector<RefNode> tree;
    buildDependencyTree(keys, "ZARN", "A", tree);
    // B refers to PK_A through two keys and is listed twice, without a star. The order B, B, C
    // comes from referringTables.
    EXPECT_EQ(flatten(tree), QStringList({"PK_A (ZARN)   PK_A_A,PK_A_B", "  B", "  B", "  C"}));
    tree.clear();
    // C has no primary key that others could refer to, so there is not even a top line.
    buildDependencyTree(keys, "ZARN", "C", tree);
    EXPECT_TRUE(tree.empty());
}
