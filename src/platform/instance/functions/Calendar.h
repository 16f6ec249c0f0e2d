#pragma once

#include "Decimal.h"
#include "OracleFunctions.h"

#include <cstdint>

// The proleptic Gregorian calendar on whole days and milliseconds, the exact
// ground under the REAL Julian days the instance stores.
namespace inst::fn {

constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;
constexpr std::int64_t kMillisPerDay = 86'400'000;

bool isLeapYear(int year);
int daysInMonth(int year, int month);
int dayOfYear(int year, int month, int day);

// Days since 1970-01-01 and back.
std::int64_t daysFromCivil(int year, int month, int day);
void civilFromDays(std::int64_t days, int& year, int& month, int& day);

// 0 = Monday ... 6 = Sunday.
int weekdayOf(std::int64_t days);

// A Julian day split into a whole day (days since 1970-01-01) and the
// milliseconds into it, rounded to the millisecond: finer than that a REAL
// Julian day of the years 1..9999 does not carry. ORA-01841 outside those years.
struct DayTime
{
    std::int64_t day = 0;
    std::int64_t millis = 0;
};
DayTime splitJulian(double jd);
double julianOf(std::int64_t day, std::int64_t millis);
// splitJulian rounded to the whole second: how a DATE reads.
DayTime splitJulianToSecond(double jd);

// date - date: the days from `earlier` to `later` as a NUMBER, exact to the
// millisecond (8 hours are a third of a day to every digit).
Number daysBetween(double later, double earlier);

// Calendar parts of a day and the milliseconds into it.
DateParts partsOf(const DayTime& dt);

} // namespace inst::fn
