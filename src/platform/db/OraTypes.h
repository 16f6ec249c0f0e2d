#pragma once

#include "EAbort.h"

#include <QString>
#include <cstdint>
#include <stdexcept>

// Types shared by the client components (sessions, queries, datasets, packages).

// Types of declared bind variables.
enum TOracleType
{
    otString,
    otInteger,
    otFloat,
    otDate,
    otLong,
    otRaw,
    otLongRaw,
    otCLOB,
    otBLOB,
    otCursor,
};

enum TConnectMode
{
    cmNormal,
    cmSysDBA,
};

enum TDataSetState
{
    dsInactive,
    dsBrowse,
    dsEdit,
    dsInsert,
    dsQBE, // query by example: the one record holds criteria
};

// What a dataset field holds, as grids and windows tell fields apart.
enum TDBFieldType
{
    ftUnknown,
    ftString,
    ftInteger,
    ftFloat,
    ftDateTime,
    ftMemo, // LONG and CLOB
    ftBlob, // BLOB, RAW and LONG RAW
    ftRowId,
    ftCursor,
};

// Identifies one record of a dataset for as long as the record exists; 0 is none.
using TBookmark = std::uint64_t;

// A client-side failure that is not the server's (a missing field, a closed dataset).
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& Message() const { return message_; }

private:
    QString message_;
};

