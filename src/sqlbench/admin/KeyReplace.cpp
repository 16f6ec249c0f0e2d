/*
 * Turns dictionary rows and saved corrections into a list of columns, and that list into the lines
 * of a PL/SQL block. parseListFile reads the corrections, buildList applies them to the rows that
 * fitsKey accepts, and block writes one update per column; listFileLines turns corrections back
 * into file lines. The functions keep no state and access neither file nor database.
 */
#include "KeyReplace.h"

namespace KeyReplace {

Column parseEntry(const QString& text)
{
    const QStringList parts = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    Column entry;
    if (!parts.isEmpty()) entry.owner = parts[0];
    if (parts.size() > 1) entry.table = parts[1];
    // Inner blanks shrink to one: "A B C  D" gives owner A, table B and column "C D".
    if (parts.size() > 2) entry.column = parts.mid(2).join(u' ');
    return entry;
}

Corrections parseListFile(const QStringList& lines)
{
    Corrections corrections;
    for (const QString& line : lines) {
        if (line.isEmpty()) continue;
        const Column entry = parseEntry(line.mid(1));
        (line.startsWith(u'-') ? corrections.removed : corrections.added) << entry;
    }
    return corrections;
}

QStringList listFileLines(const Corrections& corrections)
{
    QStringList lines;
    const auto add = [&lines](QChar sign, const QList<Column>& entries) {
        for (const Column& entry : entries)
            if (!entry.removed()) lines << sign + entry.owner + u' ' + entry.table + u' ' + entry.column;
    };
    add(u'-', corrections.removed);
    add(u'+', corrections.added);
    return lines;
}

bool fitsKey(const Candidate& candidate, const Key& key)
{
    if (candidate.column.owner == key.owner && candidate.column.table == key.table) return false;
    // A VARCHAR2 key of length 10 takes a CHAR column of length 10, but not one of 12; lengths are
    // compared as text.
    const QString types =
        key.type == u"CHAR" || key.type == u"VARCHAR2" ? QStringLiteral("CHAR,VARCHAR2") : key.type;
    return types.contains(candidate.dataType) && candidate.length == key.length;
}

QList<Column> buildList(const QList<Candidate>& rows, const Key& key, const Corrections& corrections)
{
    QList<Column> list;
    for (const Candidate& row : rows)
        if (fitsKey(row, key) && !corrections.removed.contains(row.column)) list << row.column;
    // Added entries skip the fitsKey and removal checks, so an entry both removed and added is
    // listed.
    for (const Column& entry : corrections.added)
        if (!entry.removed() && !list.contains(entry)) list << entry;
    return list;
}

QStringList block(const Key& key, const QString& oldValue, const QString& newValue,
                  const QList<Column>& columns)
{
    const QString type = key.type + u'(' + key.length + QStringLiteral("):=");
    QStringList lines{QStringLiteral("DECLARE"), QStringLiteral("  stariNiz ") + type + oldValue + u';',
                      QStringLiteral("  noviNiz  ") + type + newValue + u';', QStringLiteral("BEGIN")};
    // PL/SQL ignores case in names, so NoviNiz is the variable declared as noviNiz.
    for (const Column& entry : columns)
        if (!entry.removed())
            lines << QStringLiteral("    update ") + entry.owner + u'.' + entry.table +
                         QStringLiteral(" set ") + entry.column + QStringLiteral("=NoviNiz where ") +
                         entry.column + QStringLiteral("=stariNiz;");
    lines << QStringLiteral("END;");
    return lines;
}

} // namespace KeyReplace
