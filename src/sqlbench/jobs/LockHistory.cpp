/*
 * Does the text work of the lock history without touching the database or the widgets: typed
 * strings and log rows go in, SQL fragments and finished lines come out. A request message is a
 * row of fields that each end in "#", and SplitLockMessage, printLine and openLocks take it apart
 * in their own ways, so a change of its format concerns all three. Unreadable input leaves through
 * fail as a std::runtime_error.
 */
#include "LockHistory.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace LockHistory {

namespace {

constexpr int kRestLength = 200;

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// A date box (day.month.year) joined with a time box (hours:minutes[:seconds]).
QDateTime moment(const QString& date, const QString& timeText)
{
    // The pattern expects the "T" that joins the two boxes. The seconds may be missing:
    // captured(6) is then empty and toInt gives 0, so "14:30" means 14:30:00.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{1,4})T(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*$)"));
    const QString text = date.trimmed() + u'T' + timeText.trimmed();
    const QRegularExpressionMatch match = pattern.match(text);
    const QDate day = match.hasMatch() ? QDate(match.captured(3).toInt(), match.captured(2).toInt(),
                                               match.captured(1).toInt())
                                       : QDate();
    const QTime time = match.hasMatch() ? QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                                                match.captured(6).toInt())
                                        : QTime();
    // A text of the right shape can still fail here, such as 31.2.2024, because QDate and QTime
    // check the ranges.
    if (!day.isValid() || !time.isValid()) fail(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return QDateTime(day, time);
}

QString day(const QDateTime& time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy"));
}

QString second(const QDateTime& time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// Cuts the text up to the next "#" off the front of the rest, which keeps at most 200
// characters; without a "#" the field is empty and the rest stays.
QString cut(QString& rest)
{
    const qsizetype hash = rest.indexOf(u'#');
    const QString field = rest.left(std::max<qsizetype>(hash, 0));
    rest = rest.mid(hash + 1, kRestLength);
    return field;
}

QString kindText(const QString& code)
{
    static const std::pair<const char*, const char*> kinds[] = {
        {"AB", "Notify Delete"},  {"AE", "Notify Enable"}, {"AD", "Notify Disable"},    {"AI", "Notify Interest"},
        {"AS", "Notify SHOW"},    {"K", "Semaphor END"},   {"P", "Semaphor SHOW"},      {"F", "Unlock all"},
        {"Z", "Lock "},           {"S", "Semaphor Check "}, {"D", "Unlock Immediate"}, {"O", "Unlock "},
    };
    for (const auto& [kindCode, text] : kinds)
        if (code == QLatin1String(kindCode)) return QString::fromUtf8(text);
    return {};
}

// One lock of the reconstruction: who holds which value since when, and the first
// request of another connection that met it.
struct OpenLock
{
    // An empty vred marks a free entry, a filled uporUkini one that another connection has met;
    // openLocks decides by these two.
    QString datum, upor, sUpor, vred, uporUkini, sUporUkini, datumUkini;
};

} // namespace

MessageTail SplitLockMessage(const QString& message)
{
    // Counting from the end allows for the empty part after the closing "#":
    // "Z#LOCK1001#ANA#9101#KUPEC#10037#" splits into seven parts, with "10037" at n - 2 and
    // "KUPEC" at n - 3.
    const QStringList fields = message.split(u'#');
    const qsizetype n = fields.size();
    return {n >= 2 ? fields[n - 2] : QString(), n >= 3 ? fields[n - 3] : QString()};
}

QString BuildDateFilter(const QString& date, const QString& timeFrom, const QString& timeTo)
{
    if (date.trimmed().isEmpty()) fail(QStringLiteral("Datum ne sme biti prazen!"));
    if (timeFrom.trimmed().isEmpty()) fail(QStringLiteral("Ura od ne sme biti prazna!"));
    const QDateTime from = moment(date, timeFrom);
    // The fragment ends in "and", so the caller must put a further condition after it.
    QString filter = QStringLiteral(" trunc(lockdate)>=to_date('%1', 'DD.MM.YYYY') and  lockdate >= "
                                    "to_date('%2', 'DD.MM.YYYY HH24:MI:SS') and ")
                         .arg(day(from), second(from));
    if (!timeTo.trimmed().isEmpty()) {
        // Both times belong to the same date, so a to time before the from time matches no row.
        const QDateTime to = moment(date, timeTo);
        filter += QStringLiteral(" trunc(lockdate) <= to_date('%1', 'DD.MM.YYYY') + 1 and lockdate <= "
                                 "to_date('%2', 'DD.MM.YYYY HH24:MI:SS') and ")
                      .arg(day(to), second(to));
    }
    return filter;
}

QString orderLine(const QString& date, const QDate& today)
{
    const QDate shown = moment(date, QStringLiteral("0:0")).date();
    // With today 15.03.2024 the limit is 15.02.2024: 16.02.2024 is still ordered, 15.02.2024 is
    // not. The " and 1=1" merely continues the where clause.
    return shown > today.addMonths(-1) ? QStringLiteral(" order by LockDate desc, lockmess") : QStringLiteral(" and 1=1");
}

QString printLine(const QString& lockDate, const QString& message, const QString& response)
{
    QString rest = message;
    // Each cut shortens rest, so the calls must keep the order of the fields; the fourth field is
    // dropped.
    const QString kind = kindText(cut(rest));
    const QString connection = cut(rest);
    const QString user = cut(rest);
    cut(rest);
    const QString type = cut(rest);
    const QString value = cut(rest);
    QString line = lockDate + QStringLiteral("\t\t");
    for (const QString& field : {kind, connection.mid(connection.startsWith(QLatin1String("ALA")) ? 5 : 4), user,
                                 type, value})
        line += field + QStringLiteral(" \t");
    return line + QStringLiteral(" \t\t") + response;
}

QStringList openLocks(std::vector<LogRow> rows)
{
    // The replay needs the oldest row first; rows of the same time keep the order they were read
    // in.
    std::stable_sort(rows.begin(), rows.end(), [](const LogRow& a, const LogRow& b) { return a.at < b.at; });
    std::vector<OpenLock> locks;
    qsizetype count = 0; // entries in use, the highest one last
    for (const LogRow& row : rows) {
        const QString code = row.message.left(1);
        if (code != u"Z" && code != u"O" && code != u"D") continue;
        const QString rest = row.message.mid(row.message.indexOf(u'#') + 1, kRestLength);
        // The connection starts after the four letters of "LOCK" and is looked for in ten
        // characters. "LOCK1001#ANA#9101#" gives the window "1001#ANA#9", so conn is "1001" and
        // user "ANA"; without a second "#" in the window the user stays empty.
        const qsizetype lockWord = rest.indexOf(QLatin1String("#LOCK"));
        const QString window = lockWord >= 0 ? rest.mid(lockWord + 5, 10) : rest.mid(4, 10);
        const QString conn = window.section(u'#', 0, 0);
        const QString user = window.count(u'#') >= 2 ? window.section(u'#', 1, 1) : QString();
        const QString value = SplitLockMessage(row.message).value;
        if (code == u"Z") {
            qsizetype taken = -1;
            qsizetype freeEntry = -1;
            bool refused = false;
            // The loop goes one past the used entries, so that it meets a blank one, created when
            // needed, if there is no gap before it.
            for (qsizetype i = 0; i <= count && taken < 0; ++i) {
                if (i == qsizetype(locks.size())) locks.emplace_back();
                OpenLock& lock = locks[i];
                if (lock.vred != value) {
                    if (lock.vred.isEmpty() && freeEntry < 0) freeEntry = i;
                } else if (lock.upor == conn) {
                    if (lock.uporUkini.isEmpty()) taken = i;
                } else if (lock.uporUkini.isEmpty()) {
                    // Held by another connection: this request only met the lock.
                    lock.uporUkini = conn;
                    lock.sUporUkini = user;
                    lock.datumUkini = row.date;
                    refused = true;
                }
            }
            // The connection's own unmet entry is renewed first; a refused request gets none. A
            // lock that was already met no longer refuses: if 1001 holds 10037 and 1002 has met
            // it, the next request of 1002 opens an entry of its own.
            const qsizetype entry = taken >= 0 ? taken : refused ? -1 : freeEntry;
            if (entry < 0) continue;
            count = std::max(count, entry + 1);
            OpenLock& lock = locks[entry];
            lock.datum = row.date;
            lock.vred = value;
            lock.upor = conn;
            lock.sUpor = user;
            lock.uporUkini.clear();
        } else {
            // An unlock frees only an entry of the same connection that nobody has met, so a met
            // lock stays in the list. Entries freed in the middle remain as gaps for later
            // requests.
            for (qsizetype i = 0; i < count; ++i) {
                OpenLock& lock = locks[i];
                if (lock.vred != value || lock.upor != conn || !lock.uporUkini.isEmpty()) continue;
                lock = {};
                if (i == count - 1) --count;
                break;
            }
        }
    }
    QStringList lines;
    for (const OpenLock& lock : locks)
        if (!lock.vred.isEmpty())
            lines << lock.datum + QStringLiteral(" \t") + lock.sUpor + u'(' + lock.upor + QStringLiteral(")  \t") +
                         lock.vred + QStringLiteral("  \t") + lock.sUporUkini + u'(' + lock.uporUkini +
                         QStringLiteral(")  ") + lock.datumUkini;
    return lines;
}

QStringList statisticLines(const std::vector<std::pair<QString, qint64>>& minutes)
{
    QStringList lines;
    qint64 sum = 0;
    int row = 0;
    for (const auto& [minute, count] : minutes) {
        lines << minute + QStringLiteral("\t\t\t") + QString::number(count);
        sum += count;
        if (++row % 10 == 0) lines << QString();
    }
    lines << QString() << QString(42, u'_') << QStringLiteral("  SKUPAJ : ") + QString::number(sum);
    return lines;
}

int wholeNumber(const QString& text)
{
    bool whole = false;
    // toInt also reports failure for an empty text and for a number outside the range of int.
    const int number = text.trimmed().toInt(&whole);
    if (!whole) fail(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return number;
}

} // namespace LockHistory
