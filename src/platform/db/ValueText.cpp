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
    // A double carries 15 significant decimal digits; more would show binary noise
    // (0.1 + 0.2 as 0.30000000000000004) that the server's decimal never has.
    constexpr int significant = 15;
    const int magnitude = value == 0 ? 0 : int(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::max(0, significant - 1 - magnitude);
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    if (text == u"-0") text = QStringLiteral("0");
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
