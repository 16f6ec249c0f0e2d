/*
 * Reads and writes statistic list files, with the three-character number column tying
 * readStatistics, itemText, itemNumber and fitsList together.
 */
#include "StatisticList.h"

#include "TextFile.h"

#include <QRegularExpression>

namespace StatisticList {

Contents readStatistics(const QString& folder, const QString& fileName)
{
    Contents contents;
    if (fileName.isEmpty()) return contents;
    const std::optional<QString> text = win::readTextFile(folder + fileName);
    if (!text) return contents;
    QStringList lines = text->split(QRegularExpression(QStringLiteral("\r?\n")));
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) return contents;
    // The comment is taken off first, so that its first characters are not read as a number.
    contents.comment = lines.takeFirst();
    for (const QString& line : lines)
        contents.listText += line.left(3).trimmed() + u',';
    return contents;
}

bool contains(const QString& listText, qlonglong number)
{
    // The commas on both sides keep 9 from matching inside 19 or 99.
    return listText.contains(u',' + QString::number(number) + u',');
}

QString itemText(qlonglong number, const QString& name)
{
    // The 3 is a least width: 1000 would take four characters and itemNumber would read it back as
    // 100, which is why fitsList ends at 999.
    return QStringLiteral("%1  %2").arg(number, 3).arg(name);
}

std::optional<qlonglong> itemNumber(const QString& item)
{
    bool valid = false;
    const qlonglong number = item.left(3).trimmed().toLongLong(&valid);
    return valid ? std::optional<qlonglong>(number) : std::nullopt;
}

bool fitsList(qlonglong number)
{
    return number >= 0 && number <= 999;
}

QString writeStatistics(const QString& path, const QString& comment, const QStringList& items)
{
    return win::writeAnsiLines(path, QStringList{comment} + items);
}

} // namespace StatisticList
