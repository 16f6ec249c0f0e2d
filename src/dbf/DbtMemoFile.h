#pragma once

// The memo file of a table: 512-byte blocks, block 0 the header with the next free block;
// a memo is its text bytes followed by 0x1A 0x1A, from its first block on.

#include "DbfFile.h"
#include "DbfLayout.h"

#include <QByteArray>
#include <memory>

namespace dbf {

class DbtMemoFile
{
public:
    // Throws EFileError when the file is missing or cannot be opened.
    static std::unique_ptr<DbtMemoFile> open(const QString& path);

    const TDBTHeader& header() const { return DBTHeader; }

    struct Memo
    {
        QByteArray bytes; // the text bytes, 0x8D already read as 0x0D
        bool readFailed = false;
    };
    Memo read(quint32 block);

    // Writes the bytes as a new memo at the next free block and returns that block;
    // throws EFileError when the file cannot be written.
    quint32 append(const QByteArray& bytes);

private:
    explicit DbtMemoFile(std::unique_ptr<DbfFile> file) : file_(std::move(file)) {}

    std::unique_ptr<DbfFile> file_;
    TDBTHeader DBTHeader;
};

} // namespace dbf
