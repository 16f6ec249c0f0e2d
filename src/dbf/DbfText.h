#pragma once

// Text rules of field values, for both QString and the bytes of a record.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <optional>

namespace dbf {

// Right-aligned in `width`: blanks on the left, or the last `width` characters.
template <typename Text> Text padLeft(const Text& text, qsizetype width)
{
    width = std::max<qsizetype>(width, 0);
    if (text.size() >= width) return text.right(width);
    return Text(width - text.size(), ' ') + text;
}

// Left-aligned in `width`: blanks on the right, or the first `width` characters.
template <typename Text> Text padRight(const Text& text, qsizetype width)
{
    width = std::max<qsizetype>(width, 0);
    if (text.size() >= width) return text.left(width);
    return text + Text(width - text.size(), ' ');
}

// The letters a-z turned into A-Z; every other character is kept.
QString asciiUpper(QString text);

// The length of the bytes without trailing blanks and control characters.
qsizetype trimmedRightLength(const char* bytes, qsizetype size);

// A decimal number ("." as separator, optional sign and exponent, blanks around it);
// nullopt for anything else, also for infinities and NaN.
std::optional<double> parseNumber(QStringView text);
// A decimal integer of 32 bits (optional sign, blanks around it); nullopt for anything else.
std::optional<int> parseInteger(QStringView text);

// The number in fixed notation with `decimals` decimals and at most 18 significant digits,
// "." as decimal separator, at most 23 characters; `fallback` for a value that is no
// finite number.
QString fixedNumberText(double value, int decimals, const QString& fallback);

} // namespace dbf
