#include "DbfText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace dbf {

namespace {

constexpr int kSignificantDigits = 18;
constexpr int kMaxNumberText = 23;

} // namespace

QString asciiUpper(QString text)
{
    for (QChar& c : text) {
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}

qsizetype trimmedRightLength(const char* bytes, qsizetype size)
{
    while (size > 0 && quint8(bytes[size - 1]) <= quint8(' '))
        --size;
    return size;
}

namespace {

// The trimmed text as ASCII without a leading "+" in `out`; false when it holds anything
// else or is too long to be a number.
bool asciiNumberText(QStringView text, std::array<char, 64>& out, qsizetype& size)
{
    text = text.trimmed();
    if (text.startsWith(u'+')) {
        text = text.sliced(1);
        if (text.startsWith(u'-')) return false;
    }
    if (text.isEmpty() || text.size() > qsizetype(out.size())) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7F) return false;
        out[size_t(i)] = char(c);
    }
    size = text.size();
    return true;
}

template <typename Number> std::optional<Number> parseAscii(QStringView text)
{
    std::array<char, 64> ascii;
    qsizetype size = 0;
    if (!asciiNumberText(text, ascii, size)) return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + size, value);
    if (error != std::errc() || end != ascii.data() + size) return std::nullopt;
    return value;
}

} // namespace

std::optional<double> parseNumber(QStringView text)
{
    const std::optional<double> value = parseAscii<double>(text);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<int> parseInteger(QStringView text)
{
    return parseAscii<int>(text);
}

QString fixedNumberText(double value, int decimals, const QString& fallback)
{
    if (!std::isfinite(value)) return fallback;
    const double magnitude = std::fabs(value);
    // More integer digits than the precision holds: scientific notation, as fixed
    // formatting does for such values.
    if (magnitude >= 1e18) return QString::number(value, 'E', kSignificantDigits - 1).left(kMaxNumberText);
    // Decimals beyond the significant digits are shown as zeros.
    const int integerDigits = magnitude < 1 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
    const int shown = std::clamp(kSignificantDigits - integerDigits, 0, decimals);
    QString text = QString::number(value, 'f', shown);
    if (shown < decimals)
        text += (shown == 0 ? QStringLiteral(".") : QString()) + QString(decimals - shown, u'0');
    // A value that rounds to zero has no sign ("-0.00" is not written).
    const auto nonZeroDigit = [](QChar c) { return c >= u'1' && c <= u'9'; };
    if (text.startsWith(u'-') && std::none_of(text.begin(), text.end(), nonZeroDigit)) text.remove(0, 1);
    return text.left(kMaxNumberText);
}

} // namespace dbf
