#include "XBase1.h"

#include "DbfText.h"
#include "Paths.h"

#include <QDate>
#include <QFileInfo>
#include <cctype>
#include <cstring>

using namespace dbf;

TXBase::TXBase(QObject* AOwner) : QObject(AOwner), FDateFormat(DateFormat::system()), FCodePage(codePage()) {}

TXBase::~TXBase()
{
    if (!FActive) return;
    try {
        Close();
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    }
}

// ---- errors

void TXBase::ReportError(int code, qint64 number) const
{
    ReportError(code, number, FFileName);
}

void TXBase::ReportError(int code, qint64 number, const QString& fileName) const
{
    const QString text = xbaseErrorText(code, number, fileName);
    if (FDebugErr)
        showDebugMessage(text);
    else if (code >= 50)
        throw EXBaseException(code, text);
}

bool TXBase::CheckActive() const
{
    if (!FActive) ReportError(50);
    return FActive;
}

// ---- lifecycle

QString TXBase::StandardDBFName(const QString& Text)
{
    QString name = Text.trimmed();
    if (name.isEmpty()) return QStringLiteral("WORK.DBF");
    // Only the file name counts: a "." in a folder name is no extension.
    if (!win::fileNamePart(name).contains(u'.')) name += QStringLiteral(".DBF");
    return name;
}

void TXBase::SetFilename(const QString& Value)
{
    if (FActive) {
        ReportError(1);
        return;
    }
    FFileName = StandardDBFName(Value);
}

void TXBase::SetActive(bool Value)
{
    if (Value)
        Open();
    else
        Close();
}

void TXBase::Open()
{
    if (FActive) {
        ReportError(0);
        return;
    }
    const QString path = resolveTablePath(FFileName);
    if (!QFileInfo::exists(path)) {
        ReportError(60);
        return;
    }
    FCodePage = codePage();
    DBFile = DbfFile::openExisting(path);
    FActive = true;
    FDBFUpdated = false;
    FModified = false;
    try {
        if (!ReadHeaderAndFields()) {
            ReleaseFiles();
            return;
        }
        FCurrentRecord = 1;
        ReadARecord();
        if (versionHasMemo(Header.VersionNumber))
            MemoFile = DbtMemoFile::open(resolveTablePath(changeExtension(path, QStringLiteral(".DBT"))));
    } catch (...) {
        ReleaseFiles();
        throw;
    }
}

bool TXBase::ReadHeaderAndFields()
{
    char head[kHeaderSize];
    if (DBFile->readAt(0, head, kHeaderSize) != kHeaderSize) {
        ReportError(51, kHeaderSize);
        return false;
    }
    Header = THeader::fromBytes(head);
    if (Header.HeaderLen < kHeaderSize) {
        ReportError(kBadHeaderLength, Header.HeaderLen);
        return false;
    }
    const int count = (int(Header.HeaderLen) - kHeaderSize) / kDescriptorSize;
    if (count > kMaxFields) {
        ReportError(kTooManyFields, count);
        return false;
    }

    FieldStruct.clear();
    FieldNames.clear();
    FieldNumbers.clear();
    int position = 1; // the deletion flag comes first
    for (int i = 1; i <= count; ++i) {
        char bytes[kDescriptorSize] = {};
        const qint64 got = DBFile->readAt(qint64(kDescriptorSize) * i, bytes, kDescriptorSize);
        if (got < 0) {
            std::memset(bytes, 0, sizeof bytes);
            ReportError(52, i);
        } else if (got < kDescriptorSize) {
            ReportError(2, i);
        }
        FieldDescriptor field = FieldDescriptor::fromBytes(bytes);
        field.position = position;
        position += field.length;
        FieldNames.push_back(FCodePage->decode(field.name));
        if (!FieldNumbers.contains(FieldNames.back())) FieldNumbers.insert(FieldNames.back(), i);
        FieldStruct.push_back(std::move(field));
    }
    // A header length that stops short of the descriptors would hide fields and read
    // descriptors as records.
    if (HidesADescriptor(kHeaderSize + qint64(kDescriptorSize) * count)) {
        ReportError(kBadHeaderLength, Header.HeaderLen);
        return false;
    }
    // Records the header counts must be in the file, or appending would leave a gap.
    if (qint64(Header.HeaderLen) + qint64(Header.RecordLen) * Header.NumRecords > DBFile->size()) {
        ReportError(kRecordsPastEnd, Header.NumRecords);
        return false;
    }
    NumFields = count;
    // The record buffer is sized from the file: the fields must fit in the record.
    if (Header.RecordLen < position || Header.RecordLen > kMaxRecordLength) {
        ReportError(kBadRecordLength, Header.RecordLen);
        return false;
    }
    RecordBuffer = QByteArray(Header.RecordLen, kLiveFlag);
    return true;
}

bool TXBase::HidesADescriptor(qint64 offset) const
{
    // After the descriptors comes their terminator or, without one, the first record,
    // whose first byte is its deletion flag; a descriptor starts with its name.
    char bytes[kDescriptorSize] = {};
    if (DBFile->readAt(offset, bytes, kDescriptorSize) != kDescriptorSize) return false;
    const bool named = std::isalpha(static_cast<unsigned char>(bytes[0]));
    return named && bytes[11] != '\0' && std::strchr("CNDLMF", bytes[11]) != nullptr;
}

void TXBase::Close()
{
    if (!FActive) {
        ReportError(20);
        return;
    }
    try {
        PostPendingChanges();
        if (FDBFUpdated) StampAndWriteHeader();
    } catch (...) {
        ReleaseFiles();
        throw;
    }
    ReleaseFiles();
}

void TXBase::ReleaseFiles()
{
    MemoFile.reset();
    DBFile.reset();
    FActive = false;
}

// ---- records

qint64 TXBase::RecordOffset(quint32 Recnum) const
{
    return qint64(Header.HeaderLen) + qint64(Header.RecordLen) * (qint64(Recnum) - 1);
}

void TXBase::ReadARecord()
{
    FModified = false;
    if (FCurrentRecord >= 1 && FCurrentRecord <= Header.NumRecords) {
        if (DBFile->readAt(RecordOffset(FCurrentRecord), RecordBuffer.data(), Header.RecordLen) !=
            Header.RecordLen)
            ReportError(53, FCurrentRecord);
        return;
    }
    RecordBuffer.fill(kLiveFlag);
    const quint32 pastEnd = Header.NumRecords + 1;
    if (FCurrentRecord != 0 && FCurrentRecord != pastEnd) {
        const quint32 asked = FCurrentRecord;
        FCurrentRecord = pastEnd;
        ReportError(3, asked);
    }
}

void TXBase::WriteARecord()
{
    if (FCurrentRecord < 1 || FCurrentRecord > Header.NumRecords) {
        FModified = false;
        ReportError(4, FCurrentRecord);
        return;
    }
    // A failed write leaves the changes pending, so they are not taken for written.
    if (!DBFile->writeAt(RecordOffset(FCurrentRecord), RecordBuffer)) {
        ReportError(54, FCurrentRecord);
        return;
    }
    FDBFUpdated = true;
    FModified = false;
}

bool TXBase::WriteHeader()
{
    return DBFile->writeAt(0, Header.toBytes());
}

void TXBase::StampAndWriteHeader()
{
    DBFSetDateAMJ(Header.LastUpdated);
    if (!WriteHeader()) throw EFileError::writeFailed(DBFile->path(), DBFile->errorString());
}

void TXBase::PostPendingChanges()
{
    if (FAutoUpdate && FModified) WriteARecord();
}

void TXBase::PostChanges()
{
    if (!FModified) return;
    if (CheckActive()) WriteARecord();
}

bool TXBase::AllowChange()
{
    bool allowed = true;
    if (FOnChanging) FOnChanging(this, allowed);
    return allowed;
}

void TXBase::GotoRecord(quint32 Recnum)
{
    if (!CheckActive()) return;
    PostPendingChanges();
    if (!AllowChange()) return;
    FCurrentRecord = Recnum;
    ReadARecord();
}

void TXBase::RefreshRecord()
{
    if (CheckActive()) ReadARecord();
}

void TXBase::AppendBlank()
{
    if (!CheckActive()) return;
    // Changes of the record being left are written, as a move would write them.
    PostPendingChanges();
    const quint32 previousCount = Header.NumRecords;
    Header.NumRecords += 1;
    FCurrentRecord = Header.NumRecords;
    RecordBuffer.fill(kLiveFlag);
    FModified = false;
    if (!DBFile->writeAt(RecordOffset(FCurrentRecord), RecordBuffer) || !WriteHeader()) {
        Header.NumRecords = previousCount;
        ReportError(55, FCurrentRecord);
        return;
    }
    FDBFUpdated = true;
    if (FOnAppended) FOnAppended(this);
}

bool TXBase::Deleted() const
{
    return FActive && RecordBuffer.startsWith(kDeletedFlag);
}

void TXBase::SetDeleted(bool Value)
{
    if (!FActive) return;
    bool allowed = true;
    if (FOnDeleting) FOnDeleting(this, allowed);
    if (!allowed) return;
    RecordBuffer[0] = Value ? kDeletedFlag : kLiveFlag;
    FModified = true;
}

qint64 TXBase::Seek(const QString& Key, bool FromStart)
{
    if (!CheckActive()) return -1;
    const int field = GetFieldNumberFromName(FSearchField);
    if (field == 0) ReportError(13);
    if (FromStart) GotoRecord(1);
    while (!Eof()) {
        const QString value = field == 0 ? QString() : GetFieldByNumber(field);
        if (value == Key) return FCurrentRecord;
        const quint32 before = FCurrentRecord;
        GotoNext();
        if (FCurrentRecord == before) // OnChanging refused the move
            return -1;
    }
    return -1;
}

// ---- memo

QString TXBase::GetMemoData(quint32 Block)
{
    if (!MemoFile) {
        ReportError(16, Block);
        return {};
    }
    // Block 0 is the header, and a block past the end holds nothing: no memo starts there.
    if (!MemoFile->holdsBlock(Block)) {
        ReportError(kBadMemoBlock, Block);
        return {};
    }
    const DbtMemoFile::Memo memo = MemoFile->read(Block);
    if (memo.readFailed) ReportError(16, Block);
    return FCodePage->decode(memo.bytes);
}

void TXBase::UpdateMemoData(int n, const QString& Text)
{
    if (!ValidField(n)) {
        ReportError(11, n);
        return;
    }
    if (!MemoFile) {
        ReportError(kNoMemoFile, n);
        return;
    }
    const QByteArray bytes = FCodePage->encode(Text);
    const std::optional<quint32> block = MemoFile->freeBlock(bytes.size());
    if (!block) {
        ReportError(kBadNextMemoBlock, MemoFile->header().NextBlock);
        return;
    }
    // The text is written first, so the field never names a block that holds no memo.
    MemoFile->append(*block, bytes);
    PutFieldByNumber(n, QString::number(*block));
}

// ---- text helpers

QString TXBase::PadLeft(const QString& Text, int CPT)
{
    return padLeft(Text, CPT);
}

QString TXBase::PadRight(const QString& Text, int CPT)
{
    return padRight(Text, CPT);
}

void TXBase::DBFSetDateAMJ(std::array<quint8, 3>& Dest)
{
    Dest = dateStamp(QDate::currentDate());
}
