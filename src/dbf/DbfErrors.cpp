#include "DbfErrors.h"

#include <QtGlobal>
#include <mutex>

EFileError EFileError::cannotOpen(const QString& path, const QString& reason)
{
    return EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
}

EFileError EFileError::cannotCreate(const QString& path, const QString& reason)
{
    return EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

EFileError EFileError::readFailed(const QString& path, const QString& reason)
{
    return EFileError(QStringLiteral("Read error on file \"%1\". %2").arg(path, reason));
}

EFileError EFileError::writeFailed(const QString& path, const QString& reason)
{
    return EFileError(QStringLiteral("Write error on file \"%1\". %2").arg(path, reason));
}

namespace dbf {

namespace {

struct CodeMessage
{
    int code;
    const char* message;
};

constexpr CodeMessage kMessages[] = {
    {0, "DBF FILE ALREADY OPEN ! "},
    {1, "File Open : SetFileName not allowed "},
    {2, "FillHeaderInfo  : SIZE   Read Field  # "},
    {3, "ReadARecord     : OUT OF RANGE   Rec # "},
    {4, "WriteARecord    : OUT OF RANGE   Rec # "},
    {5, "GotoRecord      : OUT OF RANGE   Rec # "},
    {6, "GetFieldName    : Bad FIELD number   # "},
    {7, "GetFieldType    : Bad FIELD number   # "},
    {8, "GetFieldSize    : Bad FIELD number   # "},
    {9, "GetFieldDecimal : Bad FIELD number   # "},
    {10, "Information for Debugging ! Field not found "},
    {11, "UpdateMEMOData  : Bad FIELD number   # "},
    {12, "GetFieldByNumber: Bad FIELD number   # "},
    {13, "GetFieldByName  : FIELD NOT Found "},
    {14, "UpdateFieldData : Bad FIELD number   # "},
    {15, "PutFieldByNumber: Bad FIELD number   # "},
    {16, "GetMEMOData     : READ FILE    field # "},
    {17, "PutFieldByName  : FIELD NOT Found "},
    {20, "DBF FILE CLOSED : New Close Impossible ! "},
    {21, "DECIMAL POINT OUT OF GOOD POSITION  field # "},
    {50, "DBase3 FILE NOT OPEN "},
    {51, "FillHeaderInfo  : HEADER Read Fail   # "},
    {52, "FillHeaderInfo  : BUFF   Read Field  # "},
    {53, "ReadARecord     : READBUFFER  Record # "},
    {54, "WriteARecord    : WRITE ERROR Record # "},
    {55, "AppendBlank     : WRITE ERROR Record # "},
    {kTooManyFields, "TABLE STRUCTURE : MORE THAN 128 FIELDS   # "},
    {kBadRecordLength, "TABLE STRUCTURE : BAD RECORD LENGTH   # "},
    {kNumberTooLong, "UpdateFieldData : NUMBER TOO LONG   field # "},
    {kNoMemoFile, "UpdateMEMOData  : NO MEMO FILE   field # "},
    {60, "DBF FILE NOT EXISTING ; OPEN impossible "},
    {kBadHeaderLength, "FillHeaderInfo  : BAD HEADER LENGTH   # "},
    {kRecordsPastEnd, "FillHeaderInfo  : RECORDS PAST END OF FILE   # "},
    {kBadMemoBlock, "GetMEMOData     : BAD MEMO BLOCK   # "},
    {kBadNextMemoBlock, "UpdateMEMOData  : BAD NEXT FREE BLOCK   # "},
    {99, "COMPILING PROBLEM : SIZE OF Structures  "},
};

const char* messageOf(int code)
{
    for (const CodeMessage& entry : kMessages) {
        if (entry.code == code) return entry.message;
    }
    return "UNKNOWN ERROR ??  # ";
}

std::mutex& handlerMutex()
{
    static std::mutex mutex;
    return mutex;
}

DebugMessageHandler& debugHandler()
{
    static DebugMessageHandler handler;
    return handler;
}

} // namespace

QString xbaseErrorText(int code, qint64 number, const QString& fileName)
{
    QString message = QString::fromLatin1(messageOf(code));
    if (message.endsWith(QLatin1String("# "))) message += QString::number(number);
    return QStringLiteral("ERROR:%1 *\r%2\r on File %3").arg(code).arg(message, fileName);
}

void setDebugMessageHandler(DebugMessageHandler handler)
{
    const std::lock_guard lock(handlerMutex());
    debugHandler() = std::move(handler);
}

void showDebugMessage(const QString& text)
{
    DebugMessageHandler handler;
    {
        const std::lock_guard lock(handlerMutex());
        handler = debugHandler();
    }
    if (handler)
        handler(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

} // namespace dbf
