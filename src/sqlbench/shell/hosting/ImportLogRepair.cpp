#include "ImportLogRepair.h"

namespace ImportLogRepair {

namespace {

QString withoutQuotes(QString line)
{
    return line.remove(u'"');
}

// The continuation of a wrapped line: from its second character, at most 100 of them,
// leading blanks dropped.
QString continuation(const QString& line)
{
    QString rest = line.mid(1, 100);
    qsizetype blanks = 0;
    while (blanks < rest.size() && rest[blanks] == u' ')
        ++blanks;
    return rest.mid(blanks);
}

} // namespace

std::vector<Statement> failedTriggers(const QStringList& lines)
{
    std::vector<Statement> found;
    bool inside = false;
    bool wrapped = false;
    int depth = 0;
    Statement current;
    for (const QString& raw : lines) {
        if (!inside) {
            if (!raw.contains(QStringLiteral("CREATE TRIGGER"))) continue;
            current.text = current.firstLine = withoutQuotes(raw);
            // A BEGIN on the first line counts, or its END; would never close the statement.
            depth = raw.toUpper().contains(QStringLiteral("BEGIN")) ? 1 : 0;
            inside = true;
            // The first line is wrapped like any other: its continuation joins it.
            wrapped = raw.size() > kWrapWidth;
            continue;
        }
        if (raw.toUpper().contains(QStringLiteral("BEGIN"))) ++depth;
        const QString line = withoutQuotes(raw);
        const bool ends = line.toUpper().contains(QStringLiteral("END;"));
        if (wrapped && !ends)
            current.text += continuation(line);
        else
            current.text += QStringLiteral("\r\n") + line;
        wrapped = raw.size() > kWrapWidth;
        if (ends && --depth == 0) {
            found.push_back(current);
            current = {};
            inside = false;
        }
    }
    return found;
}

} // namespace ImportLogRepair
