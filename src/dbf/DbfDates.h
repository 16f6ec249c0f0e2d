#pragma once

// Date texts of D fields: stored as YYYYMMDD, shown and typed in the order and with the
// separator of the short date format.

#include <QChar>
#include <QDate>
#include <QString>
#include <array>

namespace dbf {

struct DateFormat
{
    QChar order = u'D';     // first letter of the short date format, upper case
    QChar separator = u'.'; // "/", "-" or "."

    // From a short date format such as "dd.MM.yyyy" and the date separator; a separator
    // other than "/", "-" and "." becomes "/".
    static DateFormat fromShortFormat(const QString& shortDateFormat, QChar dateSeparator);
    // From the system locale's short date format.
    static DateFormat system();
};

// The stored YYYYMMDD text shown in the format's order with its separator; parts missing
// from the stored text stay empty.
QString formatStoredDate(const QString& stored, const DateFormat& format);

// A typed date read in the format's order and turned into YYYYMMDD, day, month and year
// each kept in range (no calendar check).
QString storedDateFromText(const QString& text, const DateFormat& format);

// Year modulo 100, month and day of the date, as the header's date stamp holds them.
std::array<quint8, 3> dateStamp(const QDate& date);

} // namespace dbf
