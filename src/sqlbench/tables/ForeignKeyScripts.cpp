/*
 * Turns a list of foreign keys into paired scripts. One pass in build appends a key's statement to
 * "away" and its opposite to "back", so both lists hold the keys in the same order. The column
 * list and the key's rules are needed just for re-creating a dropped key.
 */
#include "ForeignKeyScripts.h"

#include "Paths.h"
#include "SqlNames.h"

namespace ForeignKeyScripts {

namespace {

const QString kEnd = QStringLiteral("/");

QString columnList(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns)
        quoted << SqlNames::quoted(column);
    return quoted.join(u',');
}

// What the key keeps besides its columns when it is created again.
QString keyRules(const ForeignKey& key)
{
    // The clauses are joined in a fixed order, each with its own leading space. A disabled key
    // with CASCADE, DEFERRABLE and DEFERRED gives " on delete cascade deferrable initially
    // deferred disable". NO ACTION adds nothing, as Oracle has no clause for it.
    QString rules;
    if (key.deleteRule == u"CASCADE" || key.deleteRule == u"SET NULL")
        rules += QStringLiteral(" on delete ") + key.deleteRule.toLower();
    if (key.deferrable == u"DEFERRABLE")
        rules += QStringLiteral(" deferrable initially ") +
                 (key.deferred == u"DEFERRED" ? QStringLiteral("deferred") : QStringLiteral("immediate"));
    if (!key.enabled) rules += QStringLiteral(" disable");
    return rules;
}

} // namespace

// Here owner and table name the referenced table, while the tables being altered come from each
// key.
Scripts build(const std::vector<ForeignKey>& keys, const QString& owner, const QString& table, bool drop)
{
    Scripts scripts;
    for (const ForeignKey& key : keys) {
        const QString alter = QStringLiteral("alter table ") + SqlNames::qualified(key.owner, key.table);
        const QString name = SqlNames::quoted(key.name);
        if (drop) {
            // The + binds tighter than <<, so the whole statement becomes one list entry and the
            // "/" the next.
            scripts.away << alter + QStringLiteral(" drop constraint ") + name << kEnd;
            scripts.back << alter + QStringLiteral(" add constraint ") + name +
                                QStringLiteral(" foreign key(") + columnList(key.columns) +
                                QStringLiteral(") references ") + SqlNames::qualified(owner, table) +
                                keyRules(key)
                         << kEnd;
        } else if (key.enabled) {
            scripts.away << alter + QStringLiteral(" disable constraint ") + name + u' ' << kEnd;
            scripts.back << alter + QStringLiteral(" enable constraint ") + name + u' ' << kEnd;
        }
    }
    return scripts;
}

QString backScriptPath(const QString& commentsFolder, const QString& owner, const QString& table)
{
    return win::joinPath(commentsFolder, owner + u'_' + table + QStringLiteral(".SQL"));
}

} // namespace ForeignKeyScripts
