#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// What the lock history page works out from the lock log ZORV_UTIL.ZORV_LOCK: its filter
// lines, the fields of a request message ("Z#LOCK1001#ANA#9101#KUPEC#10037#"), the print
// text, the locks still open and the requests per minute.
namespace LockHistory {

// The value (the last field) and the object type (the one before it) of a request message.
struct MessageTail
{
    QString value;
    QString type;
};
MessageTail SplitLockMessage(const QString& message);

// The date condition of the history statement for a date (DD.MM.YYYY) and the times from
// and to (HH:MM or HH:MM:SS; no to time: from that moment on). The dates are written by
// the program from what it read, so no typed text reaches the statement. Throws with the
// message for the operator on a missing or unreadable date or time.
QString BuildDateFilter(const QString& date, const QString& timeFrom, const QString& timeTo);

// The order line: the rows of a date within the last month are ordered, older ones not.
QString orderLine(const QString& date, const QDate& today);

// One line of the print text for a log row.
QString printLine(const QString& lockDate, const QString& message, const QString& response);

// The locks the log leaves open, one line each. The rows are walked in the order of their
// times, whatever order they were read in (the history lists the newest first).
struct LogRow
{
    QDateTime at;
    QString date; // as shown
    QString message;
};
QStringList openLocks(std::vector<LogRow> rows);

// The requests per minute (minute, count) with a blank line after every tenth and the sum.
QStringList statisticLines(const std::vector<std::pair<QString, qint64>>& minutes);

// A typed whole number; throws "'x' is not a valid integer value" otherwise.
int wholeNumber(const QString& text);

} // namespace LockHistory
