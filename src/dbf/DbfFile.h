#pragma once

// A table or memo file open for reading and writing at given offsets. While it is open no
// other writer (another table object, this process or another) can open it.

#include <QFile>
#include <QString>
#include <memory>

namespace dbf {

// The file a name built by the program means on this file system: an existing file
// whatever the letter case of its path, else the name in the folder that exists.
QString resolveTablePath(const QString& name);

// The path with its extension (after the last "." of the file name) replaced by `extension`,
// which starts with ".".
QString changeExtension(const QString& path, const QString& extension);

class DbfFile
{
public:
    // Opens an existing file; throws EFileError when it cannot be opened or another writer
    // holds it.
    static std::unique_ptr<DbfFile> openExisting(const QString& path);
    // Creates the file, replacing an existing one; nullptr with `reason` set when that fails.
    static std::unique_ptr<DbfFile> create(const QString& path, QString* reason);

    const QString& path() const { return path_; }
    QString errorString() const { return file_.errorString(); }
    qint64 size() const { return file_.size(); }

    // Bytes read at `offset` (fewer at the end of the file), -1 on a read error.
    qint64 readAt(qint64 offset, char* data, qint64 size);
    bool writeAt(qint64 offset, const char* data, qint64 size);
    bool writeAt(qint64 offset, const QByteArray& bytes)
    {
        return writeAt(offset, bytes.constData(), bytes.size());
    }
    bool resize(qint64 size) { return file_.resize(size); }

private:
    explicit DbfFile(const QString& path) : path_(path), file_(path) {}
    bool openLocked(QIODevice::OpenMode extraMode, QString* reason);

    QString path_;
    QFile file_;
};

} // namespace dbf
