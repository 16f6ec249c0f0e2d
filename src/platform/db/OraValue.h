#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace ora {

class LobLocator;
class Statement;

// Oracle types as a client sees them in describes and bind declarations.
enum class DataType
{
    Unknown,
    Varchar2,
    Char,
    Number,
    Date,
    Timestamp,
    Long,
    Clob,
    Blob,
    Raw,
    LongRaw,
    RowId,
    Cursor,
    Boolean,
};

// A NUMBER that neither an integer of 64 bits nor a double holds exactly (more
// than 15 significant digits): its digits as the server writes them, with "."
// ("123456789012345.67", "-.5", "1E+130").
struct DecimalText
{
    QString digits;
    bool operator==(const DecimalText&) const = default;
};

// One value crossing the driver seam.
// - NUMBER: an integer when integral and within 64 bits, a double when it has
//   at most 15 significant digits, else its DecimalText.
// - DATE/TIMESTAMP: a QDateTime with time spec Qt::UTC holding the naive wall-clock
//   time of the server (Oracle dates carry no zone).
// - An empty text is never a value: the driver turns "" into NULL both ways.
// - RAW: the bytes; LOBs and REF CURSORs travel as handles.
class Value
{
public:
    using Storage = std::variant<std::monostate, std::int64_t, double, QString, QDateTime, QByteArray,
                                 std::shared_ptr<LobLocator>, std::shared_ptr<Statement>, DecimalText>;

    Value() = default;
    Value(std::int64_t v) : v_(v) {}
    Value(int v) : v_(std::int64_t(v)) {}
    Value(double v) : v_(v) {}
    Value(const DecimalText& v) : v_(v) {}
    Value(const QString& v) { if (!v.isEmpty()) v_ = v; }
    Value(const char* v) : Value(QString::fromUtf8(v)) {}
    Value(const QDateTime& v) { if (v.isValid()) v_ = v; }
    Value(const QByteArray& v) : v_(v) {}
    Value(std::shared_ptr<LobLocator> v) { if (v) v_ = std::move(v); }
    Value(std::shared_ptr<Statement> v) { if (v) v_ = std::move(v); }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(v_); }
    bool isDouble() const { return std::holds_alternative<double>(v_); }
    bool isDecimal() const { return std::holds_alternative<DecimalText>(v_); }
    bool isNumber() const { return isInt() || isDouble() || isDecimal(); }
    bool isText() const { return std::holds_alternative<QString>(v_); }
    bool isDate() const { return std::holds_alternative<QDateTime>(v_); }
    bool isBytes() const { return std::holds_alternative<QByteArray>(v_); }
    bool isLob() const { return std::holds_alternative<std::shared_ptr<LobLocator>>(v_); }
    bool isCursor() const { return std::holds_alternative<std::shared_ptr<Statement>>(v_); }

    std::int64_t asInt() const { return std::get<std::int64_t>(v_); }
    // The nearest double, of a DecimalText too.
    double asDouble() const
    {
        return isInt() ? double(asInt()) : isDecimal() ? asDecimalText().toDouble() : std::get<double>(v_);
    }
    const QString& asDecimalText() const { return std::get<DecimalText>(v_).digits; }
    const QString& asText() const { return std::get<QString>(v_); }
    const QDateTime& asDate() const { return std::get<QDateTime>(v_); }
    const QByteArray& asBytes() const { return std::get<QByteArray>(v_); }
    const std::shared_ptr<LobLocator>& asLob() const { return std::get<std::shared_ptr<LobLocator>>(v_); }
    const std::shared_ptr<Statement>& asCursor() const { return std::get<std::shared_ptr<Statement>>(v_); }

    const Storage& storage() const { return v_; }
    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    Storage v_;
};

using Row = std::vector<Value>;

} // namespace ora
