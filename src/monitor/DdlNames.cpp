#include "DdlNames.h"

#include "Errors.h"
#include "SqlNames.h"

#include <QRegularExpression>

namespace DdlNames {

QString typedName(const QString& typed)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z0-9_$#]{1,30}$"));
    const QString name = typed.trimmed().toUpper();
    if (!plain.match(name).hasMatch()) throw EZorvError(QStringLiteral("NEVELJAVNO IME: \"%1\"").arg(typed));
    return name.front().isLetter() ? name : SqlNames::quoted(name);
}

QString dictionaryName(const QString& name)
{
    return SqlNames::isIdentifier(name) && name == name.toUpper() ? name : SqlNames::quoted(name);
}

QString quotedPassword(const QString& password)
{
    if (password.isEmpty()) throw EZorvError(QStringLiteral("GESLO JE PRAZNO"));
    if (password.contains(u'"')) throw EZorvError(QStringLiteral("GESLO NE SME VSEBOVATI ZNAKA \""));
    return u'"' + password + u'"';
}

QString fileLiteral(const QString& path)
{
    QString doubled = path;
    doubled.replace(u'\'', QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

QString checkedNumber(const QString& typed, const QString& what)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}$"));
    const QString number = typed.trimmed();
    if (!number.isEmpty() && !digits.match(number).hasMatch())
        throw EZorvError(QStringLiteral("%1: \"%2\" NI ŠTEVILO").arg(what, typed));
    return number;
}

} // namespace DdlNames
