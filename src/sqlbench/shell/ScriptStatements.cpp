#include "ScriptStatements.h"

namespace ScriptStatements {

namespace {

const QString kEnable = QStringLiteral("#ENABLE#");
const QString kDisable = QStringLiteral("#DISABLE#");
const QString kFileBlock = QStringLiteral("#PL/SQL#");

bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

Kind kindOf(const QString& text)
{
    if (text.startsWith(kEnable) || text.startsWith(kDisable)) return Kind::ForeignKeySwitch;
    if (text.startsWith(kFileBlock)) return Kind::FileBlock;
    return Kind::Statement;
}

QString fileBlockName(const QString& text)
{
    return trimBlanks(text.mid(kFileBlock.size(), 100));
}

ForeignKeySwitch foreignKeySwitch(const QString& text, const QString& logonUser)
{
    const bool enable = text.startsWith(kEnable);
    // The whole name that follows, however long: the first word after the directive.
    const QString rest = trimBlanks(text.mid(enable ? kEnable.size() : kDisable.size()));
    qsizetype end = 0;
    while (end < rest.size() && !isBlank(rest[end]))
        ++end;
    const QString name = rest.left(end);
    const qsizetype dot = name.indexOf(u'.');
    ForeignKeySwitch result;
    result.owner = (dot < 0 ? logonUser : name.left(dot)).toUpper();
    result.table = (dot < 0 ? name : name.mid(dot + 1)).toUpper();
    result.action = enable ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE");
    return result;
}

QString withInstallationSchemas(const QString& text, const std::function<QString(const QString&)>& rewrite)
{
    if (kindOf(text) != Kind::ForeignKeySwitch) return rewrite(text);
    const qsizetype directive = text.startsWith(kEnable) ? kEnable.size() : kDisable.size();
    // A blank in front lets the rewrite see the name as it sees one in a statement.
    return text.left(directive) + rewrite(u' ' + text.mid(directive)).mid(1);
}

bool DopustnaNapaka(const QString& text)
{
    const QString upper = text.toUpper();
    if (upper.contains(QStringLiteral("DROP TABLE "))) return upper.contains(QStringLiteral("TMP_"));
    return upper.contains(QStringLiteral("DROP CONSTRAINT")) || upper.contains(QStringLiteral("DROP INDEX"));
}

QString f_pocistiNiz(const QString& text)
{
    const qsizetype semicolon = text.lastIndexOf(u';');
    if (semicolon < 0) return text;
    const qsizetype from = std::max<qsizetype>(0, semicolon - 11);
    if (!text.mid(from, semicolon - from).contains(QStringLiteral("END"), Qt::CaseInsensitive)) return text;
    return text.left(semicolon + 1);
}

} // namespace ScriptStatements
