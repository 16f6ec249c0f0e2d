// TXBase: whole-file operations (create, structure, copy, pack, empty).
#include "DbfFieldList.h"
#include "XBase1.h"

#include <QDate>
#include <algorithm>
#include <cstring>

using namespace dbf;

bool TXBase::DBFCreate(const QString& DBFName, const QStringList& DBFFields)
{
    const QString name = StandardDBFName(DBFName);
    if (DBFFields.size() > kMaxFields) {
        ReportError(kTooManyFields, DBFFields.size(), name);
        return false;
    }
    const std::shared_ptr<const CodePage> page = codePage();
    THeader header;
    header.VersionNumber = kVersionWithoutMemo;
    DBFSetDateAMJ(header.LastUpdated);
    header.HeaderLen = quint16(kHeaderSize + kDescriptorSize * DBFFields.size() + 1);

    QByteArray descriptors;
    quint32 offset = 0;
    for (int i = 0; i < DBFFields.size(); ++i) {
        const FieldSpec spec = parseFieldLine(DBFFields[i], i);
        FieldDescriptor field;
        field.name = page->encode(spec.name);
        field.type = spec.type;
        field.dataOffset = offset;
        field.length = quint8(spec.length);
        field.decimals = quint8(spec.decimals);
        descriptors += field.toBytes();
        offset += field.length;
    }
    const quint32 recordLength = offset + 1;
    if (recordLength > quint32(kMaxRecordLength)) {
        ReportError(kBadRecordLength, recordLength, name);
        return false;
    }
    header.RecordLen = quint16(recordLength);

    QString reason;
    const std::unique_ptr<DbfFile> file = DbfFile::create(resolveTablePath(name), &reason);
    return file && file->writeAt(0, header.toBytes() + descriptors + kTerminator);
}

bool TXBase::DBFExtractStruct(QStringList* DBFFields, bool VFIX) const
{
    if (!FActive || !DBFFields) return false;
    DBFFields->clear();
    for (int n = 1; n <= NumFields; ++n)
        *DBFFields << fieldLine(GetFieldName(n), GetFieldTypeChar(n), GetFieldSize(n), GetFieldDecimals(n),
                                VFIX);
    return true;
}

bool TXBase::DBFCopyStruct(const QString& DBFName)
{
    QStringList lines;
    return DBFExtractStruct(&lines, false) && DBFCreate(DBFName, lines);
}

bool TXBase::DBFCopyFile(const QString& DBFName, qint64 CPTREC, bool CopyDELETED)
{
    if (!CheckActive()) return false;
    const quint32 count = Header.NumRecords;
    const qint64 limit = CPTREC >= 1 && CPTREC <= count ? CPTREC : count;
    const QString target = resolveTablePath(DBFName);
    QString reason;
    const std::unique_ptr<DbfFile> copy = DbfFile::create(target, &reason);
    if (!copy) throw EFileError::cannotCreate(target, reason);

    QByteArray head(Header.HeaderLen, '\0');
    if (DBFile->readAt(0, head.data(), head.size()) != head.size())
        throw EFileError::readFailed(DBFile->path(), DBFile->errorString());
    if (!copy->writeAt(0, head)) throw EFileError::writeFailed(target, copy->errorString());

    QByteArray record(Header.RecordLen, '\0');
    quint32 written = 0;
    for (quint32 r = 1; r <= count && written < limit; ++r) {
        if (DBFile->readAt(RecordOffset(r), record.data(), record.size()) != record.size())
            throw EFileError::readFailed(DBFile->path(), DBFile->errorString());
        if (!CopyDELETED && record.startsWith(kDeletedFlag)) continue;
        ++written;
        if (!copy->writeAt(RecordOffset(written), record))
            throw EFileError::writeFailed(target, copy->errorString());
    }
    char countBytes[4];
    writeU32(countBytes, written);
    if (!copy->writeAt(4, countBytes, sizeof countBytes))
        throw EFileError::writeFailed(target, copy->errorString());
    return true;
}

qint64 TXBase::DBFPack()
{
    if (!CheckActive()) return 0;
    PostPendingChanges();
    QByteArray record(Header.RecordLen, '\0');
    quint32 read = 0;
    quint32 kept = 0;
    bool dropped = false;
    bool readFailed = false;
    for (quint32 r = 1; r <= Header.NumRecords; ++r) {
        if (DBFile->readAt(RecordOffset(r), record.data(), record.size()) != record.size()) {
            readFailed = true;
            break;
        }
        ++read;
        if (record.startsWith(kDeletedFlag)) {
            dropped = true;
            continue;
        }
        ++kept;
        if (dropped && !DBFile->writeAt(RecordOffset(kept), record)) ReportError(54, kept);
    }
    if (dropped) FDBFUpdated = true;
    FCurrentRecord = 0;
    RecordBuffer.fill(kLiveFlag);
    FModified = false;
    if (readFailed) {
        ReportError(54, read);
        return read;
    }
    Header.NumRecords = kept;
    StampAndWriteHeader();
    // The space of the dropped records is given back.
    if (!DBFile->resize(RecordOffset(kept + 1)))
        throw EFileError::writeFailed(DBFile->path(), DBFile->errorString());
    return read;
}

bool TXBase::DBFZap(qint64 CPTREC)
{
    if (!CheckActive()) return false;
    FModified = false; // the record being edited is gone
    Header.NumRecords = 0;
    StampAndWriteHeader();
    const qint64 cut = qint64(Header.HeaderLen) + (CPTREC > 0 ? CPTREC * Header.RecordLen : 0);
    if (DBFile->size() > cut && !DBFile->resize(cut))
        throw EFileError::writeFailed(DBFile->path(), DBFile->errorString());
    FDBFUpdated = true;
    FCurrentRecord = 1;
    ReadARecord();
    return true;
}

int TXBase::DBFReadRecordToBuffer(char* Buffer, int CPT) const
{
    const int count = std::clamp(std::min<int>(CPT, int(RecordBuffer.size())), 0, kMaxRecordLength);
    std::memcpy(Buffer, RecordBuffer.constData(), size_t(count));
    return count;
}
