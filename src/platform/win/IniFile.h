#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace win {

class IniError : public std::runtime_error
{
public:
    explicit IniError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A settings file with Windows INI semantics: "[section]" headers and "key=value" lines,
// section and key names compared without regard to case, lines that begin with ";" are
// comments. Values are kept exactly as written: no quoting, escaping or trimming. A
// missing file reads as empty. Every write goes to disk at once (after re-reading the
// file, so that changes of other programs sharing it are kept), preserving the other
// lines, and is written as UTF-8.
class IniFile
{
public:
    explicit IniFile(const QString& path);

    const QString& path() const { return path_; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // The value as a whole number; the default when the key is missing or not a number.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool valueExists(const QString& section, const QString& key) const;
    bool sectionExists(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Throw IniError when a name or value cannot be represented in the file (a line
    // break, NUL, "=" in a key, "]" in a section name) or the file cannot be written.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

    // Re-reads the file from disk.
    void reload();

private:
    struct Span
    {
        qsizetype header = -1; // line of "[section]"
        qsizetype end = -1;    // one past the section's last line
    };

    Span findSection(const QString& section) const;
    qsizetype findKey(const Span& span, const QString& key) const;
    void save() const;

    QString path_;
    QStringList lines_;
};

} // namespace win
