#include "MasterDetailText.h"

#include <algorithm>

namespace MasterDetailText {

namespace {

const QString kEnd = QStringLiteral("#");

bool identifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Skips a literal, a quoted name or a comment that starts at the position; the position
// after it, or the position itself when none starts there.
qsizetype skipQuoted(const QString& text, qsizetype at)
{
    const auto until = [&](const QString& end, qsizetype from) {
        const qsizetype found = text.indexOf(end, from);
        return found < 0 ? text.size() : found + end.size();
    };
    if (text[at] == u'\'') return until(QStringLiteral("'"), at + 1);
    if (text[at] == u'"') return until(QStringLiteral("\""), at + 1);
    if (text.mid(at, 2) == u"--") return until(QStringLiteral("\n"), at + 2);
    if (text.mid(at, 2) == u"/*") return until(QStringLiteral("*/"), at + 2);
    return at;
}

} // namespace

QStringList FileLines(const Definitions& levels)
{
    QStringList lines;
    for (const LevelDefinition& level : levels) {
        lines << level.owner << level.master << level.table;
        lines << (level.query.isEmpty() ? QStringList{QString()} : level.query.split(u'\n'));
        lines << kEnd;
    }
    return lines;
}

std::optional<Definitions> ReadFile(const QStringList& lines)
{
    Definitions levels;
    qsizetype at = 0;
    for (LevelDefinition& level : levels) {
        if (at + 3 > lines.size()) return std::nullopt;
        level.owner = lines[at++];
        level.master = lines[at++];
        level.table = lines[at++];
        QStringList query;
        while (at < lines.size() && lines[at] != kEnd)
            query << lines[at++];
        if (at == lines.size()) return std::nullopt;
        ++at;
        level.query = query.join(u'\n');
        if (level.query.trimmed().isEmpty()) level.query.clear();
    }
    return levels;
}

Scan ScanVariables(const QString& query)
{
    Scan scan;
    for (qsizetype at = 0; at < query.size();) {
        const qsizetype skipped = skipQuoted(query, at);
        if (skipped != at) {
            at = skipped;
            continue;
        }
        if (query[at] != u':') {
            ++at;
            continue;
        }
        qsizetype end = at + 1;
        while (end < query.size() && identifierChar(query[end]))
            ++end;
        const QString name = query.mid(at + 1, end - at - 1).toUpper();
        at = end;
        if (!name.startsWith(u'I') && !name.startsWith(u'S')) {
            scan.problem = Scan::Problem::WrongLetter;
            return scan;
        }
        const bool known = std::any_of(scan.variables.begin(), scan.variables.end(),
                                       [&](const Variable& v) { return v.name == name; });
        if (known) continue;
        if (int(scan.variables.size()) == kMaxVariables) {
            scan.problem = Scan::Problem::TooMany;
            return scan;
        }
        scan.variables.push_back({name, name.startsWith(u'I')});
    }
    return scan;
}

QString ToggleColumn(const QString& list, const QString& column)
{
    if (list.trimmed() == u"*") return column;
    QStringList names = list.split(u',');
    for (QString& name : names)
        name = name.trimmed();
    const qsizetype found = names.indexOf(column);
    if (found < 0)
        names << column;
    else
        names.removeAt(found);
    names.removeAll(QString());
    return names.isEmpty() ? QStringLiteral("*") : names.join(u',');
}

QStringList TableQuery(const QString& owner, const QString& table, const QString& where)
{
    QStringList lines{QStringLiteral("SELECT"), QStringLiteral("*"), QStringLiteral("FROM ") + owner + u'.' + table};
    if (!where.isEmpty()) lines << where;
    return lines;
}

} // namespace MasterDetailText
