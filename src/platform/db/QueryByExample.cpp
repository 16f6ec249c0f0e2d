#include "QueryByExample.h"

#include "OraTypes.h"

#include <array>

namespace ora {

QbeQuery buildQbeQuery(const QString& baseText, const std::vector<QbeCondition>& conditions)
{
    static const std::array<QString, 7> operators = {
        QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>"), QStringLiteral("!="),
        QStringLiteral("="),  QStringLiteral(">"),  QStringLiteral("<")};
    QbeQuery query;
    if (conditions.empty()) {
        query.text = baseText;
        return query;
    }
    QStringList where;
    for (const QbeCondition& condition : conditions) {
        if (condition.column.contains(u'"'))
            throw EDatabaseError(QStringLiteral("Invalid identifier %1").arg(condition.column));
        const QString column = u'"' + condition.column + u'"';
        const QString criteria = condition.criteria.trimmed();
        const QString upper = criteria.toUpper().simplified();
        if (upper == u"NULL" || upper == u"IS NULL") {
            where << column + QStringLiteral(" is null");
            continue;
        }
        if (upper == u"NOT NULL" || upper == u"IS NOT NULL") {
            where << column + QStringLiteral(" is not null");
            continue;
        }
        QString op = QStringLiteral("=");
        QString value = criteria;
        bool explicitOperator = false;
        for (const QString& candidate : operators) {
            if (criteria.startsWith(candidate)) {
                op = candidate;
                value = criteria.mid(candidate.size()).trimmed();
                explicitOperator = true;
                break;
            }
        }
        if (!explicitOperator && (criteria.contains(u'%') || criteria.contains(u'_')))
            op = QStringLiteral("like");
        const QString bind = QStringLiteral("QBE%1").arg(query.binds.size() + 1);
        query.binds.emplace_back(bind, Value(value));
        where << QStringLiteral("%1 %2 :%3").arg(column, op, bind);
    }
    query.text =
        QStringLiteral("select * from (\n%1\n) where %2").arg(baseText, where.join(QStringLiteral(" and ")));
    return query;
}

} // namespace ora
