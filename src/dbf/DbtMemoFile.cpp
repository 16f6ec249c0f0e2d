#include "DbtMemoFile.h"

#include "DbfErrors.h"

#include <algorithm>

namespace dbf {

namespace {

const QByteArray kEndMark(2, kMemoEnd);

} // namespace

std::unique_ptr<DbtMemoFile> DbtMemoFile::open(const QString& path)
{
    std::unique_ptr<DbtMemoFile> memo(new DbtMemoFile(DbfFile::openExisting(path)));
    QByteArray head(kMemoBlockSize, '\0');
    const qint64 got = memo->file_->readAt(0, head.data(), head.size());
    if (got < 0) throw EFileError::readFailed(path, memo->file_->errorString());
    memo->DBTHeader = TDBTHeader::fromBytes(head.left(got));
    return memo;
}

DbtMemoFile::Memo DbtMemoFile::read(quint32 block)
{
    Memo memo;
    QByteArray chunk(kMemoBlockSize, '\0');
    qint64 offset = qint64(block) * kMemoBlockSize;
    for (;;) {
        const qint64 got = file_->readAt(offset, chunk.data(), chunk.size());
        if (got < 0) {
            memo.readFailed = true;
            break;
        }
        // The end mark may straddle two blocks: look from the last byte already taken.
        const qsizetype searchFrom = std::max<qsizetype>(memo.bytes.size() - 1, 0);
        memo.bytes.append(chunk.constData(), got);
        const qsizetype end = memo.bytes.indexOf(kEndMark, searchFrom);
        if (end >= 0) {
            memo.bytes.truncate(end);
            break;
        }
        if (got < kMemoBlockSize) break;
        offset += got;
    }
    memo.bytes.replace(kSoftLineBreak, '\r');
    return memo;
}

quint32 DbtMemoFile::append(const QByteArray& bytes)
{
    // Block 0 is the header: a file whose header names no free block gets block 1.
    const quint32 block = std::max<quint32>(DBTHeader.NextBlock, 1);
    const QByteArray stored = bytes + kEndMark;
    if (!file_->writeAt(qint64(block) * kMemoBlockSize, stored))
        throw EFileError::writeFailed(file_->path(), file_->errorString());
    DBTHeader.NextBlock = block + quint32((stored.size() + kMemoBlockSize - 1) / kMemoBlockSize);
    char next[4];
    writeU32(next, DBTHeader.NextBlock);
    if (!file_->writeAt(0, next, sizeof next))
        throw EFileError::writeFailed(file_->path(), file_->errorString());
    return block;
}

} // namespace dbf
