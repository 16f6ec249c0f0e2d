#include "Value.h"

#include "Decimal.h"
#include "FunctionSupport.h"
#include "NumberMath.h"
#include "NumberStore.h"
#include "OraError.h"
#include "Utf8.h"
#include "CursorStatement.h"
#include "engine/Values.h"

#include <QByteArray>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace inst::plsql {

void valueError(const char* detail)
{
    if (detail) throw oraError(6502, {detail});
    throw oraError(6502);
}

Value Value::real(double v)
{
    if (std::isnan(v) || std::isinf(v)) valueError();
    if (v == std::floor(v) && std::fabs(v) < 9.2e18) return integer(std::int64_t(v));
    if (std::fabs(v) >= 9.2e18) return number(fn::numberFromDecimal(fn::decimalFromDouble(v)));
    return Value(Storage(v));
}

namespace {

// A rough size of one element: its map node, key and value.
constexpr std::int64_t kElementBytes = 96;

} // namespace

void SessionMemory::charge(std::int64_t bytes)
{
    if (bytes > 0 && bytes > limit_ - used_.load()) throw oraError(4030, {std::to_string(bytes), "pga heap,collection"});
    used_ += bytes;
}

Collection::Collection(const Collection& other)
    : type(other.type), byInt(other.byInt), byText(other.byText), memory_(other.memory_)
{
    if (memory_) account(memory_);
}

Collection::~Collection()
{
    if (memory_) memory_->release(charged_);
}

void Collection::account(const std::shared_ptr<SessionMemory>& memory, std::int64_t adding)
{
    if (!memory_) memory_ = memory;
    constexpr std::int64_t kMaxElements = std::numeric_limits<std::int64_t>::max() / kElementBytes;
    const std::int64_t elements = std::int64_t(count()) + std::clamp<std::int64_t>(adding, 0, kMaxElements);
    const std::int64_t wanted = std::min(elements, kMaxElements) * kElementBytes;
    memory_->charge(wanted - charged_);
    charged_ = wanted;
}

Value initialValue(const TypeRef& type)
{
    if (!type) return {};
    if (type->kind == PlType::Record) {
        auto r = std::make_shared<Record>();
        r->type = type;
        for (const RecordFieldType& f : type->fields)
            r->fields.push_back(initialValue(f.type));
        return Value::record(std::move(r));
    }
    if (type->kind == PlType::Collection) {
        auto c = std::make_shared<Collection>();
        c->type = type;
        return Value::collection(std::move(c));
    }
    return {};
}

Value copyValue(const Value& v)
{
    if (v.isRecord()) {
        auto r = std::make_shared<Record>();
        r->type = v.asRecord()->type;
        for (const Value& f : v.asRecord()->fields)
            r->fields.push_back(copyValue(f));
        return Value::record(std::move(r));
    }
    if (v.isCollection()) {
        auto c = std::make_shared<Collection>(*v.asCollection());
        for (auto& [k, e] : c->byInt)
            e = copyValue(e);
        for (auto& [k, e] : c->byText)
            e = copyValue(e);
        return Value::collection(std::move(c));
    }
    return v;
}

std::string textOf(const Value& v, const fn::Nls& nls)
{
    if (v.isText()) return v.asText();
    if (v.isNumber()) return fn::numberText(v.asNumber(), nls.decimalChar);
    if (v.isDate()) return fn::formatDate(v.asDate().jd, v.asDate().timestamp ? nls.timestampFormat : nls.dateFormat,
                                          nls);
    if (v.isBool()) valueError();
    if (v.isBytes()) {
        static const char* const hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : v.asBytes()) {
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        return out;
    }
    if (v.isNull()) return {};
    valueError();
}

fn::Number numberOf(const Value& v, char decimalChar)
{
    if (v.isNumber()) return v.asNumber();
    if (v.isText()) {
        fn::Number n;
        if (!fn::parseNumberText(v.asText(), n, decimalChar))
            valueError("character to number conversion error");
        return n;
    }
    valueError();
}

double dateOf(const Value& v, const fn::Nls& nls)
{
    if (v.isDate()) return v.asDate().jd;
    if (v.isText()) return fn::parseDate(v.asText(), nls.dateFormat, nls);
    valueError();
}

std::optional<bool> truthOf(const Value& v)
{
    if (v.isNull()) return std::nullopt;
    if (v.isBool()) return v.asBool();
    valueError();
}

namespace {

Value checkedNumber(fn::Number n, const PlType& type)
{
    if (type.kind == PlType::Integer) {
        double d = n.asDouble();
        if (!n.isInteger) d = std::round(d);
        if (type.highBound != 0 && (d > double(type.highBound) || d < double(type.lowBound))) {
            if (d > 2147483647.0 || d < -2147483647.0) throw oraError(1426);
            valueError();
        }
        return Value::integer(std::int64_t(d));
    }
    if (type.binary) return Value::number(n.isWide ? fn::checkedNumber(n.asDouble()) : n);
    if (type.scale == kNoScale && type.precision < 0) return Value::number(n);
    fn::Decimal d = n.decimal();
    const int scale = type.scale == kNoScale ? 0 : type.scale;
    fn::roundDecimal(d, scale);
    if (type.precision > 0 && !d.isZero() && d.exponent > type.precision - scale)
        valueError("number precision too large");
    return Value::number(fn::numberFromDecimal(d));
}

} // namespace

Value convertTo(const Value& v, const PlType& type, const fn::Nls& nls)
{
    if (v.isNull()) {
        if (type.notNull) valueError();
        return type.kind == PlType::Record || type.kind == PlType::Collection ? initialValue(
                                                                                    std::make_shared<PlType>(type))
                                                                              : Value();
    }
    switch (type.kind) {
    case PlType::Number:
    case PlType::Integer:
        if (v.isBool()) valueError();
        return checkedNumber(numberOf(v, nls.decimalChar), type);
    case PlType::Varchar:
    case PlType::Char:
    case PlType::Long:
    case PlType::Clob:
    case PlType::RowId: {
        if (v.isBool() || v.isRecord() || v.isCollection() || v.isCursor()) valueError();
        std::string s = textOf(v, nls);
        if (type.length >= 0 && (type.kind == PlType::Varchar || type.kind == PlType::Char)) {
            const long long n = (long long)fn::utf8::length(s);
            if (n > type.length) valueError("character string buffer too small");
            if (type.kind == PlType::Char) s.append(size_t(type.length - n), ' ');
        }
        return Value::text(std::move(s));
    }
    case PlType::Date:
    case PlType::Timestamp: {
        if (!v.isDate() && !v.isText()) valueError();
        double jd = dateOf(v, nls);
        if (type.kind == PlType::Date) jd = fn::roundToSecond(jd);
        return Value::date(jd, type.kind == PlType::Timestamp);
    }
    case PlType::Boolean:
        if (!v.isBool()) valueError();
        return v;
    case PlType::Raw:
    case PlType::Blob:
        if (v.isBytes()) return v;
        if (v.isText()) {
            QByteArray b = QByteArray::fromHex(QByteArray::fromStdString(v.asText()));
            return Value::bytes(b.toStdString());
        }
        valueError();
    case PlType::Record:
        if (!v.isRecord()) valueError();
        return copyValue(v);
    case PlType::Collection:
        if (!v.isCollection()) valueError();
        return copyValue(v);
    case PlType::RefCursor:
        if (!v.isCursor()) valueError();
        return v;
    default:
        return v;
    }
}

int compareValues(const Value& a, const Value& b, const fn::Nls& nls)
{
    auto sign = [](double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); };
    if (a.isNumber() || b.isNumber())
        return fn::compareNumbers(numberOf(a, nls.decimalChar), numberOf(b, nls.decimalChar));
    if (a.isDate() || b.isDate()) return sign(dateOf(a, nls) - dateOf(b, nls));
    if (a.isBool() && b.isBool()) return int(a.asBool()) - int(b.asBool());
    if (a.isBytes() && b.isBytes()) return a.asBytes().compare(b.asBytes());
    const std::string x = textOf(a, nls), y = textOf(b, nls);
    const int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Value fromSqlite(sqlite3_stmt* st, int col, SqlType type)
{
    const int storage = sqlite3_column_type(st, col);
    if (storage == SQLITE_NULL) return {};
    auto text = [&] {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                           size_t(sqlite3_column_bytes(st, col)));
    };
    auto blob = [&] {
        return std::string(static_cast<const char*>(sqlite3_column_blob(st, col)),
                           size_t(sqlite3_column_bytes(st, col)));
    };
    switch (type) {
    case SqlType::Date:
    case SqlType::Timestamp:
        if (storage == SQLITE_TEXT) return Value::text(text());
        return Value::date(sqlite3_column_double(st, col), type == SqlType::Timestamp);
    case SqlType::Raw:
    case SqlType::Blob:
        return Value::bytes(blob());
    case SqlType::Boolean:
        return Value::boolean(sqlite3_column_int64(st, col) != 0);
    case SqlType::Text:
    case SqlType::Long:
    case SqlType::Clob:
    case SqlType::RowId:
        if (storage == SQLITE_INTEGER) return Value::text(fn::numberToText(std::int64_t(sqlite3_column_int64(st, col))));
        if (storage == SQLITE_FLOAT) return Value::text(fn::numberToText(sqlite3_column_double(st, col)));
        return Value::text(text());
    default:
        switch (storage) {
        case SQLITE_INTEGER:
            return Value::integer(sqlite3_column_int64(st, col));
        case SQLITE_FLOAT:
            return Value::real(sqlite3_column_double(st, col));
        case SQLITE_BLOB:
            return Value::bytes(blob());
        default: {
            fn::Decimal wide;
            if (fn::decodeWide(text(), wide)) return Value::number(fn::numberFromDecimal(wide));
            return Value::text(text());
        }
        }
    }
}

void bindSqlite(sqlite3_stmt* st, int index, const Value& v)
{
    if (v.isNull()) {
        sqlite3_bind_null(st, index);
    } else if (v.isNumber()) {
        fn::bindNumber(st, index, v.asNumber());
    } else if (v.isText()) {
        sqlite3_bind_text(st, index, v.asText().data(), int(v.asText().size()), SQLITE_TRANSIENT);
    } else if (v.isDate()) {
        sqlite3_bind_double(st, index, v.asDate().jd);
    } else if (v.isBool()) {
        sqlite3_bind_int(st, index, v.asBool() ? 1 : 0);
    } else if (v.isBytes()) {
        sqlite3_bind_blob(st, index, v.asBytes().data(), int(v.asBytes().size()), SQLITE_TRANSIENT);
    } else {
        throw oraError(932, {"CHAR", "PL/SQL RECORD"});
    }
}

Value fromOra(const ora::Value& v)
{
    if (v.isNull()) return {};
    if (v.isInt()) return Value::integer(v.asInt());
    if (v.isDouble()) return Value::real(v.asDouble());
    if (v.isDecimal()) {
        fn::Number n;
        if (!fn::parseNumberText(v.asDecimalText().toStdString(), n)) valueError();
        return Value::number(n);
    }
    if (v.isText()) return Value::text(v.asText().toStdString());
    if (v.isDate()) return Value::date(julianOf(v.asDate()));
    if (v.isBytes()) return Value::bytes(v.asBytes().toStdString());
    if (v.isLob()) {
        const auto& lob = v.asLob();
        return lob->isClob() ? Value::text(lob->readText().toStdString()) : Value::bytes(lob->readBytes().toStdString());
    }
    return {};
}

ora::Value toOra(const Value& v)
{
    if (v.isInt()) return ora::Value(v.asInt());
    if (v.isReal()) return ora::Value(v.asReal());
    if (v.isWide()) return ora::Value(ora::DecimalText{QString::fromStdString(fn::numberText(v.asNumber()))});
    if (v.isText()) return ora::Value(QString::fromStdString(v.asText()));
    if (v.isDate()) return ora::Value(dateTimeOf(v.asDate().jd));
    if (v.isBytes()) return ora::Value(QByteArray::fromStdString(v.asBytes()));
    if (v.isBool()) return ora::Value(std::int64_t(v.asBool() ? 1 : 0));
    if (v.isCursor()) return ora::Value(cursorStatement(v.asCursor()));
    return {};
}

} // namespace inst::plsql
