#include "Clock.h"

#include "Calendar.h"

#include <QDateTime>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

namespace inst {

namespace {

constexpr std::int64_t kMillisPerMinute = 60'000;
constexpr std::int64_t kMillisPerDay = 86'400'000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The local time's offset from UTC at a moment. Asking the time zone costs a
// look at its file, so each thread asks once a minute: offsets change only at
// whole minutes.
std::int64_t localOffsetMillis(std::int64_t utcMillis)
{
    thread_local std::int64_t minute = std::numeric_limits<std::int64_t>::min();
    thread_local std::int64_t offset = 0;
    const std::int64_t now = floorDiv(utcMillis, kMillisPerMinute);
    if (now != minute) {
        minute = now;
        offset = std::int64_t(QDateTime::fromMSecsSinceEpoch(now * kMillisPerMinute).offsetFromUtc()) * 1000;
    }
    return offset;
}

} // namespace

double julianNow(bool withFraction)
{
    using namespace std::chrono;
    const std::int64_t utc = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::int64_t local = utc + localOffsetMillis(utc);
    if (!withFraction) local = floorDiv(local, 1000) * 1000;
    const std::int64_t day = floorDiv(local, kMillisPerDay);
    return fn::julianOf(day, local - day * kMillisPerDay);
}

} // namespace inst
