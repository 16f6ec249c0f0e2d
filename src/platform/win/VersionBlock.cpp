#include "VersionBlock.h"

#include <QByteArrayView>
#include <QFile>

namespace win {

namespace {

// The markers around the block; see cmake/version_block.cpp.in.
constexpr QByteArrayView kStart("\x01ZORV\x02VERSION\x03");
constexpr QByteArrayView kEnd("\x03NOISREV\x02VROZ\x01");

QHash<QString, QString> parseEntries(QByteArrayView body)
{
    QHash<QString, QString> entries;
    const QString text = QString::fromUtf8(body);
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0) entries.insert(line.left(eq), line.mid(eq + 1));
    }
    return entries;
}

} // namespace

std::optional<QHash<QString, QString>> readVersionBlock(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0) return std::nullopt;
    const uchar* mapped = file.map(0, file.size());
    QByteArray contents;
    QByteArrayView data;
    if (mapped) {
        data = QByteArrayView(reinterpret_cast<const char*>(mapped), file.size());
    } else {
        contents = file.readAll();
        data = contents;
    }
    // The markers also stand in this reader's own constants; the block is the one whose
    // text runs to the end marker without a NUL in between.
    for (qsizetype at = data.indexOf(kStart); at >= 0; at = data.indexOf(kStart, at + 1)) {
        const qsizetype bodyStart = at + kStart.size();
        const qsizetype end = data.indexOf(kEnd, bodyStart);
        if (end < 0) break;
        const QByteArrayView body = data.sliced(bodyStart, end - bodyStart);
        if (!body.contains('\0')) return parseEntries(body);
    }
    return std::nullopt;
}

} // namespace win
