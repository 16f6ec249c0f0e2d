#pragma once

// TXBase: one dBASE III table file (with its memo file, when it has one) and its current
// record. Every record access is one read or write at the record's place; nothing else is
// cached. Errors are reported by code: codes of 50 and above raise EXBaseException, lower
// codes pass silently and the operation falls back (empty text, 0, nothing stored); with
// DebugErr on every error is shown instead and the operation goes on.

#include "CodePage.h"
#include "DbfDates.h"
#include "DbfErrors.h"
#include "DbfFile.h"
#include "DbfLayout.h"
#include "DbtMemoFile.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

enum TFieldType
{
    xbfUnknown,
    xbfChar,
    xbfDate,
    xbfNumber,
    xbfLogic,
    xbfMemo,
};

using TXBChangeEvent = std::function<void(QObject* Sender, bool& Allowed)>;
using TXBDeleteEvent = std::function<void(QObject* Sender, bool& Allowed)>;
using TNotifyEvent = std::function<void(QObject* Sender)>;

class TXBase : public QObject
{
    Q_OBJECT

public:
    explicit TXBase(QObject* AOwner = nullptr);
    // Closes a table that is still open, so that pending changes are not lost.
    ~TXBase() override;

    // Properties.
    QString Filename() const { return FFileName; }
    void SetFilename(const QString& Value);
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    bool AutoUpDate() const { return FAutoUpdate; }
    void SetAutoUpDate(bool Value) { FAutoUpdate = Value; }
    bool DebugErr() const { return FDebugErr; }
    void SetDebugErr(bool Value) { FDebugErr = Value; }
    bool Deleted() const;
    void SetDeleted(bool Value);
    quint32 Recno() const { return FCurrentRecord; }
    quint32 RecordCount() const { return Header.NumRecords; }
    int FieldCount() const { return NumFields; }
    bool Bof() const { return FCurrentRecord < 2; }
    bool Eof() const { return FCurrentRecord > Header.NumRecords; }
    bool LastRec() const { return FCurrentRecord == Header.NumRecords; }
    bool Modified() const { return FModified; }
    quint16 RecordLength() const { return Header.RecordLen; }
    QString SearchField() const { return FSearchField; }
    void SetSearchField(const QString& Value) { FSearchField = Value; }
    TXBChangeEvent OnChanging() const { return FOnChanging; }
    void SetOnChanging(TXBChangeEvent Value) { FOnChanging = std::move(Value); }
    TXBDeleteEvent OnDeleting() const { return FOnDeleting; }
    void SetOnDeleting(TXBDeleteEvent Value) { FOnDeleting = std::move(Value); }
    TNotifyEvent OnAppended() const { return FOnAppended; }
    void SetOnAppended(TNotifyEvent Value) { FOnAppended = std::move(Value); }
    // Order and separator of date texts (GetFieldDat, UpdFieldDat); the system's by default.
    dbf::DateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(const dbf::DateFormat& Value) { FDateFormat = Value; }

    // Lifecycle and file.
    static QString StandardDBFName(const QString& Text);
    void Open();
    void Close();

    // Navigation.
    void GotoRecord(quint32 Recnum);
    void GotoBOF() { GotoRecord(1); }
    void GotoEOF() { GotoRecord(Header.NumRecords); }
    void GotoNext() { GotoRecord(FCurrentRecord + 1); }
    void GotoPrev() { GotoRecord(FCurrentRecord - 1); }
    void RefreshRecord();

    // Structure; field numbers count from 1.
    int GetFieldNumberFromName(const QString& Name) const;
    QString GetFieldName(int n) const;
    TFieldType GetFieldType(int n) const;
    QChar GetFieldTypeChar(int n) const;
    int GetFieldSize(int n) const;
    int GetFieldDecimals(int n) const;

    // Values of the current record, without trailing blanks and control characters.
    QString GetFieldByNumber(int n) const;
    QString GetFieldByName(const QString& Name) const;
    QString FieldByName(const QString& Name) const { return GetFieldByName(Name); }
    QString GetFieldStr(const QString& Name) const { return GetFieldByName(Name); }
    int GetFieldInt(const QString& Name) const;
    double GetFieldNum(const QString& Name) const;
    QString GetFieldDat(const QString& Name) const;

    // Storing into the record buffer; the file changes when the record is posted.
    void PutFieldByNumber(int n, const QString& Text);
    void PutFieldByName(const QString& Name, const QString& Text);
    void PutFieldByName(const QString& Name, int Value);
    void UpdFieldStr(const QString& Name, const QString& Text) { PutFieldByName(Name, Text); }
    void UpdFieldInt(const QString& Name, int Value);
    void UpdFieldNum(const QString& Name, double Value);
    void UpdFieldNum2D(const QString& Name, double Value);
    void UpdFieldNum5D(const QString& Name, double Value);
    void UpdFieldDat(const QString& Name, const QString& Text);

    // Records.
    void AppendBlank();
    void Insert() { AppendBlank(); }
    void PostChanges();
    void Post() { PostChanges(); }

    // Linear search on SearchField: the record number of the first match, or -1 with the
    // table past its last record.
    qint64 Seek(const QString& Key, bool FromStart);

    // Whole-file operations.
    bool DBFCreate(const QString& DBFName, const QStringList& DBFFields);
    bool DBFExtractStruct(QStringList* DBFFields, bool VFIX) const;
    bool DBFCopyStruct(const QString& DBFName);
    bool DBFCopyFile(const QString& DBFName, qint64 CPTREC, bool CopyDELETED);
    qint64 DBFPack();
    bool DBFZap(qint64 CPTREC);
    int DBFReadRecordToBuffer(char* Buffer, int CPT) const;

    // Memo file.
    QString GetMemoData(quint32 Block);
    void UpdateMemoData(int n, const QString& Text);

    // Text helpers.
    static QString PadLeft(const QString& Text, int CPT);
    static QString PadRight(const QString& Text, int CPT);
    static void DBFSetDateAMJ(std::array<quint8, 3>& Dest);

private:
    // Reports error `code`; returns only when it is not raised.
    void ReportError(int code, qint64 number = 0) const;
    void ReportError(int code, qint64 number, const QString& fileName) const;
    bool CheckActive() const; // error 50 when closed
    bool ValidField(int n) const { return n >= 1 && n <= NumFields; }
    const dbf::FieldDescriptor& Field(int n) const { return FieldStruct[size_t(n - 1)]; }

    // False when the file's structure is refused (error reported).
    bool ReadHeaderAndFields();
    bool HidesADescriptor(qint64 offset) const;
    qint64 RecordOffset(quint32 Recnum) const;
    void ReadARecord();
    void WriteARecord();
    bool WriteHeader();
    void StampAndWriteHeader(); // throws EFileError when the header cannot be written
    void ReleaseFiles();
    bool AllowChange();
    void PostPendingChanges();

    QString FFileName;
    quint32 FCurrentRecord = 0;
    int NumFields = 0;
    bool FActive = false;
    bool FModified = false;
    bool FAutoUpdate = true;
    bool FDebugErr = false;
    THeader Header;
    std::unique_ptr<dbf::DbfFile> DBFile;
    std::vector<dbf::FieldDescriptor> FieldStruct;
    std::vector<QString> FieldNames;  // decoded names, up to the first zero byte
    QHash<QString, int> FieldNumbers; // name -> number of the first field of that name
    QByteArray RecordBuffer;
    TXBChangeEvent FOnChanging;
    TXBDeleteEvent FOnDeleting;
    TNotifyEvent FOnAppended;
    std::unique_ptr<dbf::DbtMemoFile> MemoFile;
    bool FDBFUpdated = false;
    QString FSearchField;
    dbf::DateFormat FDateFormat;
    std::shared_ptr<const dbf::CodePage> FCodePage;
};
