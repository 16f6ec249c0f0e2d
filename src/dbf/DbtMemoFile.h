#pragma once

// The memo file of a table: 512-byte blocks, block 0 the header with the next free block;
// a memo is its text bytes followed by 0x1A 0x1A, from its first block on.

#include "DbfFile.h"
#include "DbfLayout.h"

#include <QByteArray>
#include <memory>
#include <optional>

namespace dbf {

class DbtMemoFile
{
public:
    // Throws EFileError when the file is missing or cannot be opened.
    static std::unique_ptr<DbtMemoFile> open(const QString& path);

    const TDBTHeader& header() const { return DBTHeader; }

    // True when a memo can start at the block: after the header, inside the file.
    bool holdsBlock(quint32 block) const;

    struct Memo
    {
        QByteArray bytes; // the text bytes, 0x8D already read as 0x0D
        bool readFailed = false;
    };
    Memo read(quint32 block);

    // The block a new memo of `size` bytes starts at: the end of the file, also when the
    // header names a free block among the memos already written (a memo is never written
    // over). Nothing when the header names one past the file's end, or the memo would end
    // beyond the blocks a file can number: the header is damaged.
    std::optional<quint32> freeBlock(qint64 size) const;
    // Writes the bytes as a new memo at `block` (from freeBlock) and advances the next
    // free block; throws EFileError when the file cannot be written.
    void append(quint32 block, const QByteArray& bytes);

private:
    explicit DbtMemoFile(std::unique_ptr<DbfFile> file) : file_(std::move(file)) {}

    std::unique_ptr<DbfFile> file_;
    TDBTHeader DBTHeader;
};

} // namespace dbf
