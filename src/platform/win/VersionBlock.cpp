#include "VersionBlock.h"

#include <QByteArrayView>
#include <QFile>

namespace win {

namespace {

// The markers around the block; see cmake/version_block.cpp.in.
constexpr QByteArrayView kStart("\x01ZORV\x02VERSION\x03");
constexpr QByteArrayView kEnd("\x03NOISREV\x02VROZ\x01");

// The section the build puts the block in (cmake/version_block.cpp.in).
constexpr QByteArrayView kSectionName(".zorvver");

template <typename T> T readLittleEndian(QByteArrayView data, qsizetype at)
{
    T value = 0;
    for (qsizetype i = qsizetype(sizeof(T)) - 1; i >= 0; --i)
        value = T(value << 8) | T(uchar(data[at + i]));
    return value;
}

// The bytes of the named section of a 64-bit little-endian ELF file; empty for any other
// file or when the section is missing, so that the caller searches the whole file.
QByteArrayView elfSection(QByteArrayView file, QByteArrayView name)
{
    constexpr qsizetype kHeaderSize = 64;
    constexpr qsizetype kSectionHeaderSize = 64;
    // The magic, then class 2 (64 bits) and data 1 (little-endian).
    if (file.size() < kHeaderSize || !file.startsWith("\177ELF") || file[4] != 2 || file[5] != 1) return {};
    const auto sectionTable = readLittleEndian<quint64>(file, 0x28);
    const auto entrySize = readLittleEndian<quint16>(file, 0x3a);
    const auto sections = readLittleEndian<quint16>(file, 0x3c);
    const auto namesIndex = readLittleEndian<quint16>(file, 0x3e);
    if (entrySize != kSectionHeaderSize || namesIndex >= sections || sectionTable > quint64(file.size()) ||
        quint64(sections) * entrySize > file.size() - sectionTable)
        return {};
    // Offset and size of a section, when they lie inside the file.
    const auto bytesOf = [&](quint16 index) -> QByteArrayView {
        const qsizetype header = qsizetype(sectionTable) + qsizetype(index) * entrySize;
        const auto offset = readLittleEndian<quint64>(file, header + 0x18);
        const auto size = readLittleEndian<quint64>(file, header + 0x20);
        if (offset > quint64(file.size()) || size > file.size() - offset) return {};
        return file.sliced(qsizetype(offset), qsizetype(size));
    };
    const QByteArrayView names = bytesOf(namesIndex);
    for (quint16 index = 0; index < sections; ++index) {
        const auto nameAt =
            readLittleEndian<quint32>(file, qsizetype(sectionTable) + qsizetype(index) * entrySize);
        if (nameAt >= quint64(names.size())) continue;
        const QByteArrayView rest = names.sliced(nameAt);
        if (rest.startsWith(name) && rest.size() > name.size() && rest[name.size()] == '\0')
            return bytesOf(index);
    }
    return {};
}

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
    // A program file keeps the block in a section of its own; any other file is searched
    // whole.
    if (const QByteArrayView section = elfSection(data, kSectionName); !section.isEmpty()) data = section;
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
