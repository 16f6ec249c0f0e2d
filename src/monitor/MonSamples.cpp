/*
 * Packs query rows into sample text, adds numbers up from that text again, and handles parameter
 * files, chart pages and reading labels. The functions keep no state of their own; readingLabel
 * remembers the day only through the caller's lastDay. sampleValue relies on the layout that
 * sampleText writes, and readParameters on the keys that parameterLines writes.
 */
#include "MonSamples.h"

#include "MonitorNumbers.h"

#include <QRegularExpression>

namespace MonSamples {

QString sampleText(const std::vector<std::pair<QString, QString>>& rows)
{
    if (rows.empty()) return QStringLiteral("0#\r\n");
    QString sample;
    QString line = rows.front().first + u'#';
    QString lineSid = rows.front().first;
    // A change of sid closes the line, so the rows of one sid must be adjacent: (7,10), (7,20),
    // (9,5) give "7#10#20#" and "9#5#".
    for (const auto& [sid, value] : rows) {
        if (sid != lineSid) {
            sample += line + QStringLiteral("\r\n");
            line = sid + u'#';
            lineSid = sid;
        }
        line += value + u'#';
    }
    return sample + line + QStringLiteral("\r\n");
}

qint64 sampleValue(const QString& sample, int column, qlonglong session)
{
    qint64 sum = 0;
    qsizetype at = 0;
    for (qsizetype end = sample.indexOf(QStringLiteral("\r\n")); end >= 0;
         at = end + 2, end = sample.indexOf(QStringLiteral("\r\n"), at)) {
        // "7#10#20#" splits into four fields, the last one empty, so columns 1 and 2 count and
        // column 3 adds nothing.
        const QStringList fields = sample.mid(at, end - at).split(u'#');
        if (session != kEverySession && fields.first() != QString::number(session)) continue;
        // The fields before the last "#": the sid and the values.
        if (column < fields.size() - 1) sum += MonitorNumbers::integerOf(fields[column]);
        if (session != kEverySession) break;
    }
    return sum;
}

QStringList parameterLines(const QString& interval, const QString& session, bool eachSession,
                           const QStringList& choice)
{
    QString chosen;
    for (const QString& number : choice)
        chosen += number + u',';
    return {QStringLiteral("INTERVAL:") + interval, QStringLiteral("SESSION:") + session,
            eachSession ? QStringLiteral("EACH:YES") : QStringLiteral("EACH:NO"), QStringLiteral("CHOICE:") + chosen};
}

Parameters readParameters(const QString& text)
{
    Parameters parameters;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r?\n")))) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) continue;
        const QString key = line.left(colon);
        // Later colons stay in the value, which is cut to 2000 characters; a repeated key
        // overwrites the earlier value.
        const QString value = line.mid(colon + 1, 2000);
        if (key == QStringLiteral("INTERVAL")) parameters.interval = value;
        if (key == QStringLiteral("SESSION")) parameters.session = value;
        if (key == QStringLiteral("EACH")) parameters.eachSession = value == QStringLiteral("YES");
        if (key == QStringLiteral("CHOICE")) {
            QStringList items = value.split(u',');
            // Text after the last "," is no item.
            items.removeLast();
            parameters.choice = items;
        }
    }
    return parameters;
}

// Rounds up: 41 points at 20 a page give 60 / 20 = 3 pages, and no points still give one page.
int Paging::pageCount(int points) const
{
    return points <= 0 ? 1 : (points + pointsPerPage - 1) / pointsPerPage;
}

// Point 20 gives 19 / 20 + 1 = page 1, and point 21 gives page 2.
int Paging::pageOf(int point) const
{
    return point <= 0 ? 1 : (point - 1) / pointsPerPage + 1;
}

QString readingLabel(const QDateTime& at, QString& lastDay)
{
    const QString day = at.toString(QStringLiteral("dd")) + u'#';
    const QString time = at.toString(QStringLiteral("HH:mm"));
    if (day == lastDay) return time;
    lastDay = day;
    return day + time;
}

} // namespace MonSamples
