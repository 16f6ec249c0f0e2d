#include "FiveMinuteMark.h"

// Cuts to the full hour, then adds minutes: 10:07 gives 7 - 2 + 5 = 10.
QDateTime nextFiveMinuteMark(const QDateTime& time)
{
    const int minute = time.time().minute();
    const QDateTime hour(time.date(), QTime(time.time().hour(), 0), Qt::UTC);
    return hour.addSecs(std::int64_t(minute - minute % 5 + 5) * 60);
}
