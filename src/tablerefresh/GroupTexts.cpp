#include "GroupTexts.h"

#include <algorithm>

namespace {

const QString kMidnight = QStringLiteral("00:00:00");

// Characters 12 to 19 of a date text: its time.
QString timePart(const QString& text)
{
    return text.mid(11, 8);
}

} // namespace

QString DateToDBFText(const QString& text)
{
    QString date = text.size() <= 10 || timePart(text) == kMidnight ? text.left(10) : text.left(19);
    return date.remove(u'.');
}

QString DateToSortableText(const QString& text)
{
    QString sortable = text.mid(6, 4) + u'.' + text.mid(3, 2) + u'.' + text.left(2);
    if (text.size() > 10 && timePart(text) != kMidnight) sortable += text.mid(10, 9);
    return sortable;
}

bool IsNewerFileDate(const QString& databaseDate, const QString& fileDate)
{
    const QString day = fileDate.left(8);
    const bool exportForm = day.size() == 8 && std::all_of(day.begin(), day.end(), [](QChar c) { return c.isDigit(); });
    return !exportForm && DateToSortableText(databaseDate) < DateToSortableText(fileDate);
}

QString PadToWidth(const QString& text, int width)
{
    const int blanks = std::min<int>(width - int(text.size()), 34);
    return blanks > 0 ? text + QString(blanks, u' ') : text;
}

QString ZeroIfEmpty(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
}
