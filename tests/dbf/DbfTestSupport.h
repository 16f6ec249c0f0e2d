#pragma once

// Small helpers for the DBF tests: files in the test's home folder, hand-made table bytes
// and a recorder of the errors a table reports.

#include "XBase1.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace dbftest {

// A path in the fresh folder of the running test.
QString homeFile(const QString& name);

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// A table created by DBFCreate from field lines; fails the test when that fails.
QString createTable(const QString& name, const QStringList& fields);

// Little-endian numbers out of a byte array.
quint16 u16At(const QByteArray& bytes, qsizetype offset);
quint32 u32At(const QByteArray& bytes, qsizetype offset);

// Bytes of a table as another writer could have made them: a header with the given
// version and lengths, the descriptors and the records as they are given.
struct RawField
{
    QByteArray name;
    char type;
    quint8 length;
    quint8 decimals = 0;
};
QByteArray rawTable(const QList<RawField>& fields, const QList<QByteArray>& records, quint8 version = 3);

// Appends records to an open table, one value per field in field order.
void appendRecords(TXBase& table, const QList<QStringList>& records);

// Collects the texts of errors that tables with DebugErr on report, for the life of the object.
class ErrorRecorder
{
public:
    ErrorRecorder();
    ~ErrorRecorder();
    const QStringList& texts() const { return texts_; }
    // The codes, in order, read from "ERROR:<code> *".
    QList<int> codes() const;

private:
    QStringList texts_;
};

} // namespace dbftest
