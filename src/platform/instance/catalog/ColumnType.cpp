#include "ColumnType.h"

#include "OraError.h"
#include "sql/Parser.h"

namespace inst {

SqlType ColumnType::sqlType() const
{
    if (isVarChar() || isFixedChar()) return SqlType::Text;
    if (name == "NUMBER" || name == "FLOAT" || name == "BINARY_FLOAT" || name == "BINARY_DOUBLE")
        return SqlType::Number;
    if (name == "DATE") return SqlType::Date;
    if (name.rfind("TIMESTAMP", 0) == 0) return SqlType::Timestamp;
    if (name == "LONG") return SqlType::Long;
    if (name == "CLOB" || name == "NCLOB") return SqlType::Clob;
    if (name == "RAW" || name == "LONG RAW") return SqlType::Raw;
    if (name == "BLOB") return SqlType::Blob;
    if (name == "ROWID" || name == "UROWID") return SqlType::RowId;
    return SqlType::Text;
}

const char* ColumnType::sqliteDecl() const
{
    switch (sqlType()) {
    case SqlType::Number:
        return "NUMERIC";
    case SqlType::Date:
    case SqlType::Timestamp:
        return "REAL";
    case SqlType::Raw:
    case SqlType::Blob:
        return "BLOB";
    default:
        return "TEXT";
    }
}

std::string ColumnType::display() const
{
    if (hasLengthLimit()) return name + "(" + std::to_string(length) + (charUsed ? " CHAR)" : ")");
    if (name == "NUMBER") {
        if (precision > 0 && scale != 0 && scale != kNoScale)
            return name + "(" + std::to_string(precision) + "," + std::to_string(scale) + ")";
        if (precision > 0) return name + "(" + std::to_string(precision) + ")";
        if (scale == 0) return "INTEGER";
    }
    if (name == "FLOAT" && precision > 0 && precision != 126) return name + "(" + std::to_string(precision) + ")";
    return name;
}

ColumnType columnTypeOf(const sql::TypeName& t)
{
    ColumnType c;
    const std::string& n = t.name;
    auto needLength = [&](int maxLength) {
        if (t.length < 0) throw oraError(906, {}, t.pos);
        if (t.length == 0 || t.length > maxLength) throw OraError(910, "ORA-00910: specified length too long for its datatype", t.pos);
        c.length = t.length;
        c.charUsed = t.charUnits;
    };
    if (n == "VARCHAR2" || n == "VARCHAR" || n == "NVARCHAR2") {
        c.name = n == "NVARCHAR2" ? "NVARCHAR2" : "VARCHAR2";
        needLength(32767);
    } else if (n == "CHAR" || n == "NCHAR" || n == "CHARACTER") {
        c.name = n == "NCHAR" ? "NCHAR" : "CHAR";
        if (t.length < 0) {
            c.length = 1;
        } else {
            needLength(2000);
        }
    } else if (n == "NUMBER" || n == "NUMERIC" || n == "DECIMAL" || n == "DEC") {
        c.name = "NUMBER";
        c.length = 22;
        const bool ansi = n != "NUMBER";
        if (t.precision > 38) throw OraError(1727, "ORA-01727: numeric precision specifier is out of range (1 to 38)", t.pos);
        if (t.precision > 0) c.precision = t.precision;
        if (t.scale != kNoScale) {
            if (t.scale < -84 || t.scale > 127)
                throw OraError(1728, "ORA-01728: numeric scale specifier is out of range (-84 to 127)", t.pos);
            c.scale = t.scale;
        } else if (t.precision > 0 || ansi) {
            c.scale = 0;
        }
        if (ansi && c.precision < 0) c.precision = 38;
    } else if (n == "INTEGER" || n == "INT" || n == "SMALLINT") {
        c.name = "NUMBER";
        c.length = 22;
        c.scale = 0;
    } else if (n == "FLOAT" || n == "REAL" || n == "DOUBLE PRECISION") {
        c.name = "FLOAT";
        c.length = 22;
        c.precision = n == "REAL" ? 63 : (t.precision > 0 ? t.precision : 126);
    } else if (n == "BINARY_FLOAT" || n == "BINARY_DOUBLE") {
        c.name = n;
        c.length = n == "BINARY_FLOAT" ? 4 : 8;
    } else if (n == "DATE") {
        c.name = "DATE";
        c.length = 7;
    } else if (n == "TIMESTAMP") {
        const int frac = t.length >= 0 ? t.length : 6;
        if (frac > 9) throw OraError(30088, "ORA-30088: datetime/interval precision is out of range", t.pos);
        c.name = "TIMESTAMP(" + std::to_string(frac) + ")";
        c.length = 11;
        c.scale = frac;
    } else if (n == "LONG") {
        c.name = "LONG";
    } else if (n == "LONG RAW") {
        c.name = "LONG RAW";
    } else if (n == "RAW") {
        c.name = "RAW";
        needLength(32767);
    } else if (n == "CLOB" || n == "NCLOB" || n == "BLOB") {
        c.name = n;
        c.length = 4000;
    } else if (n == "ROWID") {
        c.name = "ROWID";
        c.length = 10;
    } else if (n == "UROWID") {
        c.name = "UROWID";
        c.length = t.length > 0 ? t.length : 4000;
    } else {
        throw oraError(902, {}, t.pos);
    }
    return c;
}

ColumnType columnTypeFromText(const std::string& text)
{
    sql::TokenStream ts(text);
    sql::SqlParser p(ts);
    return columnTypeOf(p.parseTypeName());
}

ColumnType columnTypeFor(SqlType t, int length)
{
    ColumnType c;
    switch (t) {
    case SqlType::Number:
        c.name = "NUMBER";
        c.length = 22;
        break;
    case SqlType::Date:
        c.name = "DATE";
        c.length = 7;
        break;
    case SqlType::Timestamp:
        c.name = "TIMESTAMP(6)";
        c.length = 11;
        c.scale = 6;
        break;
    case SqlType::Long:
        c.name = "LONG";
        break;
    case SqlType::Clob:
        c.name = "CLOB";
        c.length = 4000;
        break;
    case SqlType::Raw:
        c.name = "RAW";
        c.length = length > 0 ? length : 2000;
        break;
    case SqlType::Blob:
        c.name = "BLOB";
        c.length = 4000;
        break;
    case SqlType::RowId:
        c.name = "ROWID";
        c.length = 10;
        break;
    default:
        c.name = "VARCHAR2";
        c.length = length > 0 ? length : 4000;
        break;
    }
    return c;
}

} // namespace inst
