#include "OraDateFormat.h"

#include "ValueText.h"

#include <array>

namespace ora {

namespace {

const std::array<const char*, 12> monthNames = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                                "MAY",       "JUNE",     "JULY",     "AUGUST",
                                                "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
const std::array<const char*, 7> dayNames = {"MONDAY", "TUESDAY",  "WEDNESDAY", "THURSDAY",
                                             "FRIDAY", "SATURDAY", "SUNDAY"};

enum class Element
{
    Literal,
    Year4,
    Year3,
    Year2,
    Year1,
    RYear4,
    RYear2,
    Month,
    MonthAbbr,
    MonthName,
    Day,
    DayOfYear,
    DayOfWeek,
    DayAbbr,
    DayName,
    Hour12,
    Hour24,
    Minute,
    Second,
    Meridian,
    FillMode,
};

struct Token
{
    Element element = Element::Literal;
    QString text; // the literal, or the mask's spelling (for letter case)
};

struct Keyword
{
    const char* spelling;
    Element element;
};

// Longest spellings first so that "HH24" wins over "HH" and "MONTH" over "MON".
const std::array<Keyword, 21> keywords = {{
    {"MONTH", Element::MonthName}, {"RRRR", Element::RYear4},   {"YYYY", Element::Year4},
    {"HH24", Element::Hour24},     {"HH12", Element::Hour12},   {"YYY", Element::Year3},
    {"MON", Element::MonthAbbr},   {"DDD", Element::DayOfYear}, {"DAY", Element::DayName},
    {"A.M.", Element::Meridian},   {"P.M.", Element::Meridian}, {"YY", Element::Year2},
    {"RR", Element::RYear2},       {"MM", Element::Month},      {"DD", Element::Day},
    {"DY", Element::DayAbbr},      {"HH", Element::Hour12},     {"MI", Element::Minute},
    {"SS", Element::Second},       {"AM", Element::Meridian},   {"PM", Element::Meridian},
}};

std::vector<Token> tokenize(const QString& mask)
{
    std::vector<Token> tokens;
    const QString upper = mask.toUpper();
    qsizetype i = 0;
    while (i < mask.size()) {
        if (mask[i] == u'"') {
            const qsizetype end = mask.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? mask.size() : end;
            tokens.push_back({Element::Literal, mask.mid(i + 1, stop - i - 1)});
            i = stop + 1;
            continue;
        }
        if (upper.mid(i, 2) == u"FM") {
            tokens.push_back({Element::FillMode, {}});
            i += 2;
            continue;
        }
        bool matched = false;
        for (const Keyword& keyword : keywords) {
            const QLatin1StringView spelling(keyword.spelling);
            if (upper.mid(i, spelling.size()) == spelling) {
                tokens.push_back({keyword.element, mask.mid(i, spelling.size())});
                i += spelling.size();
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (upper[i] == u'Y' || upper[i] == u'D') {
            tokens.push_back({upper[i] == u'Y' ? Element::Year1 : Element::DayOfWeek, mask.mid(i, 1)});
            ++i;
            continue;
        }
        tokens.push_back({Element::Literal, mask.mid(i, 1)});
        ++i;
    }
    return tokens;
}

// "MON" gives "JAN", "Mon" gives "Jan", "mon" gives "jan".
QString inCaseOf(const QString& spelling, const QString& word)
{
    if (spelling.size() >= 2 && spelling[0].isUpper() && spelling[1].isLower())
        return word.left(1) + word.mid(1).toLower();
    if (spelling.size() >= 1 && spelling[0].isLower()) return word.toLower();
    return word;
}

QString padded(int value, int width, bool fill)
{
    return fill ? QString::number(value) : QString::number(value).rightJustified(width, u'0');
}

} // namespace

QString formatOracleDate(const QDateTime& value, const QString& mask)
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool fill = false;
    for (const Token& token : tokenize(mask)) {
        switch (token.element) {
        case Element::Literal:
            out += token.text;
            break;
        case Element::FillMode:
            fill = !fill;
            break;
        case Element::Year4:
        case Element::RYear4:
            out += padded(date.year(), 4, fill);
            break;
        case Element::Year3:
            out += padded(date.year() % 1000, 3, fill);
            break;
        case Element::Year2:
        case Element::RYear2:
            out += padded(date.year() % 100, 2, fill);
            break;
        case Element::Year1:
            out += QString::number(date.year() % 10);
            break;
        case Element::Month:
            out += padded(date.month(), 2, fill);
            break;
        case Element::MonthAbbr:
            out += inCaseOf(token.text, QString::fromLatin1(monthNames[date.month() - 1]).left(3));
            break;
        case Element::MonthName: {
            const QString name = inCaseOf(token.text, QString::fromLatin1(monthNames[date.month() - 1]));
            out += fill ? name : name.leftJustified(9);
            break;
        }
        case Element::Day:
            out += padded(date.day(), 2, fill);
            break;
        case Element::DayOfYear:
            out += padded(date.dayOfYear(), 3, fill);
            break;
        case Element::DayOfWeek:
            out += QString::number(date.dayOfWeek() % 7 + 1);
            break;
        case Element::DayAbbr:
            out += inCaseOf(token.text, QString::fromLatin1(dayNames[date.dayOfWeek() - 1]).left(3));
            break;
        case Element::DayName: {
            const QString name = inCaseOf(token.text, QString::fromLatin1(dayNames[date.dayOfWeek() - 1]));
            out += fill ? name : name.leftJustified(9);
            break;
        }
        case Element::Hour12:
            out += padded(time.hour() % 12 == 0 ? 12 : time.hour() % 12, 2, fill);
            break;
        case Element::Hour24:
            out += padded(time.hour(), 2, fill);
            break;
        case Element::Minute:
            out += padded(time.minute(), 2, fill);
            break;
        case Element::Second:
            out += padded(time.second(), 2, fill);
            break;
        case Element::Meridian: {
            const bool dotted = token.text.contains(u'.');
            const QString word = time.hour() < 12 ? (dotted ? "A.M." : "AM") : (dotted ? "P.M." : "PM");
            out += inCaseOf(token.text, word);
            break;
        }
        }
    }
    return out;
}

std::optional<QDateTime> parseOracleDate(const QString& text, const QString& mask)
{
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool pm = false, twelveHour = false;
    const QString upper = text.toUpper();
    qsizetype pos = 0;

    auto readNumber = [&](int maxDigits, int& target) {
        while (pos < text.size() && text[pos] == u' ')
            ++pos;
        const qsizetype start = pos;
        while (pos < text.size() && pos - start < maxDigits && text[pos].isDigit())
            ++pos;
        if (pos == start) return false;
        target = text.mid(start, pos - start).toInt();
        return true;
    };
    auto readName = [&](const auto& names, int length, int& target) {
        for (int i = 0; i < int(names.size()); ++i) {
            const QString name = QString::fromLatin1(names[i]);
            const QString word = length > 0 ? name.left(length) : name;
            if (upper.mid(pos, word.size()) == word) {
                pos += word.size();
                target = i + 1;
                return true;
            }
        }
        return false;
    };

    const int currentYear = QDate::currentDate().year();
    for (const Token& token : tokenize(mask)) {
        bool ok = true;
        int ignored = 0;
        switch (token.element) {
        case Element::Literal:
            // Separators match loosely, as Oracle's reading does.
            while (pos < text.size() && !text[pos].isLetterOrNumber())
                ++pos;
            break;
        case Element::FillMode:
            break;
        case Element::Year4:
        case Element::RYear4: {
            const qsizetype start = pos;
            ok = readNumber(4, year);
            if (ok && token.element == Element::RYear4 && pos - start <= 2)
                year = year < 50 ? 2000 + year : 1900 + year;
            break;
        }
        case Element::Year3:
            ok = readNumber(3, year);
            year += currentYear / 1000 * 1000;
            break;
        case Element::Year2:
            ok = readNumber(2, year);
            year += currentYear / 100 * 100;
            break;
        case Element::RYear2: {
            ok = readNumber(4, year);
            if (ok && year < 100) {
                // The RR rule: the century that puts the year nearest to now.
                const int century = currentYear / 100 * 100;
                const int lastTwo = currentYear % 100;
                if (year < 50)
                    year += lastTwo < 50 ? century : century + 100;
                else
                    year += lastTwo < 50 ? century - 100 : century;
            }
            break;
        }
        case Element::Year1:
            ok = readNumber(1, year);
            year += currentYear / 10 * 10;
            break;
        case Element::Month:
            ok = readNumber(2, month);
            break;
        case Element::MonthAbbr:
            ok = readName(monthNames, 3, month);
            break;
        case Element::MonthName:
            ok = readName(monthNames, 0, month);
            while (pos < text.size() && text[pos] == u' ')
                ++pos;
            break;
        case Element::Day:
            ok = readNumber(2, day);
            break;
        case Element::DayOfYear:
            ok = readNumber(3, ignored);
            break;
        case Element::DayOfWeek:
            ok = readNumber(1, ignored);
            break;
        case Element::DayAbbr:
            ok = readName(dayNames, 3, ignored);
            break;
        case Element::DayName:
            ok = readName(dayNames, 0, ignored);
            break;
        case Element::Hour12:
            ok = readNumber(2, hour);
            twelveHour = true;
            break;
        case Element::Hour24:
            ok = readNumber(2, hour);
            break;
        case Element::Minute:
            ok = readNumber(2, minute);
            break;
        case Element::Second:
            ok = readNumber(2, second);
            break;
        case Element::Meridian:
            if (upper.mid(pos, 1) == u"P")
                pm = true;
            else if (upper.mid(pos, 1) != u"A")
                ok = false;
            pos += token.text.size();
            break;
        }
        if (!ok) return std::nullopt;
    }
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    if (pos != text.size()) return std::nullopt;
    if (twelveHour) {
        if (hour < 1 || hour > 12) return std::nullopt;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return naiveDateTime(date, time);
}

} // namespace ora
