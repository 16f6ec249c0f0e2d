#pragma once

namespace inst {

// Static type of an expression as the translator infers it. How each type is
// stored in SQLite:
// - Number: INTEGER when integral and within 64 bits, else a REAL when it has at
//   most 15 significant digits (the double nearest to it), else a TEXT that holds
//   the exact decimal of up to 40 digits (see Decimal.h and NumberStore.h).
//   FLOAT, BINARY_FLOAT and BINARY_DOUBLE hold an INTEGER or a REAL (binary, 15
//   digits), from 2^63 on the TEXT of such a NUMBER.
// - Text, Long, Clob: TEXT (UTF-8). An empty string is never stored: it is NULL.
// - Date, Timestamp: REAL Julian day number of the local wall-clock time
//   (DATE rounded to the second).
// - Raw, Blob: BLOB.
// - RowId: TEXT of 18 characters.
// - Boolean: INTEGER 0/1 (PL/SQL only).
// - Unknown: a bind or NULL whose type is not known; functions then decide by
//   the SQLite value type at run time.
enum class SqlType
{
    Unknown,
    Number,
    Text,
    Long,
    Clob,
    Date,
    Timestamp,
    Raw,
    Blob,
    RowId,
    Boolean,
};

// A NUMBER type without a scale (DATA_SCALE NULL); a scale runs from -84 to 127.
inline constexpr int kNoScale = -1000;

inline bool isCharacter(SqlType t)
{
    return t == SqlType::Text || t == SqlType::Long || t == SqlType::Clob || t == SqlType::RowId;
}
inline bool isDatetime(SqlType t)
{
    return t == SqlType::Date || t == SqlType::Timestamp;
}

} // namespace inst
