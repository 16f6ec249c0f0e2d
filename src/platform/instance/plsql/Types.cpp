#include "Types.h"

namespace inst::plsql {

namespace {

TypeRef make(PlType::Kind kind, const char* name, int length = -1)
{
    auto t = std::make_shared<PlType>();
    t->kind = kind;
    t->name = name;
    t->length = length;
    return t;
}

} // namespace

int PlType::fieldIndex(const std::string& field) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == field) return int(i);
    return -1;
}

SqlType PlType::sqlType() const
{
    switch (kind) {
    case Number:
    case Integer:
        return SqlType::Number;
    case Varchar:
    case Char:
        return SqlType::Text;
    case Long:
        return SqlType::Long;
    case Clob:
        return SqlType::Clob;
    case Date:
        return SqlType::Date;
    case Timestamp:
        return SqlType::Timestamp;
    case Boolean:
        return SqlType::Boolean;
    case Raw:
        return SqlType::Raw;
    case Blob:
        return SqlType::Blob;
    case RowId:
        return SqlType::RowId;
    default:
        return SqlType::Unknown;
    }
}

std::string PlType::dataTypeName() const
{
    switch (kind) {
    case Number:
        return "NUMBER";
    case Integer:
        return name == "PLS_INTEGER" ? "PL/SQL PLS INTEGER" : "BINARY_INTEGER";
    case Varchar:
        return "VARCHAR2";
    case Char:
        return "CHAR";
    case Long:
        return "LONG";
    case Clob:
        return "CLOB";
    case Date:
        return "DATE";
    case Timestamp:
        return "TIMESTAMP";
    case Boolean:
        return "PL/SQL BOOLEAN";
    case Raw:
        return "RAW";
    case Blob:
        return "BLOB";
    case RowId:
        return "ROWID";
    case Record:
        return "PL/SQL RECORD";
    case Collection:
        return indexed ? "PL/SQL TABLE" : "TABLE";
    case RefCursor:
        return "REF CURSOR";
    default:
        return "UNDEFINED";
    }
}

TypeRef numberType()
{
    static const TypeRef t = make(PlType::Number, "NUMBER");
    return t;
}

TypeRef integerType()
{
    static const TypeRef t = make(PlType::Integer, "BINARY_INTEGER");
    return t;
}

TypeRef varcharType(int length)
{
    if (length < 0) {
        static const TypeRef t = make(PlType::Varchar, "VARCHAR2", 32767);
        return t;
    }
    return make(PlType::Varchar, "VARCHAR2", length);
}

TypeRef dateType()
{
    static const TypeRef t = make(PlType::Date, "DATE");
    return t;
}

TypeRef booleanType()
{
    static const TypeRef t = make(PlType::Boolean, "BOOLEAN");
    return t;
}

TypeRef refCursorType()
{
    static const TypeRef t = make(PlType::RefCursor, "SYS_REFCURSOR");
    return t;
}

TypeRef anyType()
{
    static const TypeRef t = make(PlType::Any, "ANY");
    return t;
}

TypeRef rowIdType()
{
    static const TypeRef t = make(PlType::RowId, "ROWID");
    return t;
}

TypeRef scalarType(const std::string& name, int length, int precision, int scale, bool charUnits)
{
    auto t = std::make_shared<PlType>();
    t->name = name;
    t->charUnits = charUnits;
    if (name == "VARCHAR2" || name == "VARCHAR" || name == "NVARCHAR2" || name == "STRING" ||
        name == "CHARACTER VARYING") {
        t->kind = PlType::Varchar;
        t->name = "VARCHAR2";
        t->length = length < 0 ? 32767 : length;
    } else if (name == "CHAR" || name == "NCHAR" || name == "CHARACTER") {
        t->kind = PlType::Char;
        t->name = "CHAR";
        t->length = length < 0 ? 1 : length;
    } else if (name == "NUMBER" || name == "DECIMAL" || name == "DEC" || name == "NUMERIC" || name == "FLOAT" ||
               name == "REAL" || name == "DOUBLE PRECISION" || name == "BINARY_FLOAT" || name == "BINARY_DOUBLE") {
        t->kind = PlType::Number;
        t->name = "NUMBER";
        t->binary = name == "FLOAT" || name == "REAL" || name == "DOUBLE PRECISION" ||
                    name == "BINARY_FLOAT" || name == "BINARY_DOUBLE";
        if (name == "NUMBER" || name == "DECIMAL" || name == "DEC" || name == "NUMERIC") {
            t->precision = precision > 0 ? precision : -1;
            t->scale = scale;
            if (precision > 0 && scale == kNoScale) t->scale = 0;
        }
    } else if (name == "INTEGER" || name == "INT" || name == "SMALLINT") {
        t->kind = PlType::Number;
        t->name = "INTEGER";
        t->scale = 0;
    } else if (name == "PLS_INTEGER" || name == "BINARY_INTEGER" || name == "SIMPLE_INTEGER" ||
               name == "NATURAL" || name == "NATURALN" || name == "POSITIVE" || name == "POSITIVEN" ||
               name == "SIGNTYPE") {
        t->kind = PlType::Integer;
        t->lowBound = -2147483647;
        t->highBound = 2147483647;
        if (name == "NATURAL" || name == "NATURALN") t->lowBound = 0;
        if (name == "POSITIVE" || name == "POSITIVEN") t->lowBound = 1;
        if (name == "SIGNTYPE") t->lowBound = -1, t->highBound = 1;
        t->notNull = name == "NATURALN" || name == "POSITIVEN" || name == "SIMPLE_INTEGER";
    } else if (name == "DATE") {
        t->kind = PlType::Date;
    } else if (name == "TIMESTAMP") {
        t->kind = PlType::Timestamp;
    } else if (name == "BOOLEAN") {
        t->kind = PlType::Boolean;
    } else if (name == "LONG") {
        t->kind = PlType::Long;
        t->length = 32760;
    } else if (name == "CLOB" || name == "NCLOB") {
        t->kind = PlType::Clob;
        t->name = "CLOB";
    } else if (name == "RAW") {
        t->kind = PlType::Raw;
        t->length = length < 0 ? 32767 : length;
    } else if (name == "LONG RAW" || name == "BLOB") {
        t->kind = PlType::Blob;
    } else if (name == "ROWID" || name == "UROWID") {
        t->kind = PlType::RowId;
        t->name = "ROWID";
    } else if (name == "SYS_REFCURSOR") {
        return refCursorType();
    } else {
        return nullptr;
    }
    return t;
}

TypeRef columnPlType(const ColumnType& c)
{
    if (c.name == "ROWID" || c.name == "UROWID") return rowIdType();
    if (c.name.rfind("TIMESTAMP", 0) == 0) return scalarType("TIMESTAMP", -1, -1, -1, false);
    if (c.name == "FLOAT") return numberType();
    TypeRef t = scalarType(c.name, c.length, c.precision, c.scale, c.charUsed);
    return t ? t : varcharType();
}

TypeRef sqlPlType(SqlType t)
{
    switch (t) {
    case SqlType::Number:
        return numberType();
    case SqlType::Date:
        return dateType();
    case SqlType::Timestamp:
        return scalarType("TIMESTAMP", -1, -1, -1, false);
    case SqlType::Long:
        return scalarType("LONG", -1, -1, -1, false);
    case SqlType::Clob:
        return scalarType("CLOB", -1, -1, -1, false);
    case SqlType::Raw:
        return scalarType("RAW", -1, -1, -1, false);
    case SqlType::Blob:
        return scalarType("BLOB", -1, -1, -1, false);
    case SqlType::RowId:
        return rowIdType();
    case SqlType::Boolean:
        return booleanType();
    default:
        return varcharType();
    }
}

} // namespace inst::plsql
