#include "DbfLayout.h"

#include <algorithm>
#include <cstring>

THeader THeader::fromBytes(const char* bytes)
{
    THeader h;
    h.VersionNumber = quint8(bytes[0]);
    std::memcpy(h.LastUpdated.data(), bytes + 1, 3);
    h.NumRecords = dbf::readU32(bytes + 4);
    h.HeaderLen = dbf::readU16(bytes + 8);
    h.RecordLen = dbf::readU16(bytes + 10);
    h.Reserved = dbf::readU16(bytes + 12);
    h.IncTrans = quint8(bytes[14]);
    h.EncFlag = quint8(bytes[15]);
    std::memcpy(h.Reserved2.data(), bytes + 16, 12);
    h.MdxFlag = quint8(bytes[28]);
    h.LangDriver = quint8(bytes[29]);
    h.Filler1 = quint8(bytes[30]);
    h.Filler2 = quint8(bytes[31]);
    return h;
}

QByteArray THeader::toBytes() const
{
    QByteArray bytes(dbf::kHeaderSize, '\0');
    char* p = bytes.data();
    p[0] = char(VersionNumber);
    std::memcpy(p + 1, LastUpdated.data(), 3);
    dbf::writeU32(p + 4, NumRecords);
    dbf::writeU16(p + 8, HeaderLen);
    dbf::writeU16(p + 10, RecordLen);
    dbf::writeU16(p + 12, Reserved);
    p[14] = char(IncTrans);
    p[15] = char(EncFlag);
    std::memcpy(p + 16, Reserved2.data(), 12);
    p[28] = char(MdxFlag);
    p[29] = char(LangDriver);
    p[30] = char(Filler1);
    p[31] = char(Filler2);
    return bytes;
}

TDBTHeader TDBTHeader::fromBytes(const QByteArray& bytes)
{
    char head[8] = {};
    std::memcpy(head, bytes.constData(), std::min<qsizetype>(bytes.size(), sizeof head));
    TDBTHeader h;
    h.NextBlock = dbf::readU32(head);
    h.BlockSize = dbf::readU32(head + 4);
    return h;
}

namespace dbf {

FieldDescriptor FieldDescriptor::fromBytes(const char* bytes)
{
    FieldDescriptor d;
    const char* end = std::find(bytes, bytes + kNameBytes, '\0');
    d.name = QByteArray(bytes, end - bytes);
    for (char& c : d.name) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    d.type = bytes[11];
    d.dataOffset = readU32(bytes + 12);
    d.length = quint8(bytes[16]);
    d.decimals = quint8(bytes[17]);
    return d;
}

QByteArray FieldDescriptor::toBytes() const
{
    QByteArray bytes(kDescriptorSize, '\0');
    char* p = bytes.data();
    std::memcpy(p, name.constData(), std::min<qsizetype>(name.size(), kMaxNameLength));
    p[11] = type;
    writeU32(p + 12, dataOffset);
    p[16] = char(length);
    p[17] = char(decimals);
    std::memset(p + 24, 0xFF, 7);
    return bytes;
}

} // namespace dbf
