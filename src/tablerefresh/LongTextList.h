#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The side file's lines "key=value", kept in file order; keys compare without regard to
// case and occur once.
class LongTextList
{
public:
    // Replaces the lines by those of the file; false when it cannot be read.
    bool load(const QString& path);
    // Writes the lines (ANSI, CR LF) in place of the file; the reason when it fails.
    QString save(const QString& path) const;

    std::optional<QString> value(const QString& key) const;
    void setValue(const QString& key, const QString& value);
    void remove(const QString& key);
    // Removes every line whose key starts with the prefix (letter case ignored).
    void removeKeysStartingWith(const QString& prefix);
    qsizetype count() const { return lines_.size(); }

private:
    qsizetype indexOf(const QString& key) const;

    QStringList lines_;
};
