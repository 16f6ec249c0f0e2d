#include "LongTextList.h"

#include "TextFile.h"

#include <QRegularExpression>

bool LongTextList::load(const QString& path)
{
    const auto text = win::readTextFile(path);
    if (!text) return false;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    lines_ = text->split(lineBreak, Qt::SkipEmptyParts);
    return true;
}

QString LongTextList::save(const QString& path) const
{
    return win::writeAnsiLines(path, lines_);
}

qsizetype LongTextList::indexOf(const QString& key) const
{
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const qsizetype eq = lines_[i].indexOf(u'=');
        if (eq >= 0 && lines_[i].left(eq).compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

std::optional<QString> LongTextList::value(const QString& key) const
{
    const qsizetype i = indexOf(key);
    if (i < 0) return std::nullopt;
    return lines_[i].mid(lines_[i].indexOf(u'=') + 1);
}

void LongTextList::setValue(const QString& key, const QString& value)
{
    const QString line = key + u'=' + value;
    const qsizetype i = indexOf(key);
    if (i < 0)
        lines_ << line;
    else
        lines_[i] = line;
}

void LongTextList::remove(const QString& key)
{
    const qsizetype i = indexOf(key);
    if (i >= 0) lines_.removeAt(i);
}

void LongTextList::removeKeysStartingWith(const QString& prefix)
{
    lines_.removeIf([&prefix](const QString& line) {
        const qsizetype eq = line.indexOf(u'=');
        return eq >= 0 && line.left(eq).startsWith(prefix, Qt::CaseInsensitive);
    });
}
