#include "FunctionTables.h"
#include "NlsNames.h"
#include "NumberMath.h"
#include "Rounding.h"

#include <cctype>
#include <cmath>

namespace inst::fn {
namespace {

using Millis = std::int64_t; // since 1970-01-01 00:00

Millis millisOf(const DayTime& dt)
{
    return dt.day * kMillisPerDay + dt.millis;
}

Millis roundToSecond(Millis m)
{
    Millis seconds = m / 1000, rest = m % 1000;
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    return (rest >= 500 ? seconds + 1 : seconds) * 1000;
}

double julianOfMillis(Millis m)
{
    const std::int64_t day = m >= 0 ? m / kMillisPerDay : -((-m + kMillisPerDay - 1) / kMillisPerDay);
    return julianOf(day, m - day * kMillisPerDay);
}

// A DATE argument to the second (a TIMESTAMP keeps its fraction).
DayTime dateArg(const Call& c, int i)
{
    return splitJulianToSecond(c.date(i));
}

void setMillis(Call& c, Millis m)
{
    const double jd = julianOfMillis(m);
    splitJulian(jd); // the years 1..9999
    c.setDate(jd);
}

bool lastDayOfMonth(int year, int month, int day)
{
    return day == daysInMonth(year, month);
}

// ADD_MONTHS: the last day of a month, or a day the target month lacks, gives the
// target month's last day; the time of day stays.
void addMonths(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const DayTime dt = dateArg(c, 0);
    const std::int64_t months = c.integer(1);
    int y, m, d;
    civilFromDays(dt.day, y, m, d);
    const std::int64_t total = std::int64_t(y) * 12 + (m - 1) + months;
    const std::int64_t ny = total >= 0 ? total / 12 : -1;
    if (ny < kMinYear || ny > kMaxYear) throw oraError(1841);
    const int nm = int(total % 12) + 1;
    const int last = daysInMonth(int(ny), nm);
    const int nd = lastDayOfMonth(y, m, d) || d > last ? last : d;
    setMillis(c, daysFromCivil(int(ny), nm, nd) * kMillisPerDay + dt.millis);
}

// MONTHS_BETWEEN: whole months when the days of month match or both are last
// days; otherwise the rest counts in 31-day months, time of day included.
void monthsBetween(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const DayTime a = dateArg(c, 0), b = dateArg(c, 1);
    int y1, m1, d1, y2, m2, d2;
    civilFromDays(a.day, y1, m1, d1);
    civilFromDays(b.day, y2, m2, d2);
    const Number months = Number::of(std::int64_t((y1 - y2) * 12 + (m1 - m2)));
    if (d1 == d2 || (lastDayOfMonth(y1, m1, d1) && lastDayOfMonth(y2, m2, d2))) {
        c.setNumber(months);
        return;
    }
    // The time between the days of the month, in months of 31 days.
    const std::int64_t millis = std::int64_t(d1 - d2) * kMillisPerDay + (a.millis - b.millis);
    c.setNumber(addNumbers(months, divideNumbers(Number::of(millis), Number::of(31 * kMillisPerDay))));
}

void lastDay(Call& c)
{
    if (c.isNull(0)) {
        c.setNull();
        return;
    }
    const DayTime dt = dateArg(c, 0);
    int y, m, d;
    civilFromDays(dt.day, y, m, d);
    setMillis(c, daysFromCivil(y, m, daysInMonth(y, m)) * kMillisPerDay + dt.millis);
}

// NEXT_DAY(d, 'MONDAY'): the first such day after d, in the session's language.
void nextDay(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const DayTime dt = dateArg(c, 0);
    const TextArg name = c.text(1);
    std::size_t length = 0;
    const int target = matchDay(languageNames(c.nls().language), name.view(), length);
    if (target < 0) throw oraError(1846);
    int ahead = (target - weekdayOf(dt.day) + 7) % 7;
    if (ahead == 0) ahead = 7;
    setMillis(c, (dt.day + ahead) * kMillisPerDay + dt.millis);
}

// ---- TRUNC and ROUND of dates ------------------------------------------------

enum class Unit
{
    Century,
    Year,
    IsoYear,
    Quarter,
    Month,
    Week,      // WW: the weekday of 1 January
    IsoWeek,   // IW: Monday
    MonthWeek, // W: the weekday of the first of the month
    Day,
    WeekStart, // DAY, DY, D: the territory's first day of the week
    Hour,
    Minute,
};

Unit unitOf(std::string_view format)
{
    std::string f;
    for (char ch : format) {
        if (!std::isspace(static_cast<unsigned char>(ch)))
            f += char(std::toupper(static_cast<unsigned char>(ch)));
    }
    static const struct
    {
        std::string_view name;
        Unit unit;
    } kUnits[] = {
        {"CC", Unit::Century},    {"SCC", Unit::Century},  {"SYYYY", Unit::Year},  {"YYYY", Unit::Year},
        {"YEAR", Unit::Year},     {"SYEAR", Unit::Year},   {"YYY", Unit::Year},    {"YY", Unit::Year},
        {"Y", Unit::Year},        {"IYYY", Unit::IsoYear}, {"IYY", Unit::IsoYear}, {"IY", Unit::IsoYear},
        {"I", Unit::IsoYear},     {"Q", Unit::Quarter},    {"MONTH", Unit::Month}, {"MON", Unit::Month},
        {"MM", Unit::Month},      {"RM", Unit::Month},     {"WW", Unit::Week},     {"IW", Unit::IsoWeek},
        {"W", Unit::MonthWeek},   {"DDD", Unit::Day},      {"DD", Unit::Day},      {"J", Unit::Day},
        {"DAY", Unit::WeekStart}, {"DY", Unit::WeekStart}, {"D", Unit::WeekStart}, {"HH", Unit::Hour},
        {"HH12", Unit::Hour},     {"HH24", Unit::Hour},    {"MI", Unit::Minute},
    };
    for (const auto& u : kUnits) {
        if (f == u.name) return u.unit;
    }
    throw oraError(1821);
}

std::int64_t isoYearStart(int year)
{
    const std::int64_t jan4 = daysFromCivil(year, 1, 4);
    return jan4 - weekdayOf(jan4);
}

// The start of the unit that holds `dt`, the start of the next one, and the
// point from which ROUND goes to the next.
struct Span
{
    Millis start, next, halfway;
};

Span spanOf(const DayTime& dt, Unit unit, const Nls& nls)
{
    int y, m, d;
    civilFromDays(dt.day, y, m, d);
    const Millis now = millisOf(dt);
    auto at = [](std::int64_t day) { return day * kMillisPerDay; };
    switch (unit) {
    case Unit::Century: {
        const int first = (y - 1) / 100 * 100 + 1;
        return {at(daysFromCivil(first, 1, 1)), at(daysFromCivil(first + 100, 1, 1)),
                at(daysFromCivil(first + 50, 1, 1))};
    }
    case Unit::Year:
        return {at(daysFromCivil(y, 1, 1)), at(daysFromCivil(y + 1, 1, 1)), at(daysFromCivil(y, 7, 1))};
    case Unit::IsoYear: {
        int iy = y;
        if (dt.day < isoYearStart(iy))
            --iy;
        else if (dt.day >= isoYearStart(iy + 1))
            ++iy;
        const Millis start = at(isoYearStart(iy)), next = at(isoYearStart(iy + 1));
        return {start, next, start + (next - start) / 2};
    }
    case Unit::Quarter: {
        const int first = (m - 1) / 3 * 3 + 1;
        const int nextYear = first == 10 ? y + 1 : y, nextMonth = first == 10 ? 1 : first + 3;
        return {at(daysFromCivil(y, first, 1)), at(daysFromCivil(nextYear, nextMonth, 1)),
                at(daysFromCivil(y, first + 1, 16))};
    }
    case Unit::Month: {
        const int nextYear = m == 12 ? y + 1 : y, nextMonth = m == 12 ? 1 : m + 1;
        return {at(daysFromCivil(y, m, 1)), at(daysFromCivil(nextYear, nextMonth, 1)),
                at(daysFromCivil(y, m, 16))};
    }
    case Unit::Week:
    case Unit::IsoWeek:
    case Unit::MonthWeek:
    case Unit::WeekStart: {
        std::int64_t offset = 0;
        if (unit == Unit::Week)
            offset = (dt.day - daysFromCivil(y, 1, 1)) % 7;
        else if (unit == Unit::MonthWeek)
            offset = (d - 1) % 7;
        else if (unit == Unit::IsoWeek)
            offset = weekdayOf(dt.day);
        else
            offset = ((weekdayOf(dt.day) + 1) % 7 - (nls.firstDayOfWeek - 1) + 7) % 7;
        const Millis start = at(dt.day - offset);
        return {start, start + 7 * kMillisPerDay, start + 7 * kMillisPerDay / 2};
    }
    case Unit::Day:
        return {at(dt.day), at(dt.day + 1), at(dt.day) + kMillisPerDay / 2};
    case Unit::Hour: {
        const Millis start = now - now % 3'600'000;
        return {start, start + 3'600'000, start + 1'800'000};
    }
    case Unit::Minute: {
        const Millis start = now - now % 60'000;
        return {start, start + 60'000, start + 30'000};
    }
    }
    return {now, now, now};
}

template <bool Round> void dateRounding(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const DayTime dt = dateArg(c, 0);
    const TextArg format = c.textOr(1, "DD");
    const Span span = spanOf(dt, unitOf(format.view()), c.nls());
    setMillis(c, Round && millisOf(dt) >= span.halfway ? span.next : span.start);
}

// TRUNC / ROUND of a value whose type only the value tells: a text format means a
// date; otherwise a number, as the server's overloads resolve.
template <bool Round> void anyRounding(Call& c)
{
    bool dateFormat = false;
    if (c.count() > 1 && c.type(1) == SQLITE_TEXT) {
        const TextArg format = c.text(1);
        Number places;
        dateFormat = !parseNumberText(format.view(), places);
    }
    if (dateFormat)
        Round ? roundDate(c) : truncDate(c);
    else
        Round ? roundNumber(c) : truncNumber(c);
}

// EXTRACT(field FROM value) as ora_extract('FIELD', value).
void extract(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const TextArg field = c.text(0);
    const DayTime dt = splitJulian(c.date(1));
    const DateParts p = partsOf(dt);
    std::string f;
    for (char ch : field.view())
        f += char(std::toupper(static_cast<unsigned char>(ch)));
    if (f == "YEAR")
        c.setInteger(p.year);
    else if (f == "MONTH")
        c.setInteger(p.month);
    else if (f == "DAY")
        c.setInteger(p.day);
    else if (f == "HOUR")
        c.setInteger(p.hour);
    else if (f == "MINUTE")
        c.setInteger(p.minute);
    else if (f == "SECOND")
        c.setNumber(double(dt.millis % 60'000) / 1000.0);
    else
        throw oraError(905);
}

// date + days: a DATE, to the second.
void dateAdd(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    const DayTime dt = splitJulian(c.date(0));
    const double delta = std::round(c.real(1) * double(kMillisPerDay));
    if (!(std::fabs(delta) < 1e15)) throw oraError(1841);
    setMillis(c, roundToSecond(millisOf(dt) + Millis(delta)));
}

// date - date: days, exact to the millisecond.
void dateSubtract(Call& c)
{
    if (c.anyNull()) {
        c.setNull();
        return;
    }
    c.setNumber(daysBetween(c.date(0), c.date(1)));
}

const ScalarDef kFunctions[] = {
    {"ora_add_months", 2, 2, scalar<addMonths>},
    {"ora_months_between", 2, 2, scalar<monthsBetween>},
    {"ora_last_day", 1, 1, scalar<lastDay>},
    {"ora_next_day", 2, 2, scalar<nextDay>},
    {"ora_trunc_date", 1, 2, scalar<truncDate>},
    {"ora_round_date", 1, 2, scalar<roundDate>},
    {"ora_trunc_any", 1, 2, scalar<anyRounding<false>>},
    {"ora_round_any", 1, 2, scalar<anyRounding<true>>},
    {"ora_extract", 2, 2, scalar<extract>},
    {"ora_date_add", 2, 2, scalar<dateAdd>},
    {"ora_date_sub", 2, 2, scalar<dateSubtract>},
};

} // namespace

void truncDate(Call& c)
{
    dateRounding<false>(c);
}

void roundDate(Call& c)
{
    dateRounding<true>(c);
}

std::span<const ScalarDef> dateFunctions()
{
    return kFunctions;
}

} // namespace inst::fn
