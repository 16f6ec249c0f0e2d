#include "TextServices.h"

#include "Paths.h"
#include "SqlNames.h"

QString ReplaceSchemaWord(const QString& text, const QString& word, const QString& replacement)
{
    static const QString separators = QStringLiteral("*. (=,<>");
    const QString wanted = word.toUpper();
    // The default schema stays as written.
    if (wanted.isEmpty() || replacement.compare(word, Qt::CaseInsensitive) == 0) return text;
    const QString upper = text.toUpper();
    QString result;
    qsizetype copied = 0;
    for (qsizetype at = upper.indexOf(wanted); at >= 0; at = upper.indexOf(wanted, at + wanted.size())) {
        if (at > 0 && !separators.contains(text[at - 1])) continue;
        result += text.mid(copied, at - copied) + replacement;
        copied = at + wanted.size();
    }
    return result + text.mid(copied);
}

QString schemaIdentifier(const QString& user)
{
    if (SqlNames::isIdentifier(user) && user == user.toUpper()) return user;
    return SqlNames::quoted(user);
}

QString RemoveSubstring(const QString& part, const QString& text)
{
    if (part.isEmpty()) return text;
    QString result = text;
    for (qsizetype at = result.indexOf(part); at >= 0; at = result.indexOf(part)) result.remove(at, part.size());
    return result;
}

void FileDirName(const QString& path, QString& fileName, QString& FileDir)
{
    fileName = win::fileNamePart(path);
    FileDir = win::folderPart(path);
}

qint64 elapsedSeconds(const QDateTime& start, const QDateTime& end)
{
    return start.secsTo(end);
}
