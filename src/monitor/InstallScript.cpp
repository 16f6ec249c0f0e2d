#include "InstallScript.h"

namespace InstallScript {

namespace {

bool isSeparator(const QString& line)
{
    qsizetype from = 0, to = line.size();
    while (from < to && line[from] <= u' ')
        ++from;
    while (to > from && line[to - 1] <= u' ')
        --to;
    return to - from == 1 && line[from] == u'/';
}

bool isBlankOrBreak(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Whether the text before position `end` (blanks skipped) ends with the word END.
bool followsEnd(const QString& text, qsizetype end)
{
    while (end > 0 && isBlankOrBreak(text[end - 1]))
        --end;
    if (end < 3 || text.mid(end - 3, 3).compare(QStringLiteral("END"), Qt::CaseInsensitive) != 0)
        return false;
    return end == 3 || !isWordCharacter(text[end - 4]);
}

} // namespace

QStringList statements(const QStringList& lines)
{
    QStringList result;
    QStringList current;
    for (const QString& line : lines) {
        if (isSeparator(line)) {
            result << current.join(QStringLiteral("\r\n"));
            current.clear();
        } else {
            current << line;
        }
    }
    if (!current.isEmpty()) result << current.join(QStringLiteral("\r\n"));
    return result;
}

QString clean(const QString& statement)
{
    qsizetype from = 0;
    while (from < statement.size() && isBlankOrBreak(statement[from]))
        ++from;
    qsizetype to = statement.size();
    while (to > from) {
        const QChar last = statement[to - 1];
        if (isBlankOrBreak(last)) {
            --to;
        } else if (last == u';' && !followsEnd(statement, to - 1)) {
            --to;
        } else {
            break;
        }
    }
    return statement.mid(from, to - from);
}

} // namespace InstallScript
