/*
 * Reads the text of a trace into statements with their call figures, in one pass over the lines. A
 * PARSING IN CURSOR line and the text up to END OF STMT make a new statement and tie it to the
 * cursor number. Later PARSE, EXEC and FETCH lines find their statement through that number and
 * add to it. Other lines just count towards the number of lines.
 */
#include "TraceReader.h"

#include <QRegularExpression>
#include <map>

namespace tkprof {

// Merging and totals both go through here, so a new counter has to be added here too or it is lost
// in them.
CallTotals& CallTotals::operator+=(const CallTotals& other)
{
    count += other.count;
    cpu += other.cpu;
    elapsed += other.elapsed;
    disk += other.disk;
    query += other.query;
    current += other.current;
    rows += other.rows;
    misses += other.misses;
    return *this;
}

namespace {

// The values "key=value" of a line, separated by blanks or commas.
std::map<QString, QString> valuesOf(const QString& text)
{
    std::map<QString, QString> values;
    for (const QString& item : text.split(QRegularExpression(QStringLiteral("[ ,]")), Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        // Drops items without "=" or without a key. "c=0,e=125" gives c and e; of a repeated key
        // the last value stays.
        if (equals > 0) values[item.left(equals)] = item.mid(equals + 1);
    }
    return values;
}

// A missing key and a value that is no number both give 0.
std::int64_t number(const std::map<QString, QString>& values, const char* key)
{
    const auto found = values.find(QString::fromLatin1(key));
    return found == values.end() ? 0 : found->second.toLongLong();
}

// "#12:c=..." or "#12 len=...": the cursor number and the rest of the line.
bool cursorOf(const QString& line, qsizetype from, int& cursor, QString& rest)
{
    if (from >= line.size() || line[from] != u'#') return false;
    // For "#12:c=0" at position 0, end stops at 3, the number is "12" and the rest starts at 4,
    // past the separator. A "#" without digits fails in toInt().
    qsizetype end = from + 1;
    while (end < line.size() && line[end].isDigit())
        ++end;
    bool valid = false;
    cursor = line.mid(from + 1, end - from - 1).toInt(&valid);
    rest = line.mid(end + 1);
    return valid;
}

struct CallLine
{
    const char* prefix;
    Call call;
};
const CallLine kCallLines[] = {{"PARSE", Parse}, {"EXEC", Execute}, {"FETCH", Fetch}};

} // namespace

TraceContents readTrace(const QString& text)
{
    static const QString parsing = QStringLiteral("PARSING IN CURSOR ");
    TraceContents contents;
    // Holds indexes, because the statements move in memory as the vector grows.
    std::map<int, std::size_t> open; // cursor number -> statement
    QStringList lines = text.split(u'\n');
    // Text ending in a line break splits into one empty piece too many: "a\nb\n" gives three, but
    // has two lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    contents.lines = int(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r')) line.chop(1);
        int cursor = 0;
        QString rest;
        if (line.startsWith(parsing) && cursorOf(line, parsing.size(), cursor, rest)) {
            const auto values = valuesOf(rest);
            TracedStatement statement;
            statement.depth = int(number(values, "dep"));
            statement.user = number(values, "uid");
            statement.command = int(number(values, "oct"));
            QStringList body;
            // Moves the outer index along, so the statement's text is not read as trace lines. It
            // stops on END OF STMT, which the outer loop then steps over; without that line the
            // text runs to the end.
            for (++i; i < lines.size() && !lines[i].startsWith(QStringLiteral("END OF STMT")); ++i)
                body << (lines[i].endsWith(u'\r') ? lines[i].chopped(1) : lines[i]);
            statement.text = body.join(u'\n');
            // A cursor number used again now points to the new statement, while the earlier one
            // keeps its figures.
            open[cursor] = contents.statements.size();
            contents.statements.push_back(std::move(statement));
            continue;
        }
        for (const CallLine& kind : kCallLines) {
            const QString prefix = QString::fromLatin1(kind.prefix);
            // The blank and "#" belong to the match, so a line such as "PARSE ERROR #3" is not
            // counted as a call.
            if (!line.startsWith(prefix + QStringLiteral(" #")) ||
                !cursorOf(line, prefix.size() + 1, cursor, rest))
                continue;
            const auto found = open.find(cursor);
            // Calls on a cursor whose parsing the trace does not show have no statement to go to
            // and are dropped.
            if (found == open.end()) break;
            const auto values = valuesOf(rest);
            CallTotals totals;
            // One line is one call: "EXEC #3:c=1000,e=1200,r=1" adds 1 to the count, 1000 and 1200
            // microseconds, and 1 row.
            totals.count = 1;
            totals.cpu = number(values, "c");
            totals.elapsed = number(values, "e");
            totals.disk = number(values, "p");
            totals.query = number(values, "cr");
            totals.current = number(values, "cu");
            totals.rows = number(values, "r");
            totals.misses = number(values, "mis");
            contents.statements[found->second].calls[kind.call] += totals;
            break;
        }
    }
    return contents;
}

} // namespace tkprof
