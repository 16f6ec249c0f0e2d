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

namespace {

// A decimal as 0.digits * 10^exponent, the digits without leading or trailing zeros.
struct DecimalDigits
{
    bool negative = false;
    QString digits;
    int exponent = 0;
};

// Sign, digits with at most one point (the separator above or "."), an exponent.
std::optional<DecimalDigits> readDecimal(const QString& text)
{
    QString normal = text.trimmed();
    if (decimalSeparator() != u'.') normal.replace(decimalSeparator(), u'.');
    DecimalDigits out;
    qsizetype i = 0;
    out.negative = i < normal.size() && normal[i] == u'-';
    if (i < normal.size() && (normal[i] == u'-' || normal[i] == u'+')) ++i;
    int written = 0;
    bool point = false;
    for (; i < normal.size(); ++i) {
        const QChar c = normal[i];
        if (c == u'.' && !point) {
            point = true;
        } else if (c.isDigit() && c.unicode() < 0x80) {
            ++written;
            if (out.digits.isEmpty() && c == u'0') {
                if (point) --out.exponent;
                continue;
            }
            out.digits += c;
            if (!point) ++out.exponent;
        } else {
            break;
        }
    }
    if (written == 0) return std::nullopt;
    if (i < normal.size()) {
        if (normal[i] != u'e' && normal[i] != u'E') return std::nullopt;
        bool ok = false;
        const int shift = QStringView(normal).mid(i + 1).toInt(&ok);
        if (!ok || shift < -1000 || shift > 1000) return std::nullopt;
        out.exponent += shift;
    }
    while (out.digits.endsWith(u'0'))
        out.digits.chop(1);
    if (out.digits.isEmpty()) out = DecimalDigits{};
    return out;
}

// Plain digits with "." ("0.5" or, as the server writes it, ".5").
QString positionalText(const DecimalDigits& d, bool leadingZero)
{
    QString text = d.negative ? QStringLiteral("-") : QString();
    if (d.digits.isEmpty()) return QStringLiteral("0");
    if (d.exponent <= 0)
        text += (leadingZero ? QStringLiteral("0.") : QStringLiteral(".")) + QString(-d.exponent, u'0') +
                d.digits;
    else if (d.exponent >= d.digits.size())
        text += d.digits + QString(d.exponent - d.digits.size(), u'0');
    else
        text += d.digits.left(d.exponent) + u'.' + d.digits.mid(d.exponent);
    return text;
}

} // namespace

QString numberText(const DecimalText& value)
{
    const std::optional<DecimalDigits> d = readDecimal(value.digits);
    QString text = d ? positionalText(*d, true) : value.digits;
    if (decimalSeparator() != u'.') text.replace(u'.', decimalSeparator());
    return text;
}

QString numberText(const Value& number)
{
    if (number.isInt()) return numberText(number.asInt());
    if (number.isDecimal()) return numberText(std::get<DecimalText>(number.storage()));
    return numberText(number.asDouble());
}

std::optional<Value> parseNumberValue(const QString& text)
{
    const std::optional<DecimalDigits> d = readDecimal(text);
    if (!d) return std::nullopt;
    if (d->digits.isEmpty()) return Value(std::int64_t(0));
    const QString sign = d->negative ? QStringLiteral("-") : QString();
    if (d->exponent >= d->digits.size() && d->exponent <= 19) {
        bool ok = false;
        const std::int64_t whole =
            (sign + d->digits + QString(d->exponent - d->digits.size(), u'0')).toLongLong(&ok);
        if (ok) return Value(whole);
    }
    if (d->digits.size() <= 15 && d->exponent < d->digits.size())
        return Value(
            (sign + QStringLiteral(".") + d->digits + u'e' + QString::number(d->exponent)).toDouble());
    // The server's text: positional up to 64 characters, else scientific.
    const QString positional = positionalText(*d, false);
    if (positional.size() <= 64 + (d->negative ? 1 : 0)) return Value(DecimalText{positional});
    const QString mantissa = d->digits.size() > 1 ? d->digits.left(1) + u'.' + d->digits.mid(1) : d->digits;
    const int power = d->exponent - 1;
    return Value(DecimalText{sign + mantissa + u'E' + QChar(power < 0 ? u'-' : u'+') +
                             QString::number(std::abs(power)).rightJustified(2, u'0')});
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
