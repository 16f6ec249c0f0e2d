#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The PL/SQL editor's finder of the matching end ("twin") of a selected construct word:
// IF, OPEN, LOOP, FOR, BEGIN or "(".
namespace TwinFinder {

struct Found
{
    int line = 0;   // 0-based
    int column = 0; // 0-based start of the closing word
    int length = 0;
};

// Searches from the end of the selection (line and column, 0-based) on, over the rest of
// that line and the lines after it, counting nested openings; nothing for another word or
// when the text ends first.
std::optional<Found> find(const QStringList& lines, const QString& selected, int line, int columnAfter);

} // namespace TwinFinder
