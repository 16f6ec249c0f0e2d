#pragma once

#include <QString>
#include <QStringConverter>
#include <optional>

// Script files and the block files they name, read and written back in the form they
// came in: the same code page (UTF-8 or Windows-1250, a byte-order mark kept) and the
// same line breaks.
namespace ScriptFiles {

struct Content
{
    QString text; // lines joined by LF
    bool ansi = false;
    std::optional<QStringConverter::Encoding> byteOrderMark; // the Unicode form its mark names
    bool crLf = true;
};

// The file's content; nothing when it cannot be read.
std::optional<Content> read(const QString& path);

// Writes the text in the form of `like`; false when the file cannot be written.
bool write(const QString& path, const QString& text, const Content& like);

// A file named in a script: as given when it exists, else found in the script's folder,
// ignoring the letter case of the names.
QString locate(const QString& name, const QString& scriptFolder);

} // namespace ScriptFiles
