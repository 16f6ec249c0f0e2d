#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace win {

// Text of a file's bytes: by its byte-order mark when it carries one, as UTF-8 when the
// bytes are valid UTF-8, else as Windows-1250 (the ANSI code page of the installations).
QString decodeText(const QByteArray& bytes);

// The decoded text of a file; nothing when the file cannot be read.
std::optional<QString> readTextFile(const QString& path);

// Windows-1250, the code page of the files the programs write "in ANSI".
QByteArray encodeAnsi(const QString& text);
QString decodeAnsi(const QByteArray& bytes);

// Writes the lines in the ANSI code page, each ended by CR LF, in place of the file; the
// reason when it cannot be written, else empty.
QString writeAnsiLines(const QString& path, const QStringList& lines);

} // namespace win
