#include "DbfTestSupport.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>

namespace dbftest {

QString homeFile(const QString& name)
{
    return QDir(testing_support::testHome()).filePath(name);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QString createTable(const QString& name, const QStringList& fields)
{
    const QString path = homeFile(name);
    TXBase creator;
    EXPECT_TRUE(creator.DBFCreate(path, fields));
    return path;
}

quint16 u16At(const QByteArray& bytes, qsizetype offset)
{
    return quint16(quint8(bytes[offset]) | quint8(bytes[offset + 1]) << 8);
}

quint32 u32At(const QByteArray& bytes, qsizetype offset)
{
    return quint32(u16At(bytes, offset)) | quint32(u16At(bytes, offset + 2)) << 16;
}

QByteArray rawTable(const QList<RawField>& fields, const QList<QByteArray>& records, quint8 version)
{
    int recordLength = 1;
    for (const RawField& f : fields)
        recordLength += f.length;
    QByteArray bytes(32, '\0');
    bytes[0] = char(version);
    const quint32 count = quint32(records.size());
    const quint16 headerLength = quint16(32 * fields.size() + 33);
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = char(count >> (8 * i));
    bytes[8] = char(headerLength & 0xFF);
    bytes[9] = char(headerLength >> 8);
    bytes[10] = char(recordLength & 0xFF);
    bytes[11] = char(recordLength >> 8);
    for (const RawField& f : fields) {
        QByteArray d(32, '\0');
        d.replace(0, f.name.size(), f.name);
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        bytes += d;
    }
    bytes += '\r';
    for (const QByteArray& r : records)
        bytes += r;
    return bytes;
}

void appendRecords(TXBase& table, const QList<QStringList>& records)
{
    for (const QStringList& values : records) {
        table.Insert();
        for (int i = 0; i < values.size(); ++i)
            table.PutFieldByNumber(i + 1, values[i]);
        table.Post();
    }
}

ErrorRecorder::ErrorRecorder()
{
    dbf::setDebugMessageHandler([this](const QString& text) { texts_ << text; });
}

ErrorRecorder::~ErrorRecorder()
{
    dbf::setDebugMessageHandler(nullptr);
}

QList<int> ErrorRecorder::codes() const
{
    QList<int> codes;
    for (const QString& text : texts_)
        codes << text.mid(6, text.indexOf(u' ') - 6).toInt();
    return codes;
}

} // namespace dbftest
