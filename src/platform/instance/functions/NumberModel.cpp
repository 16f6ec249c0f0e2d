#include "NumberModel.h"

#include "NumberMath.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace inst::fn {
namespace {

using Kind = NumberModel::Kind;
using Sign = NumberModel::Sign;
using Currency = NumberModel::Currency;

[[noreturn]] void invalidModel()
{
    throw oraError(1481);
}

bool at(std::string_view s, std::size_t i, std::string_view word)
{
    if (s.size() - i < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (std::toupper(static_cast<unsigned char>(s[i + k])) != word[k]) return false;
    }
    return true;
}

int currencyWidth(const NumberModel& m, const Nls& nls)
{
    switch (m.currency) {
    case Currency::Dollar:
        return 1;
    case Currency::Local:
        return int(nls.currency.size());
    default:
        return 0;
    }
}

// The width of the output without FM; also the number of '#' of an overflow.
int fullWidth(const NumberModel& m, const Nls& nls)
{
    int width = int(m.integerPart.size()) + (m.decimal ? 1 : 0) + m.fractionDigits + currencyWidth(m, nls);
    if (m.kind == Kind::Scientific) width += 4;
    width += m.sign == Sign::Brackets ? 2 : 1;
    return width;
}

void appendHashes(std::string& out, int width)
{
    out.append(std::size_t(width), '#');
}

void appendCurrency(std::string& out, const NumberModel& m, const Nls& nls)
{
    if (m.currency == Currency::Dollar)
        out += '$';
    else if (m.currency == Currency::Local)
        out += nls.currency;
}

// Sign and currency around a body of digits; pads to the full width unless FM.
void finish(std::string& out, std::string_view body, bool negative, const NumberModel& m, const Nls& nls)
{
    thread_local std::string text;
    text.clear();
    switch (m.sign) {
    case Sign::Default:
        if (negative) text += '-';
        break;
    case Sign::LeadingS:
        text += negative ? '-' : '+';
        break;
    case Sign::Brackets:
        if (negative) text += '<';
        break;
    default:
        break;
    }
    appendCurrency(text, m, nls);
    text += body;
    switch (m.sign) {
    case Sign::TrailingS:
        text += negative ? '-' : '+';
        break;
    case Sign::TrailingMinus:
        if (negative)
            text += '-';
        else if (!m.fill)
            text += ' ';
        break;
    case Sign::Brackets:
        if (negative)
            text += '>';
        else if (!m.fill)
            text += ' ';
        break;
    default:
        break;
    }
    const int width = fullWidth(m, nls);
    const int length = int(text.size());
    if (!m.fill && length < width) out.append(std::size_t(width - length), ' ');
    out += text;
}

void appendFixed(std::string& out, Decimal v, const NumberModel& m, const Nls& nls)
{
    shiftDecimal(v, m.shift);
    roundDecimal(v, m.fractionDigits);
    if (v.integerDigits() > m.integerDigits) {
        appendHashes(out, fullWidth(m, nls));
        return;
    }
    if (m.blankZero && v.isZero()) {
        if (!m.fill) out.append(std::size_t(fullWidth(m, nls)), ' ');
        return;
    }
    const int forced = m.firstZero >= 0 ? m.integerDigits - m.firstZero : 0;
    int printed = std::max(v.integerDigits(), forced);
    if (printed == 0 && m.fractionDigits == 0) printed = 1;

    thread_local std::string body;
    body.clear();
    int digitIndex = 0;
    bool started = false;
    for (char slot : m.integerPart) {
        if (slot == ',' || slot == 'G') {
            if (started) body += slot == 'G' ? nls.groupChar : ',';
            continue;
        }
        const int power = m.integerDigits - 1 - digitIndex++;
        if (power < printed) {
            started = true;
            body += v.digitAt(power);
        }
    }
    if (m.decimal) {
        body += m.decimal == 'D' ? nls.decimalChar : '.';
        int shown = m.fractionDigits;
        if (m.fill) {
            while (shown > m.fractionZeros && v.digitAt(-shown) == '0')
                --shown;
        }
        for (int i = 1; i <= shown; ++i)
            body += v.digitAt(-i);
    }
    finish(out, body, v.negative, m, nls);
}

void appendScientificModel(std::string& out, Decimal v, const NumberModel& m, const Nls& nls)
{
    if (!v.isZero()) {
        roundDecimal(v, m.fractionDigits - (v.exponent - 1));
    }
    std::string body;
    Decimal magnitude = v;
    magnitude.negative = false;
    appendScientific(body, magnitude, m.fractionDigits);
    if (m.decimal == 'D') {
        const auto point = body.find('.');
        if (point != std::string::npos) body[point] = nls.decimalChar;
    }
    finish(out, body, v.negative, m, nls);
}

void appendHex(std::string& out, Decimal v, const NumberModel& m)
{
    roundDecimal(v, 0);
    std::int64_t value = 0;
    const int width = m.hexDigits + (m.fill || m.hexZeros ? 0 : 1);
    if (v.negative || !decimalToInt(v, value)) {
        appendHashes(out, m.hexDigits + 1);
        return;
    }
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, m.lowerCase ? "%llx" : "%llX",
                                static_cast<unsigned long long>(value));
    if (n > m.hexDigits) {
        appendHashes(out, m.hexDigits + 1);
        return;
    }
    if (!m.fill) out.append(std::size_t(width - (m.hexZeros ? m.hexDigits : n)), ' ');
    if (m.hexZeros) out.append(std::size_t(m.hexDigits - n), '0');
    out.append(digits, std::size_t(n));
}

void appendRoman(std::string& out, Decimal v, const NumberModel& m)
{
    static constexpr struct
    {
        int value;
        const char* upper;
        const char* lower;
    } kNumerals[] = {{1000, "M", "m"}, {900, "CM", "cm"}, {500, "D", "d"}, {400, "CD", "cd"},
                     {100, "C", "c"},  {90, "XC", "xc"},  {50, "L", "l"},  {40, "XL", "xl"},
                     {10, "X", "x"},   {9, "IX", "ix"},   {5, "V", "v"},   {4, "IV", "iv"},
                     {1, "I", "i"}};
    constexpr int kWidth = 15;
    roundDecimal(v, 0);
    std::int64_t value = 0;
    if (!decimalToInt(v, value) || value < 1 || value > 3999) {
        appendHashes(out, kWidth);
        return;
    }
    std::string roman;
    for (const auto& numeral : kNumerals) {
        while (value >= numeral.value) {
            roman += m.lowerCase ? numeral.lower : numeral.upper;
            value -= numeral.value;
        }
    }
    if (!m.fill) out.append(std::size_t(kWidth) - roman.size(), ' ');
    out += roman;
}

} // namespace

NumberModel compileNumberModel(std::string_view f)
{
    NumberModel m;
    bool afterV = false;
    bool signDone = false;
    bool anyDigit = false;
    std::size_t i = 0;
    auto ended = [&](std::size_t next) { return next == f.size(); };
    while (i < f.size()) {
        const char c = char(std::toupper(static_cast<unsigned char>(f[i])));
        if (signDone) invalidModel();
        if (at(f, i, "FM")) {
            if (m.fill || anyDigit) invalidModel();
            m.fill = true;
            i += 2;
        } else if (at(f, i, "TM")) {
            std::size_t n = 2;
            Kind kind = Kind::TextMinimum;
            if (at(f, i, "TME")) {
                n = 3;
                kind = Kind::TextScientific;
            } else if (at(f, i, "TM9")) {
                n = 3;
            }
            if (anyDigit || !ended(i + n)) invalidModel();
            m.kind = kind;
            i += n;
        } else if (at(f, i, "RN")) {
            if (anyDigit || !ended(i + 2)) invalidModel();
            m.kind = Kind::Roman;
            m.lowerCase = f[i] == 'r';
            i += 2;
        } else if (c == 'X') {
            if (m.kind != Kind::Fixed && m.kind != Kind::Hex) invalidModel();
            if (m.kind == Kind::Fixed) {
                // Only zeros may come before the X's.
                for (char slot : m.integerPart) {
                    if (slot != '0') invalidModel();
                }
                if (m.decimal || m.currency != Currency::None || m.blankZero || m.sign != Sign::Default)
                    invalidModel();
                m.hexZeros = m.integerDigits > 0;
                m.hexDigits = m.integerDigits;
                m.kind = Kind::Hex;
                m.lowerCase = f[i] == 'x';
            }
            ++m.hexDigits;
            anyDigit = true;
            ++i;
        } else if (m.kind == Kind::Hex) {
            invalidModel();
        } else if (at(f, i, "EEEE")) {
            const bool grouped = m.integerPart.find_first_of(",G") != std::string::npos;
            if (!anyDigit || m.kind != Kind::Fixed || grouped) invalidModel();
            m.kind = Kind::Scientific;
            i += 4;
        } else if (c == '9' || c == '0') {
            if (m.kind == Kind::Scientific) invalidModel();
            anyDigit = true;
            if (m.decimal) {
                ++m.fractionDigits;
                if (c == '0') m.fractionZeros = m.fractionDigits;
            } else {
                if (c == '0' && m.firstZero < 0) m.firstZero = m.integerDigits;
                m.integerPart += c;
                ++m.integerDigits;
                if (afterV) ++m.shift;
            }
            ++i;
        } else if (c == ',' || c == 'G') {
            if (!anyDigit || m.decimal || afterV || m.kind != Kind::Fixed) invalidModel();
            m.integerPart += c;
            ++i;
        } else if (c == '.' || c == 'D') {
            if (m.decimal || afterV || m.kind != Kind::Fixed) invalidModel();
            m.decimal = c;
            ++i;
        } else if (c == 'V') {
            if (afterV || m.decimal) invalidModel();
            afterV = true;
            ++i;
        } else if (c == '$' || c == 'L') {
            if (m.currency != Currency::None) invalidModel();
            m.currency = c == '$' ? Currency::Dollar : Currency::Local;
            ++i;
        } else if (c == 'B') {
            if (m.blankZero) invalidModel();
            m.blankZero = true;
            ++i;
        } else if (c == 'S') {
            if (m.sign != Sign::Default) invalidModel();
            if (!anyDigit && m.currency == Currency::None) {
                m.sign = Sign::LeadingS;
            } else if (ended(i + 1)) {
                m.sign = Sign::TrailingS;
                signDone = true;
            } else {
                invalidModel();
            }
            ++i;
        } else if (at(f, i, "MI") || at(f, i, "PR")) {
            if (m.sign != Sign::Default || !ended(i + 2)) invalidModel();
            m.sign = c == 'M' ? Sign::TrailingMinus : Sign::Brackets;
            signDone = true;
            i += 2;
        } else {
            invalidModel();
        }
    }
    const bool mixesSeparators = (m.decimal == '.' && m.integerPart.find('G') != std::string::npos) ||
                                 (m.decimal == 'D' && m.integerPart.find(',') != std::string::npos);
    if (mixesSeparators) invalidModel();
    if (m.kind == Kind::Fixed && !anyDigit && !m.decimal) invalidModel();
    return m;
}

void appendFormattedNumber(std::string& out, Decimal value, const NumberModel& m, const Nls& nls)
{
    switch (m.kind) {
    case Kind::Fixed:
        appendFixed(out, value, m, nls);
        break;
    case Kind::Scientific:
        appendScientificModel(out, value, m, nls);
        break;
    case Kind::Hex:
        appendHex(out, value, m);
        break;
    case Kind::Roman:
        appendRoman(out, value, m);
        break;
    case Kind::TextMinimum:
        appendDecimalText(out, value, nls.decimalChar);
        break;
    case Kind::TextScientific:
        appendScientific(out, value, -1);
        break;
    }
}

Number parseNumberWithModel(std::string_view text, const NumberModel& m, const Nls& nls)
{
    auto invalid = [] { return oraError(1722); };
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    std::string_view s = text.substr(first, last - first);
    Number out;

    if (m.kind == Kind::Hex) {
        if (s.empty() || int(s.size()) > m.hexDigits) throw invalid();
        Number value = Number::of(std::int64_t(0));
        for (char c : s) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) throw invalid();
            const int digit = std::isdigit(static_cast<unsigned char>(c))
                                  ? c - '0'
                                  : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
            value = addNumbers(multiplyNumbers(value, Number::of(std::int64_t(16))),
                               Number::of(std::int64_t(digit)));
        }
        return value;
    }
    if (m.kind == Kind::Roman) throw invalid();
    if (m.kind == Kind::TextMinimum || m.kind == Kind::TextScientific) {
        if (!parseNumberText(s, out, nls.decimalChar)) throw invalid();
        return out;
    }

    bool negative = false;
    if (m.sign == Sign::Brackets && s.size() >= 2 && s.front() == '<' && s.back() == '>') {
        negative = true;
        s = s.substr(1, s.size() - 2);
    } else if ((m.sign == Sign::TrailingMinus || m.sign == Sign::TrailingS) && !s.empty() &&
               (s.back() == '-' || s.back() == '+')) {
        negative = s.back() == '-';
        s.remove_suffix(1);
    } else if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const std::string_view currency = m.currency == Currency::Dollar  ? std::string_view("$")
                                      : m.currency == Currency::Local ? std::string_view(nls.currency)
                                                                      : std::string_view();
    if (!currency.empty() && s.substr(0, currency.size()) == currency) s.remove_prefix(currency.size());

    const char decimalChar = m.decimal == 'D' ? nls.decimalChar : '.';
    const bool hasGroups = m.integerPart.find_first_of(",G") != std::string::npos;
    const char groupChar = m.integerPart.find('G') != std::string::npos ? nls.groupChar : ',';
    std::string normalized;
    normalized.reserve(s.size() + 1);
    if (negative) normalized += '-';
    int integerDigits = 0, fractionDigits = 0;
    bool inFraction = false, inExponent = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            normalized += c;
            if (inExponent) continue;
            (inFraction ? fractionDigits : integerDigits) += 1;
        } else if (c == decimalChar && m.decimal && !inFraction && !inExponent) {
            normalized += '.';
            inFraction = true;
        } else if (c == groupChar && hasGroups && !inFraction && !inExponent) {
            continue;
        } else if ((c == 'E' || c == 'e') && m.kind == Kind::Scientific && !inExponent) {
            normalized += 'e';
            inExponent = true;
            if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) normalized += s[++i];
        } else {
            throw invalid();
        }
    }
    if (integerDigits > m.integerDigits || fractionDigits > m.fractionDigits) throw invalid();
    if (!parseNumberText(normalized, out)) throw invalid();
    if (m.shift) {
        Decimal d = out.decimal();
        shiftDecimal(d, -m.shift);
        out = numberFromDecimal(d);
    }
    return out;
}

} // namespace inst::fn
