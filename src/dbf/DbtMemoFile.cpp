#include "DbtMemoFile.h"

#include "DbfErrors.h"

#include <algorithm>
#include <limits>

namespace dbf {

namespace {

const QByteArray kEndMark(2, kMemoEnd);

qint64 blocksFor(qint64 bytes)
{
    return (bytes + kMemoBlockSize - 1) / kMemoBlockSize;
}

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

bool DbtMemoFile::holdsBlock(quint32 block) const
{
    return block >= 1 && qint64(block) * kMemoBlockSize < file_->size();
}

std::optional<quint32> DbtMemoFile::freeBlock(qint64 size) const
{
    // Block 0 is the header, also in a file shorter than one block.
    const qint64 end = std::max<qint64>(blocksFor(file_->size()), 1);
    if (DBTHeader.NextBlock > end) return std::nullopt;
    if (end + blocksFor(size + kEndMark.size()) > qint64(std::numeric_limits<quint32>::max())) return std::nullopt;
    return quint32(end);
}

void DbtMemoFile::append(quint32 block, const QByteArray& bytes)
{
    const QByteArray stored = bytes + kEndMark;
    if (!file_->writeAt(qint64(block) * kMemoBlockSize, stored))
        throw EFileError::writeFailed(file_->path(), file_->errorString());
    DBTHeader.NextBlock = block + quint32(blocksFor(stored.size()));
    char next[4];
    writeU32(next, DBTHeader.NextBlock);
    if (!file_->writeAt(0, next, sizeof next))
        throw EFileError::writeFailed(file_->path(), file_->errorString());
}

} // namespace dbf
