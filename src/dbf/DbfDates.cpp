#include "DbfDates.h"

#include <QLocale>
#include <algorithm>

namespace dbf {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isSupportedSeparator(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.';
}

// Digit groups 1 to 3 of the text; each non-digit starts a new group and the characters
// before the first digit count as zeros. Groups wrap around as 16-bit signed numbers.
std::array<qint16, 3> digitGroups(const QString& text)
{
    std::array<qint16, 3> groups{};
    const qsizetype firstDigit = std::find_if(text.begin(), text.end(), isAsciiDigit) - text.begin();
    int group = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = i < firstDigit ? QChar(u'0') : text[i];
        if (!isAsciiDigit(c)) {
            ++group;
            continue;
        }
        if (group < 3) groups[group] = qint16(groups[group] * 10 + (c.unicode() - u'0'));
    }
    return groups;
}

QString zeroPadded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

DateFormat DateFormat::fromShortFormat(const QString& shortDateFormat, QChar dateSeparator)
{
    DateFormat format;
    format.order = shortDateFormat.isEmpty() ? QChar(u' ') : shortDateFormat[0].toUpper();
    format.separator = isSupportedSeparator(dateSeparator) ? dateSeparator : QChar(u'/');
    return format;
}

DateFormat DateFormat::system()
{
    const QString shortFormat = QLocale::system().dateFormat(QLocale::ShortFormat);
    const auto separator = std::find_if(shortFormat.begin(), shortFormat.end(),
                                        [](QChar c) { return !c.isLetter() && !c.isSpace(); });
    return fromShortFormat(shortFormat, separator == shortFormat.end() ? QChar(u'/') : *separator);
}

QString formatStoredDate(const QString& stored, const DateFormat& format)
{
    const QString year = stored.mid(0, 4);
    const QString month = stored.mid(4, 2);
    const QString day = stored.mid(6, 2);
    const QString sep = format.separator;
    if (format.order == u'M') return month + sep + day + sep + year;
    if (format.order == u'Y') return year + sep + month + sep + day;
    return day + sep + month + sep + year;
}

QString storedDateFromText(const QString& text, const DateFormat& format)
{
    const std::array<qint16, 3> g = digitGroups(text);
    int day = g[0], month = g[1], year = g[2];
    if (format.order == u'M') {
        month = g[0];
        day = g[1];
    } else if (format.order == u'Y') {
        year = g[0];
        month = g[1];
        day = g[2];
    }
    day = std::clamp(day, 1, 31);
    month = std::clamp(month, 1, 12);
    year = std::clamp(year, 0, 9999);
    return zeroPadded(year, 4) + zeroPadded(month, 2) + zeroPadded(day, 2);
}

std::array<quint8, 3> dateStamp(const QDate& date)
{
    return {quint8(date.year() % 100), quint8(date.month()), quint8(date.day())};
}

} // namespace dbf
