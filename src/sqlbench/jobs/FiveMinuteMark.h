#pragma once

#include <QDateTime>

// The first five-minute mark after the given time (10:07 gives 10:10, 10:10 gives 10:15);
// after 23:55 it is midnight of the next day.
QDateTime nextFiveMinuteMark(const QDateTime& time);
