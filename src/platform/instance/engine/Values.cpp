/*
 * Converts values both ways between the driver's ora::Value and SQLite's storage classes. On the
 * way in, bindAll finds each parameter's value by name and bindValue picks the storage class from
 * the kind of value. On the way out, columnValue weighs the column's static type against the
 * storage class SQLite reports for that row, since the two can differ. Dates pass through julianOf
 * and dateTimeOf in either direction. TextReuse keeps state from row to row, so one object should
 * serve one result column.
 */
#include "Values.h"

#include "FunctionSupport.h"
#include "Lob.h"
#include "NumberStore.h"
#include "OraError.h"
#include "OracleFunctions.h"

#include <cmath>
#include <cstring>

namespace inst {

// Takes the clock fields as they stand, whatever the time zone of dt. dateTimeOf labels the same
// fields UTC, so no offset is ever applied.
double julianOf(const QDateTime& dt)
{
    fn::DateParts p;
    const QDate d = dt.date();
    const QTime t = dt.time();
    p.year = d.year();
    p.month = d.month();
    p.day = d.day();
    p.hour = t.hour();
    p.minute = t.minute();
    p.second = t.second();
    p.fraction = t.msec() / 1000.0;
    return fn::julianFromParts(p);
}

QDateTime dateTimeOf(double julian)
{
    const fn::DateParts p = fn::partsFromJulian(julian);
    const int ms = int(std::lround(p.fraction * 1000.0));
    // A fraction of 0.9996 rounds to 1000 ms, which QTime rejects as invalid. The cap makes it 999
    // instead of carrying into the seconds.
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, std::min(ms, 999)), Qt::UTC);
}

void bindValue(sqlite3_stmt* st, int index, const ora::Value& v)
{
    if (v.isNull()) {
        sqlite3_bind_null(st, index);
    } else if (v.isInt()) {
        sqlite3_bind_int64(st, index, v.asInt());
    } else if (v.isDouble()) {
        fn::bindNumber(st, index, fn::checkedNumber(v.asDouble()));
    } else if (v.isDecimal()) {
        fn::Number n;
        if (!fn::parseNumberText(v.asDecimalText().toStdString(), n)) throw oraError(1722);
        fn::bindNumber(st, index, n);
    } else if (v.isText()) {
        // The UTF-8 buffer dies with this block, so SQLITE_TRANSIENT has SQLite copy it. Empty
        // text binds as NULL, because Oracle does not tell the two apart.
        const QByteArray utf8 = v.asText().toUtf8();
        if (utf8.isEmpty())
            sqlite3_bind_null(st, index);
        else
            sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else if (v.isDate()) {
        sqlite3_bind_double(st, index, julianOf(v.asDate()));
    } else if (v.isBytes()) {
        sqlite3_bind_blob(st, index, v.asBytes().constData(), int(v.asBytes().size()), SQLITE_TRANSIENT);
    } else if (v.isLob()) {
        const auto& lob = v.asLob();
        if (lob->isClob()) {
            // A CLOB is read whole and bound like text, with empty content becoming NULL as well.
            const QByteArray utf8 = lob->readText().toUtf8();
            if (utf8.isEmpty())
                sqlite3_bind_null(st, index);
            else
                sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray bytes = lob->readBytes();
            sqlite3_bind_blob(st, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
    } else {
        throw oraError(932, {"CHAR", "REF CURSOR"});
    }
}

void bindAll(sqlite3_stmt* st, const std::vector<std::string>& names, const ora::BindSet& binds)
{
    for (size_t i = 0; i < names.size(); ++i) {
        auto it = binds.find(QString::fromStdString(names[i]));
        if (it == binds.end()) throw oraError(1008);
        // SQLite numbers parameters from 1, so names[0] binds at index 1.
        bindValue(st, int(i) + 1, it->second.value);
    }
}

namespace {

ora::Value numberValue(sqlite3_stmt* st, int col)
{
    // Integers are read directly: through a double, 9007199254740993 would come back as
    // 9007199254740992.
    if (sqlite3_column_type(st, col) == SQLITE_INTEGER) return ora::Value(std::int64_t(sqlite3_column_int64(st, col)));
    const double d = sqlite3_column_double(st, col);
    // A whole real becomes an integer, so 3.0 gives 3 while 2.5 stays a double. The bound lies
    // just under the int64 limit of about 9.223e18, past which the cast is undefined; infinities
    // and NaN fail the test too.
    if (d == std::floor(d) && std::fabs(d) < 9.2e18) return ora::Value(std::int64_t(d));
    return ora::Value(d);
}

// Text, or an exact decimal as its digits: the client gets every one of them.
ora::Value textOrDecimalValue(sqlite3_stmt* st, int col)
{
    // The text is fetched before its length: sqlite3_column_bytes then counts the bytes of this
    // UTF-8 form.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    const std::string_view text(p, std::size_t(sqlite3_column_bytes(st, col)));
    fn::Decimal exact;
    if (!fn::decodeWide(text, exact)) return ora::Value(QString::fromUtf8(p, int(text.size())));
    std::string digits;
    fn::appendDecimalText(digits, exact);
    return ora::Value(ora::DecimalText{QString::fromStdString(digits)});
}

QString textValue(sqlite3_stmt* st, int col, TextReuse* reuse = nullptr)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    const int n = sqlite3_column_bytes(st, col);
    return reuse ? reuse->text(p, n) : QString::fromUtf8(p, n);
}

} // namespace

QString TextReuse::text(const char* bytes, int size)
{
    constexpr size_t kSlots = 64;
    constexpr int kLongest = 64;
    // Longer texts skip the table and do not count as hits or misses.
    if (off_ || size > kLongest) return QString::fromUtf8(bytes, size);
    // The first short text is decoded but not stored, so its first repeat still misses.
    if (first_) {
        first_ = false;
        return QString::fromUtf8(bytes, size);
    }
    if (slots_.empty()) slots_.resize(kSlots);
    std::uint32_t h = 2166136261u;
    for (int i = 0; i < size; ++i)
        h = (h ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
    // Each text has exactly one possible slot. Different texts can share it, hence the byte
    // comparison below, and a newcomer overwrites the old entry.
    Slot& slot = slots_[h % kSlots];
    if (slot.bytes.size() == size_t(size) && std::memcmp(slot.bytes.data(), bytes, size_t(size)) == 0) {
        ++hits_;
        return slot.text;
    }
    // Tested on each miss from the 512th on: at 512 misses, 127 hits turn reuse off for good and
    // 128 keep it. Clearing the table leaves `slot` dangling, so this branch decodes and returns
    // without touching it.
    if (++misses_ >= 512 && hits_ < misses_ / 4) {
        off_ = true;
        slots_.clear();
        slots_.shrink_to_fit();
        return QString::fromUtf8(bytes, size);
    }
    slot.bytes.assign(bytes, size_t(size));
    slot.text = QString::fromUtf8(bytes, size);
    return slot.text;
}

ora::Value columnValue(sqlite3_stmt* st, int col, SqlType type, TextReuse* reuse)
{
    // The storage class is read before any value, because a conversion by SQLite can leave the
    // reported type undefined.
    const int storage = sqlite3_column_type(st, col);
    if (storage == SQLITE_NULL) return {};
    switch (type) {
    case SqlType::Number:
        // Text in a number column is tried as an exact decimal, which keeps digits a double would
        // lose.
        if (storage == SQLITE_TEXT) return textOrDecimalValue(st, col);
        return numberValue(st, col);
    case SqlType::Date:
    case SqlType::Timestamp:
        // Dates stored as text are handed over as that text, not parsed.
        if (storage == SQLITE_TEXT) return ora::Value(textValue(st, col));
        return ora::Value(dateTimeOf(sqlite3_column_double(st, col)));
    case SqlType::Raw:
        return ora::Value(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col)));
    case SqlType::Clob:
        return ora::Value(std::shared_ptr<ora::LobLocator>(std::make_shared<ValueLob>(textValue(st, col))));
    case SqlType::Blob:
        return ora::Value(std::shared_ptr<ora::LobLocator>(std::make_shared<ValueLob>(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col)))));
    case SqlType::Text:
    case SqlType::Long:
    case SqlType::RowId:
        // Numbers found in a text column are formatted by numberToText, not by SQLite's own
        // conversion.
        if (storage == SQLITE_INTEGER) return ora::Value(QString::fromStdString(fn::numberToText(std::int64_t(sqlite3_column_int64(st, col)))));
        if (storage == SQLITE_FLOAT) return ora::Value(QString::fromStdString(fn::numberToText(sqlite3_column_double(st, col))));
        return ora::Value(textValue(st, col, reuse));
    // Types without a case above, such as Boolean, follow the storage class alone.
    default:
        switch (storage) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return numberValue(st, col);
        case SQLITE_BLOB:
            return ora::Value(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col)));
        default:
            return textOrDecimalValue(st, col);
        }
    }
}

ora::DataType dataTypeOf(SqlType t, const std::string& oracleName)
{
    // The name is checked before the type: SqlType::Text with "CHAR" gives Char, where the switch
    // would give Varchar2. The match is case-sensitive.
    if (oracleName == "CHAR" || oracleName == "NCHAR") return ora::DataType::Char;
    if (oracleName == "LONG RAW") return ora::DataType::LongRaw;
    switch (t) {
    case SqlType::Number:
        return ora::DataType::Number;
    case SqlType::Text:
        return ora::DataType::Varchar2;
    case SqlType::Long:
        return ora::DataType::Long;
    case SqlType::Clob:
        return ora::DataType::Clob;
    case SqlType::Date:
        return ora::DataType::Date;
    case SqlType::Timestamp:
        return ora::DataType::Timestamp;
    case SqlType::Raw:
        return ora::DataType::Raw;
    case SqlType::Blob:
        return ora::DataType::Blob;
    case SqlType::RowId:
        return ora::DataType::RowId;
    case SqlType::Boolean:
        return ora::DataType::Boolean;
    default:
        return ora::DataType::Varchar2;
    }
}

} // namespace inst
