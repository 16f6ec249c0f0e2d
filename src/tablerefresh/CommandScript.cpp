#include "CommandScript.h"

#include "ConfiguredPasswords.h"
#include "PasswordMask.h"
#include "iKript.h"

#include <exception>

namespace {

// The next word of `text` from `from` up to a blank; `from` moves past that blank.
QString wordAt(const QString& text, qsizetype& from)
{
    if (from >= text.size()) return {};
    const qsizetype blank = text.indexOf(u' ', from);
    const qsizetype end = blank < 0 ? text.size() : blank;
    const QString word = text.mid(from, end - from);
    from = end + 1;
    return word;
}

void skipBlanks(const QString& text, qsizetype& from)
{
    while (from < text.size() && text[from] == u' ') ++from;
}

// Words by the rule of all commands but PREPARE, REFRESH and SQL.
CommandWords splitWords(const QString& line)
{
    const QString text = line + u' ';
    qsizetype at = 0;
    CommandWords words;
    words.command = wordAt(text, at).trimmed().toUpper();
    words.arg1 = wordAt(text, at).toUpper();
    skipBlanks(text, at);
    words.arg2 = wordAt(text, at).toUpper();
    skipBlanks(text, at);
    words.arg3 = wordAt(text, at).toUpper();
    return words;
}

QStringList commaItems(const QString& list)
{
    QStringList items;
    for (const QString& item : list.split(u','))
        if (!item.trimmed().isEmpty()) items << item.trimmed();
    return items;
}

} // namespace

CommandWords SplitCommandLine(const QString& line)
{
    const QString text = line + u' ';
    const qsizetype blank = text.indexOf(u' ');
    const QString command = text.left(blank).trimmed().toUpper();
    if (!command.isEmpty() && QStringLiteral("PREPARE,REFRESH,SQL").contains(command))
        return {command, text.mid(blank + 1).trimmed(), {}, {}};
    return splitWords(line);
}

ScriptLine classifyScriptLine(const QString& line, const QString& includeList)
{
    ScriptLine script;
    if (line.startsWith(u'#')) return script;
    if (!line.startsWith(u'/')) {
        script.runs = true;
        script.words = SplitCommandLine(line);
        return script;
    }
    script.tagged = true;
    const qsizetype underscore = line.indexOf(u'_');
    script.tag = underscore >= 1 && underscore <= 11 ? line.mid(1, underscore - 1).trimmed().toUpper()
                                                     : QStringLiteral("XXX");
    const QString include = includeList.trimmed().toUpper();
    if (script.tag.isEmpty() || include == u"ALL" || !commaItems(include).contains(script.tag)) return script;
    script.words = splitWords(line);
    const qsizetype start = script.words.command.indexOf(u'_');
    script.words.command = script.words.command.mid(start + 1);
    script.runs = start >= 0;
    return script;
}

QString resolveDatabasePlaceholder(const QString& word, const QString& sourceBase, const QString& destBase)
{
    if (!word.startsWith(QStringLiteral("XXXXX"))) return word;
    return word == u"XXXXXS" ? destBase : sourceBase;
}

QStringList refreshItems(const QString& list)
{
    return commaItems(list);
}

QStringList prepareItems(const QString& list)
{
    if (list.contains(u'"')) return {list.trimmed()};
    return commaItems(list);
}

PrepareTable parsePrepareTable(const QString& item)
{
    const qsizetype open = item.indexOf(u'"');
    if (open < 0) return {item.trimmed(), {}};
    const qsizetype close = item.indexOf(u'"', open + 1);
    return {item.left(open).trimmed(), close < 0 ? QString() : item.mid(open + 1, close - open - 1).trimmed()};
}

bool connectGeslo(const QString& instanca, const QString& upor, const QString& sGeslo, QString& password)
{
    if (sGeslo.size() >= 2) {
        password = sGeslo;
        return true;
    }
    const QString stored = TKript::vzemiGeslo(instanca, upor.toUpper());
    if (!stored.isEmpty()) {
        password = stored;
        return true;
    }
    static const QStringList selectors{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                       QStringLiteral("4")};
    if (!selectors.contains(sGeslo)) return false;
    QString configured;
    try {
        configured = ConfiguredPasswords::read(sGeslo.toInt());
    } catch (const std::exception&) {
        // A setting made with another key is as good as none.
    }
    if (configured.isEmpty()) return false;
    password = configured;
    return true;
}

QString loggedScriptLine(const QString& line, const CommandWords& words)
{
    if (words.command != u"CONNECT") return ora::maskedStatement(line.trimmed());
    return QStringLiteral("CONNECT %1 ***** %2").arg(words.arg1, words.arg3);
}
