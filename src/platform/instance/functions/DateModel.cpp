#include "DateModel.h"

#include "NlsNames.h"
#include "Utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace inst::fn {
namespace {

using E = DateElement;

struct Keyword
{
    std::string_view text;
    E element;
    int precision = 0;
};

// Longest first, so that "MONTH" wins over "MON" and "HH24" over "HH".
constexpr std::array kKeywords = std::to_array<Keyword>({
    {"SYYYY", E::SYYYY},
    {"SYEAR", E::SYear},
    {"Y,YYY", E::YCommaYYY},
    {"SSSSS", E::SSSSS},
    {"MONTH", E::Month},
    {"HH24", E::HH24},
    {"HH12", E::HH12},
    {"YYYY", E::YYYY},
    {"RRRR", E::RRRR},
    {"IYYY", E::IYYY},
    {"YEAR", E::Year},
    {"A.M.", E::MeridianDots},
    {"P.M.", E::MeridianDots},
    {"A.D.", E::EraDots},
    {"B.C.", E::EraDots},
    {"YYY", E::YYY},
    {"IYY", E::IYY},
    {"SCC", E::SCC},
    {"MON", E::Mon},
    {"DDD", E::DDD},
    {"DAY", E::Day},
    {"FF1", E::FF, 1},
    {"FF2", E::FF, 2},
    {"FF3", E::FF, 3},
    {"FF4", E::FF, 4},
    {"FF5", E::FF, 5},
    {"FF6", E::FF, 6},
    {"FF7", E::FF, 7},
    {"FF8", E::FF, 8},
    {"FF9", E::FF, 9},
    {"YY", E::YY},
    {"RR", E::RR},
    {"IY", E::IY},
    {"IW", E::IW},
    {"CC", E::CC},
    {"MM", E::MM},
    {"RM", E::RM},
    {"WW", E::WW},
    {"DD", E::DD},
    {"DY", E::Dy},
    {"HH", E::HH12},
    {"MI", E::MI},
    {"SS", E::SS},
    {"FF", E::FF},
    {"AM", E::Meridian},
    {"PM", E::Meridian},
    {"AD", E::Era},
    {"BC", E::Era},
    {"Y", E::Y},
    {"I", E::I},
    {"Q", E::Q},
    {"W", E::W},
    {"D", E::D},
    {"J", E::J},
    {"X", E::Radix},
});

static_assert(std::is_sorted(kKeywords.begin(), kKeywords.end(),
                             [](const Keyword& a, const Keyword& b) { return a.text.size() > b.text.size(); }));

bool startsWithIgnoringCase(std::string_view s, std::size_t at, std::string_view word)
{
    if (s.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
    }
    return true;
}

TextCase caseOf(std::string_view written)
{
    auto lower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    if (lower(written[0])) return TextCase::Lower;
    if (written.size() > 1 && lower(written[1])) return TextCase::Capital;
    return TextCase::Upper;
}

bool isYear(E e)
{
    return e == E::YYYY || e == E::SYYYY || e == E::YYY || e == E::YY || e == E::Y || e == E::YCommaYYY ||
           e == E::RR || e == E::RRRR;
}

bool printsOnly(E e)
{
    return e == E::CC || e == E::SCC || e == E::Q || e == E::WW || e == E::IW || e == E::W || e == E::IYYY ||
           e == E::IYY || e == E::IY || e == E::I || e == E::Year || e == E::SYear;
}

int checkInput(const std::vector<DateToken>& tokens)
{
    int counts[int(E::Radix) + 1] = {};
    int years = 0, months = 0, hours = 0, weekdays = 0;
    for (const DateToken& t : tokens) {
        if (t.element == E::Literal || t.element == E::Radix) continue;
        if (printsOnly(t.element)) return 1820;
        if (++counts[int(t.element)] > 1) return 1810;
        years += isYear(t.element);
        months += t.element == E::MM || t.element == E::Mon || t.element == E::Month || t.element == E::RM;
        hours += t.element == E::HH12 || t.element == E::HH24;
        weekdays += t.element == E::D || t.element == E::Day || t.element == E::Dy;
    }
    auto has = [&](E e) { return counts[int(e)] > 0; };
    if (years > 1) return 1812;
    if (months > 1) return 1816;
    if (hours > 1) return 1813;
    if (weekdays > 1) return 1817;
    if (has(E::J) && has(E::DDD)) return 1811;
    if (has(E::HH24) && (has(E::Meridian) || has(E::MeridianDots))) return 1818;
    if (has(E::Meridian) && has(E::MeridianDots)) return 1814;
    if (has(E::Era) && has(E::EraDots)) return 1815;
    if (has(E::SYYYY) && (has(E::Era) || has(E::EraDots))) return 1819;
    return 0;
}

// ---- printing ------------------------------------------------------------

void appendNumber(std::string& out, std::int64_t value, int width, bool fill)
{
    char buf[24];
    const int n = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    if (!fill && n < width) out.append(std::size_t(width - n), '0');
    out.append(buf, std::size_t(n));
}

void appendCased(std::string& out, std::string_view text, TextCase c)
{
    if (c == TextCase::Upper) {
        utf8::appendUpper(out, text);
    } else if (c == TextCase::Lower) {
        utf8::appendLower(out, text);
    } else {
        utf8::appendInitcap(out, text);
    }
}

void appendName(std::string& out, std::string_view name, const DateToken& t, int width)
{
    appendCased(out, name, t.textCase);
    const int length = int(utf8::length(name));
    if (!t.fill && length < width) out.append(std::size_t(width - length), ' ');
}

constexpr std::string_view kRoman[] = {"I",   "II",   "III", "IV", "V",  "VI",
                                       "VII", "VIII", "IX",  "X",  "XI", "XII"};

std::string spellBelowHundred(int n)
{
    static constexpr std::string_view kOnes[] = {"ZERO",    "ONE",     "TWO",       "THREE",    "FOUR",
                                                 "FIVE",    "SIX",     "SEVEN",     "EIGHT",    "NINE",
                                                 "TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                                                 "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
    static constexpr std::string_view kTens[] = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                                                 "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
    if (n < 20) return std::string(kOnes[n]);
    std::string s(kTens[n / 10]);
    if (n % 10) s += "-" + std::string(kOnes[n % 10]);
    return s;
}

std::string spellYear(int year)
{
    const int high = year / 100, low = year % 100;
    if (high == 0) return spellBelowHundred(low);
    if (low == 0)
        return high % 10 == 0 ? spellBelowHundred(high / 10) + " THOUSAND"
                              : spellBelowHundred(high) + " HUNDRED";
    if (high % 10 == 0 && low < 10)
        return spellBelowHundred(high / 10) + " THOUSAND " + spellBelowHundred(low);
    return spellBelowHundred(high) + " " + spellBelowHundred(low);
}

struct IsoWeek
{
    int year;
    int week;
};

IsoWeek isoWeekOf(std::int64_t day)
{
    const std::int64_t thursday = day + (3 - weekdayOf(day));
    int y, m, d;
    civilFromDays(thursday, y, m, d);
    return {y, (dayOfYear(y, m, d) - 1) / 7 + 1};
}

int territoryWeekday(std::int64_t day, const Nls& nls)
{
    // weekdayOf counts from Monday; D counts from the territory's first day.
    const int fromSunday = (weekdayOf(day) + 1) % 7;
    return (fromSunday - (nls.firstDayOfWeek - 1) + 7) % 7 + 1;
}

// ---- reading ---------------------------------------------------------------

bool isAlnumAt(std::string_view s, std::size_t pos)
{
    std::size_t p = pos;
    return utf8::isAlnum(utf8::decode(s, p));
}

bool isNumericElement(E e)
{
    switch (e) {
    case E::YYYY:
    case E::SYYYY:
    case E::YYY:
    case E::YY:
    case E::Y:
    case E::YCommaYYY:
    case E::RR:
    case E::RRRR:
    case E::MM:
    case E::DD:
    case E::DDD:
    case E::D:
    case E::J:
    case E::HH12:
    case E::HH24:
    case E::MI:
    case E::SS:
    case E::SSSSS:
    case E::FF:
        return true;
    default:
        return false;
    }
}

int widthOf(const DateToken& t, const DateToken* next)
{
    switch (t.element) {
    case E::YYYY:
    case E::SYYYY:
    case E::RRRR:
    case E::YCommaYYY:
        return 4;
    case E::YYY:
    case E::DDD:
        return 3;
    case E::YY:
    case E::RR:
        // A two-digit year also takes four digits unless a number follows at once.
        return next && isNumericElement(next->element) ? 2 : 4;
    case E::Y:
    case E::D:
        return 1;
    case E::J:
        return 7;
    case E::SSSSS:
        return 5;
    case E::FF:
        return t.precision ? t.precision : 9;
    default:
        return 2;
    }
}

int nominalWidth(const DateToken& t)
{
    switch (t.element) {
    case E::YY:
    case E::RR:
        return 2;
    default:
        return widthOf(t, nullptr);
    }
}

struct Fields
{
    int year = -1, yearDigits = 0;
    E yearElement = E::YYYY;
    bool negativeYear = false;
    int month = -1, day = -1, dayOfYear = -1, julian = -1;
    int hour24 = -1, hour12 = -1, minute = -1, second = -1, secondsOfDay = -1;
    int meridian = -1; // 0 AM, 1 PM
    bool bc = false;
    int fractionMillis = 0;
};

class DateReader
{
public:
    DateReader(std::string_view text, const DateModel& model, const Nls& nls)
        : text_(text), model_(model), names_(languageNames(nls.language))
    {
    }

    Fields read()
    {
        const auto& tokens = model_.tokens;
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            const DateToken& t = tokens[k];
            if (t.element == E::Literal || t.element == E::Radix) {
                if (!readLiteral(t)) break;
                continue;
            }
            if (!t.exact) skipSeparators(t.element == E::SYYYY);
            if (pos_ >= text_.size()) {
                if (t.exact) throw oraError(1840);
                break;
            }
            readElement(t, k + 1 < tokens.size() ? &tokens[k + 1] : nullptr);
            consumed_ = true;
        }
        if (!consumed_) throw oraError(1840);
        const bool exact = !tokens.empty() && tokens.back().exact;
        if (!exact) {
            while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
                ++pos_;
        }
        if (pos_ < text_.size()) throw oraError(1830);
        return fields_;
    }

private:
    bool readLiteral(const DateToken& t)
    {
        if (t.quoted && t.text.empty()) return true;
        if (t.exact) {
            if (pos_ >= text_.size()) throw oraError(1840);
            const std::string_view literal = t.element == E::Radix ? std::string_view(".") : t.text;
            const std::size_t n = utf8::matchPrefixIgnoringCase(text_.substr(pos_), literal);
            if (n == 0) throw oraError(1861);
            pos_ += n;
            return true;
        }
        if (t.quoted) {
            while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
                ++pos_;
            if (pos_ >= text_.size()) return false;
            const std::size_t n = utf8::matchPrefixIgnoringCase(text_.substr(pos_), t.text);
            if (n == 0) throw oraError(1861);
            pos_ += n;
            return true;
        }
        skipSeparators(false);
        return true;
    }

    // Punctuation in the input need not match the model's: any run of characters
    // other than letters and digits separates two fields.
    void skipSeparators(bool keepSign)
    {
        while (pos_ < text_.size() && !isAlnumAt(text_, pos_)) {
            if (keepSign && (text_[pos_] == '-' || text_[pos_] == '+')) return;
            pos_ += utf8::charSize(text_, pos_);
        }
    }

    int readDigits(const DateToken& t, int width, int& count)
    {
        int value = 0;
        count = 0;
        while (count < width && pos_ < text_.size() &&
               std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_++] - '0');
            ++count;
        }
        if (count == 0) throw oraError(1858);
        if (t.exact && !t.fill && count != nominalWidth(t)) throw oraError(1862);
        return value;
    }

    int readNumber(const DateToken& t, const DateToken* next)
    {
        int count = 0;
        return readDigits(t, widthOf(t, next), count);
    }

    template <typename Match> int readName(Match match, int error)
    {
        std::size_t length = 0;
        const int index = match(names_, text_.substr(pos_), length);
        if (index < 0) throw oraError(error);
        pos_ += length;
        return index;
    }

    bool readWord(std::string_view a, std::string_view b, int& which)
    {
        for (int i = 0; i < 2; ++i) {
            const std::size_t n = utf8::matchPrefixIgnoringCase(text_.substr(pos_), i == 0 ? a : b);
            if (n) {
                pos_ += n;
                which = i;
                return true;
            }
        }
        return false;
    }

    void readYear(const DateToken& t, const DateToken* next)
    {
        if (t.element == E::SYYYY && (text_[pos_] == '-' || text_[pos_] == '+'))
            fields_.negativeYear = text_[pos_++] == '-';
        int count = 0;
        int value = readDigits(t, widthOf(t, next), count);
        if (t.element == E::YCommaYYY && count == 1 && pos_ < text_.size() && text_[pos_] == ',') {
            ++pos_;
            int rest = 0;
            value = value * 1000 + readDigits(t, 3, rest);
            count += rest;
        }
        fields_.year = value;
        fields_.yearDigits = count;
        fields_.yearElement = t.element;
    }

    void readElement(const DateToken& t, const DateToken* next)
    {
        auto ranged = [&](int lo, int hi, int error) {
            const int v = readNumber(t, next);
            if (v < lo || v > hi) throw oraError(error);
            return v;
        };
        const bool startsWithDigit = std::isdigit(static_cast<unsigned char>(text_[pos_])) != 0;
        switch (t.element) {
        case E::YYYY:
        case E::SYYYY:
        case E::YYY:
        case E::YY:
        case E::Y:
        case E::YCommaYYY:
        case E::RR:
        case E::RRRR:
            readYear(t, next);
            break;
        case E::MM:
            // A month name stands in for its number.
            if (!startsWithDigit && !t.exact)
                fields_.month = readName(matchMonth, 1843) + 1;
            else
                fields_.month = ranged(1, 12, 1843);
            break;
        case E::Mon:
        case E::Month:
            fields_.month = readName(matchMonth, 1843) + 1;
            break;
        case E::RM:
            fields_.month = readRoman();
            break;
        case E::DD:
            fields_.day = ranged(1, 31, 1847);
            break;
        case E::DDD:
            fields_.dayOfYear = ranged(1, 366, 1848);
            break;
        case E::D:
            ranged(1, 7, 1846);
            break;
        case E::Day:
        case E::Dy:
            readName(matchDay, 1846);
            break;
        case E::J:
            fields_.julian = ranged(1, 5373484, 1854);
            break;
        case E::HH12:
            fields_.hour12 = ranged(1, 12, 1849);
            break;
        case E::HH24:
            fields_.hour24 = ranged(0, 23, 1850);
            break;
        case E::MI:
            fields_.minute = ranged(0, 59, 1851);
            break;
        case E::SS:
            fields_.second = ranged(0, 59, 1852);
            break;
        case E::SSSSS:
            fields_.secondsOfDay = ranged(0, 86399, 1853);
            break;
        case E::FF: {
            int count = 0;
            const int v = readDigits(t, widthOf(t, next), count);
            int millis = v;
            for (int i = count; i < 3; ++i)
                millis *= 10;
            for (int i = 3; i < count; ++i)
                millis /= 10;
            fields_.fractionMillis = millis;
            break;
        }
        case E::Meridian:
        case E::MeridianDots: {
            int which = 0;
            if (!readWord("AM", "PM", which) && !readWord("A.M.", "P.M.", which)) throw oraError(1855);
            fields_.meridian = which;
            break;
        }
        case E::Era:
        case E::EraDots: {
            int which = 0;
            if (!readWord("AD", "BC", which) && !readWord("A.D.", "B.C.", which)) throw oraError(1856);
            fields_.bc = which == 1;
            break;
        }
        default:
            throw oraError(1820);
        }
    }

    int readRoman()
    {
        int best = -1;
        std::size_t bestLength = 0;
        for (int i = 0; i < 12; ++i) {
            const std::size_t n = utf8::matchPrefixIgnoringCase(text_.substr(pos_), kRoman[i]);
            if (n > bestLength) {
                bestLength = n;
                best = i;
            }
        }
        if (best < 0) throw oraError(1843);
        pos_ += bestLength;
        return best + 1;
    }

    std::string_view text_;
    const DateModel& model_;
    const LanguageNames& names_;
    std::size_t pos_ = 0;
    bool consumed_ = false;
    Fields fields_;
};

int fullYear(const Fields& f, const DateParts& today)
{
    if (f.year < 0) return today.year;
    int year = f.year;
    const bool shortYear = f.yearDigits <= 2;
    switch (f.yearElement) {
    case E::RR:
    case E::RRRR:
        if (shortYear) {
            const int century = today.year / 100 * 100;
            const int current = today.year % 100;
            if (current < 50)
                year = century + year - (year >= 50 ? 100 : 0);
            else
                year = century + year + (year < 50 ? 100 : 0);
        }
        break;
    case E::YY:
        if (shortYear) year += today.year / 100 * 100;
        break;
    case E::YYY:
        if (f.yearDigits <= 3) year += today.year / 1000 * 1000;
        break;
    case E::Y:
        year += today.year / 10 * 10;
        break;
    default:
        break;
    }
    if (f.negativeYear || f.bc || year == 0 || year > kMaxYear) throw oraError(1841);
    return year;
}

} // namespace

DateModel compileDateModel(std::string_view format)
{
    DateModel model;
    bool fill = false, exact = false;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '"') {
            const std::size_t close = format.find('"', i + 1);
            if (close == std::string_view::npos) throw oraError(1821);
            DateToken t;
            t.quoted = true;
            t.exact = exact;
            t.text = std::string(format.substr(i + 1, close - i - 1));
            model.tokens.push_back(std::move(t));
            i = close + 1;
            continue;
        }
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            // Punctuation (and any other character that is not a letter or digit).
            if (model.tokens.empty() || model.tokens.back().element != E::Literal ||
                model.tokens.back().quoted) {
                DateToken t;
                t.exact = exact;
                model.tokens.push_back(std::move(t));
            }
            const std::size_t n = utf8::charSize(format, i);
            model.tokens.back().text.append(format.substr(i, n));
            i += n;
            continue;
        }
        if (startsWithIgnoringCase(format, i, "FM")) {
            fill = !fill;
            i += 2;
            continue;
        }
        if (startsWithIgnoringCase(format, i, "FX")) {
            exact = !exact;
            i += 2;
            continue;
        }
        const Keyword* found = nullptr;
        for (const Keyword& k : kKeywords) {
            if (startsWithIgnoringCase(format, i, k.text)) {
                found = &k;
                break;
            }
        }
        if (!found) throw oraError(1821);
        DateToken t;
        t.element = found->element;
        t.precision = found->precision;
        t.textCase = caseOf(format.substr(i, found->text.size()));
        t.fill = fill;
        t.exact = exact;
        model.usesFraction = model.usesFraction || t.element == E::FF;
        model.tokens.push_back(std::move(t));
        i += found->text.size();
    }
    model.inputError = checkInput(model.tokens);
    return model;
}

void appendFormattedDate(std::string& out, const DateModel& model, const DayTime& when, const Nls& nls,
                         bool timestamp)
{
    if (model.usesFraction && !timestamp) throw oraError(1821);
    const DateParts p = partsOf(when);
    const LanguageNames& names = languageNames(nls.language);
    const int year = p.year;
    for (const DateToken& t : model.tokens) {
        const bool fill = t.fill;
        switch (t.element) {
        case E::Literal:
            out += t.text;
            break;
        case E::YYYY:
        case E::RRRR:
            appendNumber(out, year, 4, fill);
            break;
        case E::SYYYY:
            if (!fill) out += ' ';
            appendNumber(out, year, 4, fill);
            break;
        case E::YYY:
            appendNumber(out, year % 1000, 3, fill);
            break;
        case E::YY:
        case E::RR:
            appendNumber(out, year % 100, 2, fill);
            break;
        case E::Y:
            appendNumber(out, year % 10, 1, fill);
            break;
        case E::YCommaYYY:
            appendNumber(out, year / 1000, 1, true);
            out += ',';
            appendNumber(out, year % 1000, 3, false);
            break;
        case E::IYYY:
            appendNumber(out, isoWeekOf(when.day).year, 4, fill);
            break;
        case E::IYY:
            appendNumber(out, isoWeekOf(when.day).year % 1000, 3, fill);
            break;
        case E::IY:
            appendNumber(out, isoWeekOf(when.day).year % 100, 2, fill);
            break;
        case E::I:
            appendNumber(out, isoWeekOf(when.day).year % 10, 1, fill);
            break;
        case E::Year:
        case E::SYear:
            if (t.element == E::SYear && !fill) out += ' ';
            appendCased(out, spellYear(year), t.textCase);
            break;
        case E::CC:
            appendNumber(out, (year + 99) / 100, 2, fill);
            break;
        case E::SCC:
            if (!fill) out += ' ';
            appendNumber(out, (year + 99) / 100, 2, fill);
            break;
        case E::Q:
            appendNumber(out, (p.month + 2) / 3, 1, fill);
            break;
        case E::MM:
            appendNumber(out, p.month, 2, fill);
            break;
        case E::Mon:
            appendName(out, names.monthAbbreviations[p.month - 1], t, names.monthAbbreviationWidth);
            break;
        case E::Month:
            appendName(out, names.months[p.month - 1], t, names.monthWidth);
            break;
        case E::RM: {
            const std::string_view roman = kRoman[p.month - 1];
            appendCased(out, roman, t.textCase == TextCase::Lower ? TextCase::Lower : TextCase::Upper);
            if (!fill) out.append(4 - roman.size(), ' ');
            break;
        }
        case E::WW:
            appendNumber(out, (dayOfYear(year, p.month, p.day) - 1) / 7 + 1, 2, fill);
            break;
        case E::IW:
            appendNumber(out, isoWeekOf(when.day).week, 2, fill);
            break;
        case E::W:
            appendNumber(out, (p.day - 1) / 7 + 1, 1, fill);
            break;
        case E::D:
            appendNumber(out, territoryWeekday(when.day, nls), 1, fill);
            break;
        case E::DD:
            appendNumber(out, p.day, 2, fill);
            break;
        case E::DDD:
            appendNumber(out, dayOfYear(year, p.month, p.day), 3, fill);
            break;
        case E::Day:
            appendName(out, names.days[weekdayOf(when.day)], t, names.dayWidth);
            break;
        case E::Dy:
            appendName(out, names.dayAbbreviations[weekdayOf(when.day)], t, names.dayAbbreviationWidth);
            break;
        case E::J:
            appendNumber(out, when.day + 2440588, 7, fill);
            break;
        case E::HH12:
            appendNumber(out, p.hour % 12 == 0 ? 12 : p.hour % 12, 2, fill);
            break;
        case E::HH24:
            appendNumber(out, p.hour, 2, fill);
            break;
        case E::MI:
            appendNumber(out, p.minute, 2, fill);
            break;
        case E::SS:
            appendNumber(out, p.second, 2, fill);
            break;
        case E::SSSSS:
            appendNumber(out, when.millis / 1000, 5, fill);
            break;
        case E::FF: {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%03d000000", int(when.millis % 1000));
            out.append(digits, std::size_t(t.precision ? t.precision : 6));
            break;
        }
        case E::Meridian:
            appendCased(out, p.hour < 12 ? "AM" : "PM",
                        t.textCase == TextCase::Lower ? TextCase::Lower : TextCase::Upper);
            break;
        case E::MeridianDots:
            appendCased(out, p.hour < 12 ? "A.M." : "P.M.",
                        t.textCase == TextCase::Lower ? TextCase::Lower : TextCase::Upper);
            break;
        case E::Era:
            appendCased(out, "AD", t.textCase == TextCase::Lower ? TextCase::Lower : TextCase::Upper);
            break;
        case E::EraDots:
            appendCased(out, "A.D.", t.textCase == TextCase::Lower ? TextCase::Lower : TextCase::Upper);
            break;
        case E::Radix:
            out += nls.decimalChar;
            break;
        }
    }
}

double parseDateText(std::string_view text, const DateModel& model, const Nls& nls, const DateParts& today,
                     bool timestamp)
{
    if (model.usesFraction && !timestamp) throw oraError(1821);
    if (model.inputError) throw oraError(model.inputError);
    const Fields f = DateReader(text, model, nls).read();

    std::int64_t day = 0;
    if (f.julian >= 0) {
        day = std::int64_t(f.julian) - 2440588;
    } else {
        const int year = fullYear(f, today);
        if (f.dayOfYear >= 0) {
            if (f.dayOfYear > (isLeapYear(year) ? 366 : 365)) throw oraError(1848);
            day = daysFromCivil(year, 1, 1) + f.dayOfYear - 1;
        } else {
            const int month = f.month >= 0 ? f.month : today.month;
            const int dayOfMonth = f.day >= 0 ? f.day : 1;
            if (dayOfMonth > daysInMonth(year, month)) throw oraError(1839);
            day = daysFromCivil(year, month, dayOfMonth);
        }
    }

    int hour = 0, minute = std::max(f.minute, 0), second = std::max(f.second, 0);
    if (f.hour24 >= 0) {
        hour = f.hour24;
    } else if (f.hour12 >= 0) {
        hour = f.hour12 % 12 + (f.meridian == 1 ? 12 : 0);
    }
    if (f.secondsOfDay >= 0) {
        hour = f.secondsOfDay / 3600;
        minute = f.secondsOfDay / 60 % 60;
        second = f.secondsOfDay % 60;
    }
    const std::int64_t millis = (std::int64_t(hour) * 3600 + minute * 60 + second) * 1000 + f.fractionMillis;
    const double jd = julianOf(day, millis);
    splitJulian(jd); // the years 1..9999
    return jd;
}

} // namespace inst::fn
