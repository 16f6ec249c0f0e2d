#include "ServerLogText.h"

#include <QRegularExpression>

namespace ServerLogText {

namespace {

// The field after the slash at `slash` up to the next slash; empty without one. `slash`
// moves to the closing slash (or past the end).
QString slashField(const QString& line, qsizetype& slash)
{
    if (slash < 0 || slash >= line.size()) return {};
    const qsizetype end = line.indexOf(u'/', slash + 1);
    const QString field = end < 0 ? QString() : line.mid(slash + 1, end - slash - 1);
    slash = end < 0 ? line.size() : end;
    return field;
}

} // namespace

Entry parseEntryLine(const QString& line)
{
    Entry entry;
    entry.day = line.mid(2, 2);
    qsizetype slash = line.indexOf(u'/');
    entry.time = slash < 0 ? line.mid(5) : line.mid(5, std::max<qsizetype>(0, slash - 5));
    entry.user = slashField(line, slash);
    entry.action = slashField(line, slash);
    return entry;
}

QList<Entry> entries(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    lines.removeLast(); // the piece after the last line break is not a line of the log

    QList<Entry> result;
    QStringList collected;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString& line = lines[i];
        if (!line.startsWith(u"##")) {
            collected.prepend(line);
            continue;
        }
        Entry entry = parseEntryLine(line);
        entry.description = collected;
        collected.clear();
        result.append(entry);
    }
    return result;
}

} // namespace ServerLogText
