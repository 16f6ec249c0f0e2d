#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

// Raised by TXBase for errors with code 50 and above (with DebugErr off).
class EXBaseException : public std::runtime_error
{
public:
    EXBaseException(int code, const QString& message)
        : std::runtime_error(message.toStdString()), code_(code), message_(message)
    {
    }

    int Code() const { return code_; }
    const QString& Message() const { return message_; }

private:
    int code_;
    QString message_;
};

// A file that cannot be opened, created, read or written: the platform's file error, not
// one of the table's coded errors.
class EFileError : public std::runtime_error
{
public:
    explicit EFileError(const QString& message) : std::runtime_error(message.toStdString()), message_(message)
    {
    }

    const QString& Message() const { return message_; }

    static EFileError cannotOpen(const QString& path, const QString& reason);
    static EFileError cannotCreate(const QString& path, const QString& reason);
    static EFileError readFailed(const QString& path, const QString& reason);
    static EFileError writeFailed(const QString& path, const QString& reason);

private:
    QString message_;
};

namespace dbf {

// Codes beyond the classic table: limits of the format and values that do not fit.
enum ExtraErrorCode
{
    kTooManyFields = 56,
    kBadRecordLength = 57,
    kNumberTooLong = 58,
    kNoMemoFile = 59,
    // Files another program damaged: refused rather than read as garbage or written over.
    kBadHeaderLength = 61,
    kRecordsPastEnd = 62,
    kBadMemoBlock = 63,
    kBadNextMemoBlock = 64,
};

// "ERROR:<code> *", CR, the message of the code (followed by the number when it ends in
// "# "), CR, " on File <name>".
QString xbaseErrorText(int code, qint64 number, const QString& fileName);

// Where errors go when a table has DebugErr on (a message box in the programs). Until one
// is set, the text goes to the Qt warning log.
using DebugMessageHandler = std::function<void(const QString& text)>;
void setDebugMessageHandler(DebugMessageHandler handler);
void showDebugMessage(const QString& text);

} // namespace dbf
