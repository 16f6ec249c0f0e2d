#include "SqlNames.h"

#include "Errors.h"

#include <QRegularExpression>

namespace SqlNames {

bool isIdentifier(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]{0,29}$"));
    return identifier.match(name).hasMatch();
}

QString quoted(const QString& name)
{
    if (name.isEmpty() || name.size() > 128 || name.contains(u'"'))
        throw EZorvError(QStringLiteral("\"%1\" is not a valid object name").arg(name));
    return u'"' + name + u'"';
}

QString qualified(const QString& owner, const QString& name)
{
    return quoted(owner) + u'.' + quoted(name);
}

} // namespace SqlNames
