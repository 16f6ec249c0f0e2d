#pragma once

#include "SqlType.h"

#include <string>

namespace inst::sql {
struct TypeName;
}

namespace inst {

// A column's Oracle type as the dictionary shows it (DATA_TYPE, DATA_LENGTH,
// DATA_PRECISION, DATA_SCALE) and its storage class in SQLite.
struct ColumnType
{
    std::string name;   // VARCHAR2, CHAR, NUMBER, FLOAT, DATE, TIMESTAMP(6), LONG, CLOB, BLOB, RAW, ROWID, ...
    int length = 0;     // DATA_LENGTH
    int precision = -1; // DATA_PRECISION, -1 for NULL
    int scale = kNoScale;  // DATA_SCALE, kNoScale for NULL
    bool charUsed = false; // length counted in characters

    SqlType sqlType() const;
    // The SQLite column type that gives the right affinity.
    const char* sqliteDecl() const;
    bool isFixedChar() const { return name == "CHAR" || name == "NCHAR"; }
    bool isVarChar() const { return name == "VARCHAR2" || name == "NVARCHAR2"; }
    bool isLob() const { return name == "CLOB" || name == "NCLOB" || name == "BLOB"; }
    bool isLong() const { return name == "LONG" || name == "LONG RAW"; }
    bool hasLengthLimit() const { return isFixedChar() || isVarChar() || name == "RAW"; }
    // NUMBER(p,s) or NUMBER(*,s): values are rounded to s and limited to p digits.
    bool constrainedNumber() const { return name == "NUMBER" && (precision > 0 || scale != kNoScale); }
    // FLOAT, BINARY_FLOAT, BINARY_DOUBLE: a double, not a decimal.
    bool isBinaryNumber() const
    {
        return name == "FLOAT" || name == "BINARY_FLOAT" || name == "BINARY_DOUBLE";
    }
    // Every value is in the integer or double form of a NUMBER, never an exact
    // decimal (Decimal.h): at most 15 digits below 2^63. A binary number of 2^63
    // and more is one.
    bool holdsShortNumbers() const
    {
        return name == "NUMBER" && precision > 0 && precision <= 15 && precision - scale <= 18;
    }
    // Text as written in DESCRIBE: VARCHAR2(30), NUMBER(10,2), DATE.
    std::string display() const;
};

// The column type for a type written in DDL or CAST; throws ORA-00902 for an
// unknown type and ORA-00906/00910 for missing or too large lengths.
ColumnType columnTypeOf(const sql::TypeName& t);

// The column type for a type text such as "VARCHAR2(30)" or "NUMBER".
ColumnType columnTypeFromText(const std::string& text);

// The type a CREATE TABLE ... AS SELECT column gets from an expression type.
ColumnType columnTypeFor(SqlType t, int length = 0);

} // namespace inst
