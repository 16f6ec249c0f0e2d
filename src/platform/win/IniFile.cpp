#include "IniFile.h"

#include "TextFile.h"

#include <QSaveFile>

namespace win {

namespace {

#ifdef Q_OS_WIN
constexpr const char* kLineEnd = "\r\n";
#else
constexpr const char* kLineEnd = "\n";
#endif

// The section name of a header line, or a null string when the line is no header.
QString headerName(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'[')) return {};
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0) return {};
    return trimmed.mid(1, close - 1).trimmed();
}

bool isComment(const QString& line)
{
    return line.trimmed().startsWith(u';');
}

// The key of a "key=value" line; empty for any other line.
QString keyOf(const QString& line)
{
    if (isComment(line)) return {};
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

QString valueOf(const QString& line)
{
    return line.mid(line.indexOf(u'=') + 1);
}

bool hasLineBreakOrNul(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r') || text.contains(QChar(0));
}

void checkSectionName(const QString& section)
{
    if (hasLineBreakOrNul(section) || section.contains(u']') || section != section.trimmed())
        throw IniError(QStringLiteral("Invalid section name \"%1\"").arg(section));
}

void checkKeyName(const QString& key)
{
    if (key.isEmpty() || hasLineBreakOrNul(key) || key.contains(u'=') || key != key.trimmed() ||
        key.startsWith(u';') || key.startsWith(u'['))
        throw IniError(QStringLiteral("Invalid key name \"%1\"").arg(key));
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path)
{
    reload();
}

void IniFile::reload()
{
    lines_.clear();
    if (const auto text = readTextFile(path_)) {
        lines_ = text->split(u'\n');
        for (QString& line : lines_) {
            if (line.endsWith(u'\r')) line.chop(1);
        }
        if (!lines_.isEmpty() && lines_.back().isEmpty()) lines_.removeLast();
    }
}

IniFile::Span IniFile::findSection(const QString& section) const
{
    Span span;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const QString name = headerName(lines_[i]);
        if (name.isNull()) continue;
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (name.compare(section, Qt::CaseInsensitive) == 0) span.header = i;
    }
    if (span.header >= 0) span.end = lines_.size();
    return span;
}

qsizetype IniFile::findKey(const Span& span, const QString& key) const
{
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        const QString name = keyOf(lines_[i]);
        if (!name.isEmpty() && name.compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Span span = findSection(section);
    if (span.header < 0) return defaultValue;
    const qsizetype line = findKey(span, key);
    return line < 0 ? defaultValue : valueOf(lines_[line]);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    const int value = readString(section, key).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const Span span = findSection(section);
    return span.header >= 0 && findKey(span, key) >= 0;
}

bool IniFile::sectionExists(const QString& section) const
{
    return findSection(section).header >= 0;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const QString& line : lines_) {
        const QString name = headerName(line);
        if (!name.isNull() && !names.contains(name, Qt::CaseInsensitive)) names << name;
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    const Span span = findSection(section);
    for (qsizetype i = span.header + 1; span.header >= 0 && i < span.end; ++i) {
        const QString key = keyOf(lines_[i]);
        if (!key.isEmpty() && !names.contains(key, Qt::CaseInsensitive)) names << key;
    }
    return names;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    checkSectionName(section);
    checkKeyName(key);
    if (hasLineBreakOrNul(value))
        throw IniError(
            QStringLiteral("The value of %1 in section [%2] holds a line break or NUL and cannot be "
                           "stored in %3")
                .arg(key, section, path_));
    reload();
    const QString line = key + u'=' + value;
    const Span span = findSection(section);
    if (span.header < 0) {
        if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty()) lines_ << QString();
        lines_ << u'[' + section + u']' << line;
    } else if (const qsizetype existing = findKey(span, key); existing >= 0) {
        lines_[existing] = lines_[existing].left(lines_[existing].indexOf(u'=') + 1) + value;
    } else {
        qsizetype at = span.end;
        while (at > span.header + 1 && lines_[at - 1].trimmed().isEmpty())
            --at;
        lines_.insert(at, line);
    }
    save();
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    reload();
    const Span span = findSection(section);
    const qsizetype line = span.header < 0 ? -1 : findKey(span, key);
    if (line < 0) return;
    lines_.removeAt(line);
    save();
}

void IniFile::eraseSection(const QString& section)
{
    reload();
    const Span span = findSection(section);
    if (span.header < 0) return;
    lines_.remove(span.header, span.end - span.header);
    save();
}

void IniFile::save() const
{
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        throw IniError(QStringLiteral("Unable to write to %1: %2").arg(path_, file.errorString()));
    for (const QString& line : lines_) {
        file.write(line.toUtf8());
        file.write(kLineEnd);
    }
    if (!file.commit())
        throw IniError(QStringLiteral("Unable to write to %1: %2").arg(path_, file.errorString()));
}

} // namespace win
