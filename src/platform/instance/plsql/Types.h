#pragma once

#include "SqlType.h"
#include "catalog/ColumnType.h"

#include <memory>
#include <string>
#include <vector>

namespace inst::plsql {

struct PlType;
struct Ev;
using TypeRef = std::shared_ptr<const PlType>;

struct RecordFieldType
{
    std::string name;
    TypeRef type;
    std::shared_ptr<const Ev> init; // the field's DEFAULT / := value, evaluated per declared record
};

// A PL/SQL data type after resolution: scalars with their constraints, records,
// collections, cursor variables and the few opaque types of supplied packages.
struct PlType
{
    enum Kind
    {
        Number,
        Integer, // PLS_INTEGER, BINARY_INTEGER, NATURAL, POSITIVE: whole numbers
        Varchar,
        Char,
        Long,
        Clob,
        Date,
        Timestamp,
        Boolean,
        Raw,
        Blob,
        RowId,
        Record,
        Collection,
        RefCursor,
        Exception, // not a data type; kept so that a wrong use reports well
        Any,       // parameters of supplied packages that take any scalar
    } kind = Number;
    int length = -1;    // Varchar, Char, Raw: the limit (bytes unless charUnits)
    bool charUnits = false;
    int precision = -1; // NUMBER(p,s)
    int scale = kNoScale;
    bool binary = false; // FLOAT, BINARY_DOUBLE and their kin: a double, not a decimal
    bool notNull = false;
    std::int64_t lowBound = 0, highBound = 0; // Integer subtypes (NATURAL: 0..2^31-1); 0,0: none
    std::string name;   // declared type name (records, collections) or the base name (VARCHAR2)

    // Record
    std::vector<RecordFieldType> fields;
    // Collection
    TypeRef element;
    bool indexByText = false;
    bool indexed = true; // associative array; false for nested tables and varrays
    int varrayLimit = -1;

    bool isScalar() const { return kind != Record && kind != Collection && kind != RefCursor && kind != Exception; }
    bool isCharacter() const { return kind == Varchar || kind == Char || kind == Long || kind == Clob; }
    int fieldIndex(const std::string& field) const; // -1 when absent
    // The storage class of values of this type in SQL.
    SqlType sqlType() const;
    // The name ALL_ARGUMENTS.DATA_TYPE shows.
    std::string dataTypeName() const;
};

TypeRef numberType();
TypeRef integerType();
TypeRef varcharType(int length = -1);
TypeRef dateType();
TypeRef booleanType();
TypeRef refCursorType();
TypeRef anyType();
TypeRef rowIdType();

// The type of a scalar as written: VARCHAR2(30), NUMBER(10,2), PLS_INTEGER, ...
// nullptr when the name is no scalar type.
TypeRef scalarType(const std::string& name, int length, int precision, int scale, bool charUnits);
// The PL/SQL type that holds a value of a table column.
TypeRef columnPlType(const ColumnType& c);
// The PL/SQL type of a SQL expression's static type.
TypeRef sqlPlType(SqlType t);

} // namespace inst::plsql
