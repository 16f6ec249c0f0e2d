#include "iBase64.h"

#include "TextFile.h"

#include <QBuffer>
#include <QRegularExpression>

namespace iBase64 {

namespace {

constexpr int kBlockBytes = 45;
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(QChar c)
{
    const ushort u = c.unicode();
    if (u >= 'A' && u <= 'Z') return u - 'A';
    if (u >= 'a' && u <= 'z') return u - 'a' + 26;
    if (u >= '0' && u <= '9') return u - '0' + 52;
    if (u == '+') return 62;
    if (u == '/') return 63;
    return -1;
}

} // namespace

QString EncodeLine(const QByteArray& block)
{
    QString line;
    for (qsizetype i = 0; i < block.size(); i += 3) {
        const qsizetype left = block.size() - i;
        const quint32 group = (quint32(quint8(block[i])) << 16) |
                              (left > 1 ? quint32(quint8(block[i + 1])) << 8 : 0) |
                              (left > 2 ? quint32(quint8(block[i + 2])) : 0);
        line += QLatin1Char(kAlphabet[(group >> 18) & 63]);
        line += QLatin1Char(kAlphabet[(group >> 12) & 63]);
        line += left > 1 ? QLatin1Char(kAlphabet[(group >> 6) & 63]) : QLatin1Char('=');
        line += left > 2 ? QLatin1Char(kAlphabet[group & 63]) : QLatin1Char('=');
    }
    return line;
}

QString StreamToLines(QIODevice& stream)
{
    stream.seek(0);
    QString lines;
    while (!stream.atEnd()) {
        const QByteArray block = stream.read(kBlockBytes);
        if (block.isEmpty()) break;
        lines += EncodeLine(block) + QStringLiteral("\r\n");
    }
    return lines;
}

QString EncodeString(const QString& text)
{
    QByteArray bytes = win::encodeAnsi(text);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return StreamToLines(buffer);
}

int PosNotChar(QChar c, const QString& text, int n)
{
    if (n == 0) return 0;
    const int step = n > 0 ? 1 : -1;
    int wanted = n > 0 ? n : -n;
    for (int i = n > 0 ? 0 : int(text.size()) - 1; i >= 0 && i < text.size(); i += step)
        if (text[i] != c && --wanted == 0) return i + 1;
    return 0;
}

QByteArray DecodeLine(const QString& line)
{
    // The padding goes first; any "=" left inside ends the data all the same.
    QString data = line.left(PosNotChar(u'=', line, -1));
    if (const qsizetype pad = data.indexOf(u'='); pad >= 0) data.truncate(pad);

    QByteArray bytes;
    quint32 group = 0;
    int count = 0;
    for (const QChar c : data) {
        const int value = valueOf(c);
        if (value < 0) continue;
        group = (group << 6) | quint32(value);
        if (++count == 4) {
            bytes += char(group >> 16);
            bytes += char(group >> 8);
            bytes += char(group);
            group = 0;
            count = 0;
        }
    }
    if (count == 2) {
        bytes += char(group >> 4);
    } else if (count == 3) {
        bytes += char(group >> 10);
        bytes += char(group >> 2);
    }
    return bytes;
}

QString DecodeString(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QByteArray bytes;
    for (const QString& line : text.split(lineBreak, Qt::SkipEmptyParts)) bytes += DecodeLine(line);
    return win::decodeAnsi(bytes);
}

} // namespace iBase64
