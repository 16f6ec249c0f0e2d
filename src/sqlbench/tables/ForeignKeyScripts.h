#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The scripts that take away the foreign keys pointing at a table and bring them back:
// disabled and enabled, or dropped and re-created with their columns, delete rule and
// deferral. A key that is already disabled is left so: it is not switched, and one that is
// dropped comes back disabled. Each statement is a line, followed by a line "/".
namespace ForeignKeyScripts {

struct ForeignKey
{
    QString owner;
    QString table;
    QString name;
    QStringList columns; // in position order
    QString deleteRule;  // NO ACTION, CASCADE, SET NULL
    QString deferrable;  // DEFERRABLE or NOT DEFERRABLE
    QString deferred;    // DEFERRED or IMMEDIATE
    bool enabled = true;
};

struct Scripts
{
    QStringList away;
    QStringList back;
};

Scripts build(const std::vector<ForeignKey>& keys, const QString& owner, const QString& table, bool drop);

// The file that keeps the back script: the owner and table in the comments folder.
QString backScriptPath(const QString& commentsFolder, const QString& owner, const QString& table);

} // namespace ForeignKeyScripts
