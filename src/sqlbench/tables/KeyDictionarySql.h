#pragma once

#include "ReferenceWalk.h"

#include <functional>

class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class TOracleQuery;
class TOracleSession;

// The keys as ALL_CONSTRAINTS and ALL_CONS_COLUMNS show them to the session's user. The
// owner is bound by the given name (the browser's "upor", the references window's "oper").
class KeyDictionarySql : public KeyDictionary
{
public:
    KeyDictionarySql(QObject* owner, TOracleSession* session, const QString& ownerBind);

    std::vector<KeyName> foreignKeys(const QString& owner, const QString& table) override;
    TableName keyTable(const KeyName& key) override;
    QStringList keyColumns(const KeyName& key) override;
    std::vector<KeyName> primaryKeys(const QString& owner, const QString& table) override;
    QStringList referringTables(const KeyName& key) override;

private:
    TOracleQuery* query(const char* name, const QString& sql);
    // Opens the query with its binds; the rows' fields are read by the caller.
    TOracleQuery& run(TOracleQuery& query, const QString& owner, const char* bind, const QString& value);

    QObject* owner_;
    TOracleSession* session_;
    QString ownerBind_;
    TOracleQuery* quRef;
    TOracleQuery* quDeepRef;
    TOracleQuery* quColRef;
    TOracleQuery* quPK;
    TOracleQuery* quDepen;
};

// Builds a tree into the view, which is cleared first; what was read before a failure is
// shown and the failure goes on to the caller.
void fillRefTree(QTreeWidget& tree, const std::function<void(std::vector<RefNode>&)>& build);
