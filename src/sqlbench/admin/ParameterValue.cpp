#include "ParameterValue.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

namespace {

// A date typed as day, month and year in the format's order, with its separator; a year of
// one or two digits lies between 1950 and 2049.
bool isDate(const QString& value, const QString& format)
{
    QString order;
    QChar separator;
    for (const QChar c : format) {
        const QChar part = c.toLower();
        if (part == u'd' || part == u'm' || part == u'y') {
            if (!order.contains(part)) order += part;
        } else if (separator.isNull() && !c.isSpace()) {
            separator = c;
        }
    }
    if (order.size() != 3 || separator.isNull()) return false;
    const QStringList parts = value.split(separator);
    if (parts.size() != 3) return false;
    int day = 0;
    int month = 0;
    int year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString digits = parts[i].trimmed();
        if (digits.isEmpty() || digits.size() > 4) return false;
        bool ok = false;
        const int number = digits.toInt(&ok);
        if (!ok || number < 0) return false;
        if (order[i] == u'd') day = number;
        if (order[i] == u'm') month = number;
        if (order[i] == u'y') year = digits.size() <= 2 ? (number < 50 ? 2000 : 1900) + number : number;
    }
    return QDate(year, month, day).isValid();
}

bool hasType(const QString& value, const QString& type, const QString& shortDateFormat)
{
    if (type == u"N") {
        bool ok = false;
        value.trimmed().toLongLong(&ok);
        return ok;
    }
    if (type == u"D") return isDate(value, shortDateFormat);
    return true;
}

} // namespace

namespace ParameterValue {

QString error(const QString& value, const QString& type, const QString& allowed, const QString& shortDateFormat)
{
    if (value.isEmpty()) return {};
    if (!hasType(value, type, shortDateFormat))
        return QStringLiteral("Vrednost:  '") + value + QStringLiteral("'   ni tipa ") + type + u'!';
    if (allowed.isEmpty()) return {};
    // The value must be one of the listed values, not just a part of the list.
    for (const QString& choice : allowed.split(u','))
        if (choice.trimmed() == value) return {};
    return QStringLiteral("Vrednost:  '") + value + QStringLiteral("'  ni v definiranih vrednostih!");
}

QString shortDateFormat()
{
    return QLocale().dateFormat(QLocale::ShortFormat);
}

} // namespace ParameterValue
