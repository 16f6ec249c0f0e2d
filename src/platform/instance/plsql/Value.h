#pragma once

#include "Driver.h"
#include "Decimal.h"
#include "OracleFunctions.h"
#include "Types.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3_stmt;

namespace inst::plsql {

struct Record;
struct Collection;
class CursorState;

struct DateValue
{
    double jd = 0; // Julian day of wall-clock time, as SQL stores it
    bool timestamp = false;
};

struct BytesValue
{
    std::string bytes;
};

// One PL/SQL value. Texts are UTF-8 and never empty (an empty text is NULL);
// numbers take the forms SQL keeps them in (Decimal.h).
// Records and collections are shared until copied: assignment copies them.
class Value
{
public:
    using Storage = std::variant<std::monostate, std::int64_t, double, std::string, DateValue, bool, BytesValue,
                                 std::shared_ptr<Record>, std::shared_ptr<Collection>, std::shared_ptr<CursorState>,
                                 fn::Decimal>;

    Value() = default;
    static Value integer(std::int64_t v) { return Value(Storage(v)); }
    static Value real(double v);
    static Value number(const fn::Number& n)
    {
        return n.isInteger ? integer(n.integer) : n.isWide ? Value(Storage(n.wide)) : real(n.real);
    }
    static Value text(std::string v) { return v.empty() ? Value() : Value(Storage(std::move(v))); }
    static Value date(double jd, bool timestamp = false) { return Value(Storage(DateValue{jd, timestamp})); }
    static Value boolean(bool v) { return Value(Storage(v)); }
    static Value bytes(std::string v) { return Value(Storage(BytesValue{std::move(v)})); }
    static Value record(std::shared_ptr<Record> r) { return Value(Storage(std::move(r))); }
    static Value collection(std::shared_ptr<Collection> c) { return Value(Storage(std::move(c))); }
    static Value cursor(std::shared_ptr<CursorState> c) { return c ? Value(Storage(std::move(c))) : Value(); }

    bool isNull() const { return s_.index() == 0; }
    bool isInt() const { return s_.index() == 1; }
    bool isReal() const { return s_.index() == 2; }
    bool isWide() const { return s_.index() == 10; } // an exact decimal (Decimal.h)
    bool isNumber() const { return isInt() || isReal() || isWide(); }
    bool isText() const { return s_.index() == 3; }
    bool isDate() const { return s_.index() == 4; }
    bool isBool() const { return s_.index() == 5; }
    bool isBytes() const { return s_.index() == 6; }
    bool isRecord() const { return s_.index() == 7; }
    bool isCollection() const { return s_.index() == 8; }
    bool isCursor() const { return s_.index() == 9; }

    std::int64_t asInt() const { return std::get<1>(s_); }
    double asReal() const { return std::get<2>(s_); }
    double asDouble() const { return asNumber().asDouble(); }
    fn::Number asNumber() const
    {
        return isInt() ? fn::Number::of(asInt()) : isWide() ? fn::numberFromDecimal(std::get<10>(s_)) : fn::Number::of(asReal());
    }
    const std::string& asText() const { return std::get<3>(s_); }
    const DateValue& asDate() const { return std::get<4>(s_); }
    bool asBool() const { return std::get<5>(s_); }
    const std::string& asBytes() const { return std::get<6>(s_).bytes; }
    const std::shared_ptr<Record>& asRecord() const { return std::get<7>(s_); }
    const std::shared_ptr<Collection>& asCollection() const { return std::get<8>(s_); }
    const std::shared_ptr<CursorState>& asCursor() const { return std::get<9>(s_); }

private:
    explicit Value(Storage s) : s_(std::move(s)) {}
    Storage s_;
};

struct Record
{
    TypeRef type;
    std::vector<Value> fields;
};

// The memory the collections of one session hold, against the session's limit
// (the parameter pga_aggregate_limit): past it, growing one fails with ORA-04030.
class SessionMemory
{
public:
    explicit SessionMemory(std::int64_t limit) : limit_(limit) {}
    void charge(std::int64_t bytes);
    void release(std::int64_t bytes) { used_ -= bytes; }

private:
    std::atomic<std::int64_t> used_{0};
    const std::int64_t limit_;
};

// An index-by table (integer or text keys) or a nested table / varray (dense
// integer keys from 1).
struct Collection
{
    Collection() = default;
    // A copy counts against the same session as the original.
    Collection(const Collection& other);
    Collection& operator=(const Collection&) = delete;
    ~Collection();

    TypeRef type;
    std::map<std::int64_t, Value> byInt;
    std::map<std::string, Value> byText;
    size_t count() const { return type && type->indexByText ? byText.size() : byInt.size(); }

    // Brings the session's account up to the elements held now and `adding` more
    // (before a growth that allocates them); ORA-04030 when that passes the limit.
    void account(const std::shared_ptr<SessionMemory>& memory, std::int64_t adding = 0);

private:
    std::shared_ptr<SessionMemory> memory_;
    std::int64_t charged_ = 0;
};

// The initial value of a variable of the type: NULL, an empty record of NULL
// fields, an empty collection.
Value initialValue(const TypeRef& type);
// A value as an independent copy (records and collections are copied deeply).
Value copyValue(const Value& v);

// Conversions with PL/SQL's rules; failures raise ORA-06502 with the server's
// detail ("character to number conversion error", "character string buffer too
// small", "number precision too large") or the date format errors.
std::string textOf(const Value& v, const fn::Nls& nls);
fn::Number numberOf(const Value& v, char decimalChar = '.');
double dateOf(const Value& v, const fn::Nls& nls);
// NULL stays NULL; a non-boolean is an error (the compiler has checked types).
std::optional<bool> truthOf(const Value& v);

// A value converted for a variable, field or parameter of the type, with its
// constraints checked.
Value convertTo(const Value& v, const PlType& type, const fn::Nls& nls);

// Comparison of two non-NULL values with SQL's implicit conversions: a text
// next to a number becomes a number, next to a date a date. <0, 0, >0.
int compareValues(const Value& a, const Value& b, const fn::Nls& nls);

// The value from / to SQLite, in the storage classes of SqlType.h.
Value fromSqlite(sqlite3_stmt* st, int col, SqlType type);
void bindSqlite(sqlite3_stmt* st, int index, const Value& v);

// The value from / to the driver seam (client binds).
Value fromOra(const ora::Value& v);
ora::Value toOra(const Value& v);

[[noreturn]] void valueError(const char* detail = nullptr);

} // namespace inst::plsql
