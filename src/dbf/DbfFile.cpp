#include "DbfFile.h"

#include "DbfErrors.h"
#include "Paths.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace dbf {

namespace {

// Takes the file for this open handle alone. POSIX has no deny-write sharing mode, so the
// lock is advisory: it keeps out every table object, of this process or another.
bool lockForWriting([[maybe_unused]] QFile& file)
{
#ifdef Q_OS_UNIX
    return ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
#else
    return true;
#endif
}

} // namespace

QString resolveTablePath(const QString& name)
{
    return win::resolveFileForWriting(name);
}

QString changeExtension(const QString& path, const QString& extension)
{
    const qsizetype nameStart = win::lastSeparator(path) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot >= nameStart ? path.left(dot) : path) + extension;
}

std::unique_ptr<DbfFile> DbfFile::openExisting(const QString& path)
{
    std::unique_ptr<DbfFile> file(new DbfFile(path));
    QString reason;
    if (!file->openLocked(QIODevice::ExistingOnly, &reason)) throw EFileError::cannotOpen(path, reason);
    return file;
}

std::unique_ptr<DbfFile> DbfFile::create(const QString& path, QString* reason)
{
    std::unique_ptr<DbfFile> file(new DbfFile(path));
    // Truncate only after the lock is ours, so a table open elsewhere is never cut.
    if (!file->openLocked({}, reason)) return nullptr;
    if (!file->file_.resize(0)) {
        *reason = file->errorString();
        return nullptr;
    }
    return file;
}

bool DbfFile::openLocked(QIODevice::OpenMode extraMode, QString* reason)
{
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered | extraMode)) {
        *reason = file_.errorString();
        return false;
    }
    if (!lockForWriting(file_)) {
        *reason = QStringLiteral("The file is open for writing elsewhere.");
        file_.close();
        return false;
    }
    return true;
}

// Positional reads and writes: one system call per access, and the file position stays
// out of it.
qint64 DbfFile::readAt(qint64 offset, char* data, qint64 size)
{
#ifdef Q_OS_UNIX
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(file_.handle(), data + done, size_t(size - done), off_t(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += got;
    }
    return done;
#else
    if (!file_.seek(offset)) return offset >= file_.size() ? 0 : -1;
    return file_.read(data, size);
#endif
}

bool DbfFile::writeAt(qint64 offset, const char* data, qint64 size)
{
#ifdef Q_OS_UNIX
    qint64 done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(file_.handle(), data + done, size_t(size - done), off_t(offset + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += put;
    }
    return true;
#else
    return file_.seek(offset) && file_.write(data, size) == size;
#endif
}

} // namespace dbf
