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
    char decimalChar = '.'; // NLS_NUMERIC_CHARACTERS, first character
    char groupChar = ',';   // NLS_NUMERIC_CHARACTERS, second character
    std::string language = "AMERICAN"; // month and day names of TO_CHAR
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
void registerFunctions(sqlite3* db, SessionContext* context);

// The SQLite function that implements an Oracle function for the given static
// argument types, and the type of its result.
struct ResolvedFunction
{
    std::string sqliteName; // registered name, e.g. "ora_to_char_date"
    SqlType result = SqlType::Unknown;
    bool aggregate = false;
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
    double fraction = 0; // fractions of a second (TIMESTAMP)
};
double julianFromParts(const DateParts& p);
DateParts partsFromJulian(double jd);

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
