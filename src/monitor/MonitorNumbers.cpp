/*
 * Converts typed text with Qt's own C-locale parsing after trimming the blanks around it; two
 * functions throw EZorvError quoting the text as typed, the third answers with the caller's
 * fallback.
 */
#include "MonitorNumbers.h"

#include "Errors.h"

namespace MonitorNumbers {

qlonglong integerOf(const QString& text)
{
    bool valid = false;
    const qlonglong value = text.trimmed().toLongLong(&valid);
    if (!valid) throw EZorvError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

double decimalOf(const QString& text)
{
    bool valid = false;
    QString normal = text.trimmed();
    normal.replace(u',', u'.');
    const double value = normal.toDouble(&valid);
    if (!valid) throw EZorvError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

qlonglong integerOr(const QString& text, qlonglong fallback)
{
    bool valid = false;
    const qlonglong value = text.trimmed().toLongLong(&valid);
    return valid ? value : fallback;
}

} // namespace MonitorNumbers
