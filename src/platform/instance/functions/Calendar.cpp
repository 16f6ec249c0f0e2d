#include "Calendar.h"

#include "NumberMath.h"

#include <algorithm>
#include <cmath>

namespace inst::fn {
namespace {

// Julian day number of 1970-01-01 at midnight is 2440587.5; held in milliseconds
// so that a whole number of milliseconds divides once into a Julian day.
constexpr std::int64_t kEpochMillis = 2440587 * kMillisPerDay + kMillisPerDay / 2;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

void checkYear(int year)
{
    if (year < kMinYear || year > kMaxYear) throw oraError(1841);
}

} // namespace

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

int dayOfYear(int year, int month, int day)
{
    return int(daysFromCivil(year, month, day) - daysFromCivil(year, 1, 1)) + 1;
}

// Howard Hinnant's days_from_civil.
std::int64_t daysFromCivil(int year, int month, int day)
{
    const std::int64_t y = std::int64_t(year) - (month <= 2);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t days, int& year, int& month, int& day)
{
    const std::int64_t z = days + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

int weekdayOf(std::int64_t days)
{
    // 1970-01-01 was a Thursday.
    return int(((days % 7) + 7 + 3) % 7);
}

DayTime splitJulian(double jd)
{
    static const double kLow = julianOf(daysFromCivil(kMinYear, 1, 1), 0);
    static const double kHigh = julianOf(daysFromCivil(kMaxYear + 1, 1, 1), 0);
    if (!(jd >= kLow && jd < kHigh)) throw oraError(1841);
    const std::int64_t millis = std::llround(jd * double(kMillisPerDay)) - kEpochMillis;
    DayTime dt;
    dt.day = floorDiv(millis, kMillisPerDay);
    dt.millis = millis - dt.day * kMillisPerDay;
    if (dt.day >= daysFromCivil(kMaxYear + 1, 1, 1)) throw oraError(1841);
    return dt;
}

Number daysBetween(double later, double earlier)
{
    const DayTime a = splitJulian(later), b = splitJulian(earlier);
    return divideNumbers(Number::of((a.day - b.day) * kMillisPerDay + (a.millis - b.millis)),
                         Number::of(kMillisPerDay));
}

double julianOf(std::int64_t day, std::int64_t millis)
{
    return double(kEpochMillis + day * kMillisPerDay + millis) / double(kMillisPerDay);
}

DateParts partsOf(const DayTime& dt)
{
    DateParts p;
    civilFromDays(dt.day, p.year, p.month, p.day);
    std::int64_t ms = dt.millis;
    p.hour = int(ms / 3'600'000);
    ms %= 3'600'000;
    p.minute = int(ms / 60'000);
    ms %= 60'000;
    p.second = int(ms / 1000);
    p.fraction = double(ms % 1000) / 1000.0;
    return p;
}

DayTime splitJulianToSecond(double jd)
{
    DayTime dt = splitJulian(jd);
    dt.millis = (dt.millis + 500) / 1000 * 1000;
    if (dt.millis == kMillisPerDay) {
        ++dt.day;
        dt.millis = 0;
    }
    return dt;
}

double roundToSecond(double jd)
{
    const DayTime dt = splitJulianToSecond(jd);
    return julianOf(dt.day, dt.millis);
}

double julianFromParts(const DateParts& p)
{
    checkYear(p.year);
    if (p.month < 1 || p.month > 12) throw oraError(1843);
    if (p.day < 1 || p.day > 31) throw oraError(1847);
    if (p.day > daysInMonth(p.year, p.month)) throw oraError(1839);
    if (p.hour < 0 || p.hour > 23) throw oraError(1850);
    if (p.minute < 0 || p.minute > 59) throw oraError(1851);
    if (p.second < 0 || p.second > 59) throw oraError(1852);
    const std::int64_t millis = (std::int64_t(p.hour) * 3600 + p.minute * 60 + p.second) * 1000 +
                                std::llround(std::clamp(p.fraction, 0.0, 0.999) * 1000.0);
    return julianOf(daysFromCivil(p.year, p.month, p.day), millis);
}

DateParts partsFromJulian(double jd)
{
    return partsOf(splitJulian(jd));
}

} // namespace inst::fn
