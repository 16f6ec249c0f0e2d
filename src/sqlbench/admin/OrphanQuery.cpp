/*
 * Builds an anti-join as plain SQL text by walking two column lists in step; nothing is run here.
 */
#include "OrphanQuery.h"

#include "SqlNames.h"

namespace OrphanQuery {

QString text(const Key& child, const Key& parent)
{
    // The loop indexes both lists with one counter, so unequal lengths must stop here.
    if (child.columns.isEmpty() || child.columns.size() != parent.columns.size()) return {};
    QStringList filled, pairs;
    for (qsizetype i = 0; i < child.columns.size(); ++i) {
        const QString column = QStringLiteral("tbl.") + SqlNames::quoted(child.columns[i]);
        // Without this test a null key column would make the comparison unknown and the row would
        // count as an orphan.
        filled << column + QStringLiteral(" is not null");
        pairs << SqlNames::quoted(parent.columns[i]) + u'=' + column;
    }
    return QStringLiteral("select * from ") + SqlNames::qualified(child.owner, child.table) +
           QStringLiteral(" tbl  where ") + filled.join(QStringLiteral(" and ")) +
           QStringLiteral(" and not exists   (select * from ") +
           SqlNames::qualified(parent.owner, parent.table) + QStringLiteral(" where ") +
           pairs.join(QStringLiteral(" and ")) + u')';
}

} // namespace OrphanQuery
