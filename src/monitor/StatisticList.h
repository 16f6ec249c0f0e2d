#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Statistic list files (*.sta): a comment line, then one statistic a line as its number
// right-aligned in three characters, two blanks and its name. The list text holds each
// number between commas (",9,12,").
namespace StatisticList {

struct Contents
{
    QString listText = QStringLiteral(",");
    QString comment;
};

// The list in folder + fileName (the folder is joined as it stands); an empty list when
// the name is empty or the file cannot be read.
Contents readStatistics(const QString& folder, const QString& fileName);
// Whether the statistic belongs to the list text.
bool contains(const QString& listText, qlonglong number);
// "  9  session logical reads": the shape of a file line and of a list item.
QString itemText(qlonglong number, const QString& name);
// The number of an item text or file line (its first three characters); nothing when
// they hold none.
std::optional<qlonglong> itemNumber(const QString& item);
// Only statistics 0 to 999 fit the three characters of a line.
bool fitsList(qlonglong number);
// Writes the comment and the items; the reason when it cannot be written, else empty.
QString writeStatistics(const QString& path, const QString& comment, const QStringList& items);

} // namespace StatisticList
