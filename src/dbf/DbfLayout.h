#pragma once

// Byte layout of dBASE III table (.dbf) and memo (.dbt) files. Every multi-byte number is
// little-endian; records are read and written field by field through these helpers,
// never by copying structs.

#include <QByteArray>
#include <QtEndian>
#include <array>
#include <cstdint>

namespace dbf {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr int kMaxFields = 128;
constexpr int kMaxRecordLength = 4800;
constexpr int kNameBytes = 11;
constexpr int kMaxNameLength = 10;
constexpr int kMaxFieldLength = 255;
constexpr int kMaxNumberLength = 18;
constexpr int kMemoFieldLength = 10;
constexpr char kTerminator = 0x0D;
constexpr char kDeletedFlag = '*';
constexpr char kLiveFlag = ' ';
constexpr quint8 kVersionWithoutMemo = 3;
constexpr int kMemoBlockSize = 512;
constexpr char kMemoEnd = 0x1A;
constexpr char kSoftLineBreak = char(0x8D);

inline quint16 readU16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}
inline quint32 readU32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}
inline void writeU16(char* p, quint16 value)
{
    qToLittleEndian(value, p);
}
inline void writeU32(char* p, quint32 value)
{
    qToLittleEndian(value, p);
}

// True when a table with this version byte has a memo file beside it.
inline bool versionHasMemo(quint8 version)
{
    return version == 0x83 || version == 0x84;
}

} // namespace dbf

// The 32-byte file header at offset 0.
struct THeader
{
    quint8 VersionNumber = 0;
    std::array<quint8, 3> LastUpdated{}; // year % 100, month, day
    quint32 NumRecords = 0;              // deleted records included
    quint16 HeaderLen = 0;               // offset of the first record
    quint16 RecordLen = 0;               // deletion flag + field lengths
    quint16 Reserved = 0;
    quint8 IncTrans = 0;
    quint8 EncFlag = 0;
    std::array<quint8, 12> Reserved2{};
    quint8 MdxFlag = 0;
    quint8 LangDriver = 0;
    quint8 Filler1 = 0;
    quint8 Filler2 = 0;

    static THeader fromBytes(const char* bytes); // kHeaderSize bytes
    QByteArray toBytes() const;
};

// Block 0 of a memo file.
struct TDBTHeader
{
    quint32 NextBlock = 0;
    quint32 BlockSize = 0;

    static TDBTHeader fromBytes(const QByteArray& bytes); // missing bytes count as zero
};

namespace dbf {

// One 32-byte field descriptor, plus where the field lies in a record.
struct FieldDescriptor
{
    QByteArray name;        // bytes up to the first zero, a-z turned into A-Z when read
    char type = 'C';        // C, N, D, L, M; any other letter is handled as text
    quint32 dataOffset = 0; // as written: offset within the record without the deletion flag
    quint8 length = 0;
    quint8 decimals = 0;
    int position = 0; // offset in the record buffer, the deletion flag being offset 0

    static FieldDescriptor fromBytes(const char* bytes); // kDescriptorSize bytes
    QByteArray toBytes() const;
};

} // namespace dbf
