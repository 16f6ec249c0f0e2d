#include "Clock.h"

#include "OracleFunctions.h"

#include <QDateTime>

namespace inst {

double julianNow(bool withFraction)
{
    const QDateTime now = QDateTime::currentDateTime();
    fn::DateParts p;
    p.year = now.date().year();
    p.month = now.date().month();
    p.day = now.date().day();
    p.hour = now.time().hour();
    p.minute = now.time().minute();
    p.second = now.time().second();
    if (withFraction) p.fraction = now.time().msec() / 1000.0;
    return fn::julianFromParts(p);
}

} // namespace inst
