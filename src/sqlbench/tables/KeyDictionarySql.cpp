/*
 * Answers questions about keys with five queries that are set up once and run again with new
 * binds. Each reading method goes through run, copies the fields it needs into plain values and
 * closes the query before returning, so a recursive walk can use the same query again at a deeper
 * level. Separately, fillRefTree lets a callback build nodes in memory and then turns them into
 * tree items.
 */
#include "KeyDictionarySql.h"

#include "FormWidgets.h"
#include "TOracleQuery.h"

#include <QTreeWidget>

KeyDictionarySql::KeyDictionarySql(QObject* owner, TOracleSession* session, const QString& ownerBind)
    : owner_(owner), session_(session), ownerBind_(ownerBind)
{
    // Just the bind's name goes into the SQL text: "upor" gives "owner=:upor". The owner's value
    // is set at each run.
    const QString bind = u':' + ownerBind_;
    // Constraint type 'R' is a foreign key, and 'P' in quPK a primary key.
    quRef =
        query("quRef", QStringLiteral("select * from all_constraints where owner=%1 and table_name=:tabela "
                                      "and constraint_type='R'")
                           .arg(bind));
    quDeepRef =
        query("quDeepRef", QStringLiteral("select owner,table_name from all_constraints where owner=%1 and "
                                          "constraint_name=:cons")
                               .arg(bind));
    quColRef = query("quColRef", QStringLiteral("select column_name from all_cons_columns where owner=%1 and "
                                                "constraint_name=:cons order by position")
                                     .arg(bind));
    quPK =
        query("quPK", QStringLiteral("select owner,constraint_name  from all_constraints where owner=%1 and "
                                     "table_name=:tabela and constraint_type='P'")
                          .arg(bind));
    quDepen =
        query("quDepen", QStringLiteral("select owner,table_name from all_constraints where r_owner= %1 and "
                                        "r_constraint_name= :pk")
                             .arg(bind));
}

// Declares the owner bind, which all five queries share. The second bind differs between them and
// is left to run.
TOracleQuery* KeyDictionarySql::query(const char* name, const QString& sql)
{
    auto* result = FormWidgets::named<TOracleQuery>(name, owner_);
    result->SetSession(session_);
    result->SetSQL({sql});
    result->DeclareVariable(ownerBind_, otString);
    return result;
}

// Returns the same query it was given, positioned for reading, so that callers can loop over it
// directly. Closing it is up to them.
TOracleQuery& KeyDictionarySql::run(TOracleQuery& query, const QString& owner, const char* bind,
                                    const QString& value)
{
    const QString name = QString::fromLatin1(bind);
    // The second bind is declared on the first run; the check keeps later runs from declaring it
    // again.
    if (!query.VariableExists(name)) query.DeclareVariable(name, otString);
    query.SetVariable(ownerBind_, owner);
    query.SetVariable(name, value);
    query.Execute();
    return query;
}

// The names returned are those of the keys referred to, not of the foreign keys themselves, so
// keyTable and keyColumns lead to the referenced side. Two foreign keys to the same key give two
// equal entries.
std::vector<KeyDictionary::KeyName> KeyDictionarySql::foreignKeys(const QString& owner, const QString& table)
{
    std::vector<KeyName> keys;
    for (TOracleQuery& rows = run(*quRef, owner, "tabela", table); !rows.Eof(); rows.Next())
        keys.push_back({rows.FieldAsString(QStringLiteral("R_OWNER")),
                        rows.FieldAsString(QStringLiteral("R_CONSTRAINT_NAME"))});
    quRef->Close();
    return keys;
}

KeyDictionary::TableName KeyDictionarySql::keyTable(const KeyName& key)
{
    TOracleQuery& rows = run(*quDeepRef, key.owner, "cons", key.name);
    TableName table;
    // A constraint name is unique within its owner, so one row is enough.
    if (!rows.Eof())
        table = {rows.FieldAsString(QStringLiteral("OWNER")),
                 rows.FieldAsString(QStringLiteral("TABLE_NAME"))};
    rows.Close();
    return table;
}

QStringList KeyDictionarySql::keyColumns(const KeyName& key)
{
    QStringList columns;
    for (TOracleQuery& rows = run(*quColRef, key.owner, "cons", key.name); !rows.Eof(); rows.Next())
        columns << rows.FieldAsString(0);
    quColRef->Close();
    return columns;
}

// A table has at most one primary key, so the list holds one entry or none.
std::vector<KeyDictionary::KeyName> KeyDictionarySql::primaryKeys(const QString& owner, const QString& table)
{
    std::vector<KeyName> keys;
    for (TOracleQuery& rows = run(*quPK, owner, "tabela", table); !rows.Eof(); rows.Next())
        keys.push_back({rows.FieldAsString(0), rows.FieldAsString(1)});
    quPK->Close();
    return keys;
}

// The names come without their owners, although the query selects both.
QStringList KeyDictionarySql::referringTables(const KeyName& key)
{
    QStringList tables;
    for (TOracleQuery& rows = run(*quDepen, key.owner, "pk", key.name); !rows.Eof(); rows.Next())
        tables << rows.FieldAsString(QStringLiteral("TABLE_NAME"));
    quDepen->Close();
    return tables;
}

namespace {

// Goes depth first. An item attaches itself to the parent given to its constructor, which then
// owns it; a null parent means the top level, and the tree is passed along for that case.
void showRefNodes(QTreeWidget& tree, const std::vector<RefNode>& nodes, QTreeWidgetItem* parent = nullptr)
{
    for (const RefNode& node : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        item->setText(0, node.text);
        showRefNodes(tree, node.children, item);
    }
}

} // namespace

void fillRefTree(QTreeWidget& tree, const std::function<void(std::vector<RefNode>&)>& build)
{
    tree.clear();
    // The callback fills this list by reference instead of returning one, so the nodes added
    // before an exception are still here for the catch block to show.
    std::vector<RefNode> nodes;
    try {
        build(nodes);
    } catch (...) {
        showRefNodes(tree, nodes);
        throw;
    }
    showRefNodes(tree, nodes);
    // Reached after a complete build; a partly read tree is shown without being expanded.
    tree.expandAll();
}
