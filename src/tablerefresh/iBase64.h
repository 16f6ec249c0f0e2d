#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Base64 (standard alphabet, "=" padding) of texts in the ANSI code page, in lines of 60
// characters (45 bytes), each followed by CR LF.
namespace iBase64 {

// The encoded lines of a text, each followed by CR LF.
QString EncodeString(const QString& text);
// The text of encoded lines.
QString DecodeString(const QString& text);

// One block of up to 45 bytes as one line (without line break).
QString EncodeLine(const QByteArray& block);
// The stream from its start, in blocks of 45 bytes, as encoded lines.
QString StreamToLines(QIODevice& stream);
// The bytes of one line: characters outside the alphabet are skipped, the first "="
// ends its data.
QByteArray DecodeLine(const QString& line);

// The 1-based position of the n-th character that differs from `c`, counted from the
// start (n > 0) or from the end (n < 0); 0 when there is none.
int PosNotChar(QChar c, const QString& text, int n);

} // namespace iBase64
