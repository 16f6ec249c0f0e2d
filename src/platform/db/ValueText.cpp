#include "ValueText.h"

#include <atomic>
#include <charconv>
#include <cmath>

namespace ora {

namespace {
std::atomic<char16_t> separator{u'.'};
}

QChar decimalSeparator()
{
    return QChar(separator.load());
}

void setDecimalSeparator(QChar value)
{
    separator.store(value.unicode());
}

QString numberText(std::int64_t value)
{
    return QString::number(value);
}

QString numberText(double value)
{
    if (!std::isfinite(value)) return QString::number(value);
    char buffer[400];
    // The shortest fixed form that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (decimalSeparator() != u'.') text.replace(u'.', decimalSeparator());
    return text;
}

std::optional<double> parseNumber(const QString& text)
{
    QString normal = text.trimmed();
    if (normal.isEmpty()) return std::nullopt;
    if (decimalSeparator() != u'.') normal.replace(decimalSeparator(), u'.');
    bool ok = false;
    const double value = normal.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

QString trimRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return end == text.size() ? text : text.left(end);
}

QDateTime naiveDateTime(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC);
}

} // namespace ora
