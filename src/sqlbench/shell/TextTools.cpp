#include "TextTools.h"

#include "Errors.h"
#include "Paths.h"

namespace TextTools {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool isBlankOrBreak(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n';
}

bool endsWord(QChar c)
{
    return isBlankOrBreak(c) || c == u',';
}

bool startsWithAt(const QString& text, qsizetype at, QLatin1StringView word)
{
    return QStringView(text).mid(at).startsWith(word, Qt::CaseInsensitive);
}

qsizetype skipBlanks(const QString& text, qsizetype at)
{
    while (at < text.size() && isBlankOrBreak(text[at]))
        ++at;
    return at;
}

qsizetype skipWord(const QString& text, qsizetype at)
{
    while (at < text.size() && !endsWord(text[at]))
        ++at;
    return at;
}

// With a table alias after the first table: the alias's ROWID goes first in the list.
QString withAliasRowId(const QString& text, const QString& alias)
{
    if (text.contains(u"ROWID", Qt::CaseInsensitive)) return text;
    QString result = text;
    result.insert(skipBlanks(text, 6), alias + QStringLiteral(".rowid,"));
    return result;
}

// Without an alias: every select-list item gets "xxx.", the list gets ",rowid", the first
// table the alias "xxx", and the rest of the text names the table as "xxx".
QString withGeneratedAlias(const QString& text)
{
    if (text.contains(u"ROWID", Qt::CaseInsensitive) || text.contains(u"xxx.", Qt::CaseInsensitive))
        return text;
    QString result = text;
    qsizetype at = 6;
    qsizetype lastItemEnd = -1;
    for (;;) {
        while (at < result.size() && (isBlankOrBreak(result[at]) || result[at] == u','))
            ++at;
        if (at >= result.size() || startsWithAt(result, at, QLatin1StringView("FROM"))) break;
        result.insert(at, QStringLiteral("xxx."));
        at += 4;
        while (at < result.size() && !endsWord(result[at]) &&
               !startsWithAt(result, at, QLatin1StringView("FROM")))
            ++at;
        lastItemEnd = at;
    }
    if (lastItemEnd < 0) return text;
    result.insert(lastItemEnd, QStringLiteral(",rowid"));

    const qsizetype from = result.indexOf(u"FROM", lastItemEnd, Qt::CaseInsensitive);
    if (from < 0) return result;
    const qsizetype tableStart = skipBlanks(result, from + 4);
    const qsizetype tableEnd = skipWord(result, tableStart);
    const QString table = result.mid(tableStart, tableEnd - tableStart);
    if (table.isEmpty()) return result;
    QString rest = result.mid(tableEnd);
    rest.replace(table, QStringLiteral("xxx"));
    return result.left(tableEnd) + QStringLiteral(" xxx") + rest;
}

} // namespace

void FileDirName(const QString& path, QString& name, QString& folder)
{
    const qsizetype separator = win::lastSeparator(path);
    name = path.mid(separator + 1);
    folder = path.left(separator + 1);
}

QString brezNL(const QString& text)
{
    QString result = text;
    result.replace(kCrLf, QStringLiteral("\r"));
    return result;
}

QString f_venPodpicje(const QString& text)
{
    qsizetype last = text.size() - 1;
    while (last >= 0 && isBlankOrBreak(text[last]))
        --last;
    if (last < 0 || text[last] != u';') return text;
    const qsizetype trailing = text.size() - 1 - last;
    if (trailing < 20) return text;
    const qsizetype before = std::max<qsizetype>(0, last - 11);
    if (text.mid(before, last - before).contains(u"END", Qt::CaseInsensitive)) return text;
    return text.left(last) + text.mid(last + 1, 200);
}

QString prepareInsertTemplate(bool newLine, const QString& templ, const QString& clip,
                              const QString& lineBreak)
{
    const QString lower = clip.isEmpty() ? QStringLiteral("?") : clip;
    const QString upper = lower.left(1).toUpper() + lower.mid(1);
    QString result;
    qsizetype from = 0;
    for (qsizetype at = templ.indexOf(u":?"); at >= 0; at = templ.indexOf(u":?", from)) {
        result += QStringView(templ).mid(from, at - from);
        result += at > 0 && templ[at - 1] == u' ' ? lower : upper;
        from = at + 2;
    }
    result += QStringView(templ).mid(from);
    const QString frame = newLine ? lineBreak : QString();
    return frame + result + frame;
}

QString pretvoriDescriptor(const QString& descriptor)
{
    if (!descriptor.startsWith(u'#')) return descriptor;
    const QString digits = descriptor.mid(1, 10);
    bool ok = false;
    const int code = digits.toInt(&ok);
    if (!ok || code < 0 || code > 0xFFFF)
        throw EZorvError(QStringLiteral("'%1' is not a valid integer value").arg(digits));
    return QString(QChar(char16_t(code)));
}

QString postaviLiveQuery(const QString& text, bool& groupBy)
{
    groupBy = false;
    if (!text.startsWith(u"SELECT", Qt::CaseInsensitive)) return text;
    if (text.contains(u"GROUP BY", Qt::CaseInsensitive)) {
        groupBy = true;
        return text;
    }
    const qsizetype from = text.indexOf(u"FROM", 0, Qt::CaseInsensitive);
    if (from < 0) return text;
    qsizetype at = skipBlanks(text, from + 5);
    at = skipWord(text, at);
    at = skipBlanks(text, at);
    if (at < text.size() && text[at] != u',') {
        const QString word = text.mid(at, skipWord(text, at) - at);
        const bool alias = word.compare(u"WHERE", Qt::CaseInsensitive) != 0 &&
                           word.compare(u"ORDER", Qt::CaseInsensitive) != 0;
        if (alias) return withAliasRowId(text, word);
    }
    return withGeneratedAlias(text);
}

} // namespace TextTools
