#pragma once

#include "OraError.h"
#include "SqlType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace inst::fn {

// Session settings that change how values convert.
struct Nls
{
    std::string dateFormat = "DD.MM.RR"; // NLS_DATE_FORMAT
    std::string timestampFormat = "DD.MM.RR HH24:MI:SSXFF";
    char decimalChar = '.';            // NLS_NUMERIC_CHARACTERS, first character
    char groupChar = ',';              // NLS_NUMERIC_CHARACTERS, second character
    std::string language = "AMERICAN"; // month and day names of TO_CHAR
    std::string currency = "$";        // NLS_CURRENCY, the L of number models
    int firstDayOfWeek = 2;            // NLS_TERRITORY: 1 Sunday, 2 Monday (D, TRUNC(d, 'D'))
};

// What a function needs of the session that calls it. The engine gives every
// connection one; it must outlive the connection.
class SessionContext
{
public:
    virtual ~SessionContext() = default;
    virtual const Nls& nls() const = 0;
    virtual std::string user() const = 0;          // USER
    virtual std::int64_t uid() const = 0;          // UID
    virtual std::string currentSchema() const = 0; // USERENV('CURRENT_SCHEMA')
    virtual std::int64_t currentSchemaId() const = 0;
    // USERENV(key) and SYS_CONTEXT('USERENV', key), key upper case; nullopt for an
    // unknown key (the function then raises ORA-02003).
    virtual std::optional<std::string> userenv(std::string_view key) const = 0;
    // SYSDATE as a Julian day of local time to the second; the same value for the
    // whole of one statement.
    virtual double sysdate() const = 0;
    virtual double systimestamp() const = 0; // with fractions of a second
};

// Registers every function of the catalogue below on a connection.
//
// What the SQL around the functions must do:
// - Arguments keep Oracle's order, except for the syntax that is no call:
//     TRIM([LEADING|TRAILING|BOTH] [c] FROM s) -> ora_trim(s [, c [, 'LEADING'|'TRAILING'|'BOTH']])
//     EXTRACT(field FROM v)                    -> ora_extract('FIELD', v)
//     x LIKE p [ESCAPE e]                      -> ora_like(x, p [, e]), 1 or 0, NULL when a part is NULL
//                                                 (resolveFunction("LIKE", ...) names it)
// - A Date or Timestamp in a character position (SUBSTR(d, ...), d || 'x') is the
//   translator's to convert first: ora_to_char_date(d) uses NLS_DATE_FORMAT.
//   Character and number arguments convert inside the functions (ORA-01722).
// - EMPTY_CLOB() is a zero-length TEXT and EMPTY_BLOB() a zero-length BLOB: not
//   NULL, unlike every other empty string. LENGTH of a Clob/Blob resolves to
//   ora_length_lob, which gives 0 for them.
// - Helpers with no Oracle name, for the translator's own use:
//     ora_concat(a, b, ...)  ||: NULL counts as empty, NULL only when all are NULL
//     ora_add, ora_sub, ora_mul(a, b), ora_neg(a)   NUMBER arithmetic, decimal (NumberMath.h)
//     ora_div(a, b)          a / b on NUMBERs: never integer division, ORA-01476 on zero
//     ora_number_literal(t)  a number literal of the statement, read exactly
//     ora_date_add(d, n)     d + n days, as a DATE (to the second)
//     ora_date_sub(d1, d2)   d1 - d2 in days
//     ora_to_number(x)       implicit text -> number (ORA-01722)
// - The functions depend on the session (NLS, USER, SYSDATE); none may be put
//   into an index expression or a CHECK constraint.
void registerFunctions(sqlite3* db, SessionContext* context);

// The SQLite function that implements an Oracle function for the given static
// argument types, and the type of its result.
struct ResolvedFunction
{
    std::string sqliteName; // registered name, e.g. "ora_to_char_date"
    SqlType result = SqlType::Unknown;
    bool aggregate = false;
    // Bit i: argument i is a character position, where a date arrives as its
    // text in NLS_DATE_FORMAT (the translator converts it).
    unsigned characterArgs = 0;
};

// name: the Oracle function name in upper case (SUBSTR, TO_CHAR, NVL, ...).
// nullopt: no such function (the caller raises ORA-00904). A known function with
// a wrong number of arguments throws ORA-00909. Aggregates the engine leaves to
// SQLite itself (COUNT, MIN, MAX) are resolved too, to their SQLite names.
std::optional<ResolvedFunction> resolveFunction(std::string_view name, const std::vector<SqlType>& args);

// Conversions the engine, its binds and PL/SQL share. All throw inst::OraError
// with the server's code on bad input.

// Julian day <-> calendar parts (local wall-clock time).
struct DateParts
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    double fraction = 0; // fractions of a second (TIMESTAMP), to the millisecond: a REAL
                         // Julian day of the years 1..9999 carries no finer
};
double julianFromParts(const DateParts& p);
DateParts partsFromJulian(double jd);
// A DATE: the Julian day rounded to the whole second (for results of date arithmetic).
double roundToSecond(double jd);

// TO_CHAR / TO_DATE with a format model; an empty format means the NLS default.
std::string formatDate(double jd, std::string_view format, const Nls& nls);
double parseDate(std::string_view text, std::string_view format, const Nls& nls);

// TO_CHAR of a number with and without a format model; TO_NUMBER; the implicit
// text -> number conversion (ORA-01722 when the text is not a number).
std::string formatNumber(double value, std::string_view format, const Nls& nls);
std::string numberToText(double value);
std::string numberToText(std::int64_t value);
double textToNumber(std::string_view text);

} // namespace inst::fn
