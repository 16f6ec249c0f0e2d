/*
 * Packs a row's SQLite values into one byte string and gets them back, either one by position from
 * SQL or all of them as statement parameters. appendValues writes a tag byte for each value,
 * followed by eight bytes for a number, or a length and the bytes for text and blobs. ImageReader
 * steps through that layout for both bindImage and valueFunction, so a change to the layout must
 * be made in the writer and the reader together. An image carries no count or index: its end is
 * known only from its byte length.
 */
#include "UndoImage.h"

#include "storage/Sqlite.h"

#include <cstdint>
#include <cstring>
#include <sqlite3.h>

namespace inst::state {

namespace {

// These numbers are written into the images, so reordering them would make existing images read
// wrongly.
enum Tag : unsigned char
{
    Null,
    Integer,
    Real,
    Text,
    Blob
};

// Copies the value in the machine's own byte order; ImageReader::raw must read it back with the
// same type.
template <typename T> void appendRaw(std::string& image, const T& v)
{
    image.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Walks the values of an image one by one.
class ImageReader
{
public:
    // A null pointer, which SQLite gives for NULL and for an empty blob, makes a reader that is at
    // its end from the start.
    ImageReader(const void* image, int bytes)
        : at_(static_cast<const unsigned char*>(image)), end_(at_ + (image ? bytes : 0))
    {
    }

    bool atEnd() const { return at_ >= end_; }
    Tag tag() const { return Tag(*at_); }
    std::int64_t integer() const { return raw<std::int64_t>(); }
    double real() const { return raw<double>(); }
    const unsigned char* bytes() const { return at_ + 1 + sizeof(std::uint32_t); }
    int size() const { return int(raw<std::uint32_t>()); }

    // Must not be called at the end, since it reads the tag. The text "abc" takes 1 + 4 + 3 = 8
    // bytes, an integer 9 and a NULL 1.
    void next()
    {
        switch (tag()) {
        case Null:
            at_ += 1;
            break;
        case Integer:
        case Real:
            at_ += 1 + 8;
            break;
        default:
            at_ += 1 + sizeof(std::uint32_t) + size();
        }
    }

private:
    template <typename T> T raw() const
    {
        T v;
        // The value follows a single tag byte and is rarely aligned, so it is copied out instead
        // of read through a cast pointer.
        std::memcpy(&v, at_ + 1, sizeof v);
        return v;
    }

    const unsigned char* at_;
    const unsigned char* end_;
};

void valueFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    ImageReader r(sqlite3_value_blob(argv[0]), sqlite3_value_bytes(argv[0]));
    for (std::int64_t i = sqlite3_value_int64(argv[1]); i > 0 && !r.atEnd(); --i)
        r.next();
    // An index past the last value gives NULL, just as a stored NULL does.
    if (r.atEnd()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (r.tag()) {
    case Integer:
        sqlite3_result_int64(ctx, r.integer());
        break;
    case Real:
        sqlite3_result_double(ctx, r.real());
        break;
    case Text:
        sqlite3_result_text(ctx, reinterpret_cast<const char*>(r.bytes()), r.size(), SQLITE_TRANSIENT);
        break;
    case Blob:
        sqlite3_result_blob(ctx, r.bytes(), r.size(), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_result_null(ctx);
    }
}

} // namespace

void appendValues(std::string& image, sqlite3_value** values, int count)
{
    for (int i = 0; i < count; ++i) {
        sqlite3_value* v = values[i];
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            image += char(Integer);
            appendRaw(image, std::int64_t(sqlite3_value_int64(v)));
            break;
        case SQLITE_FLOAT:
            image += char(Real);
            appendRaw(image, sqlite3_value_double(v));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const bool text = sqlite3_value_type(v) == SQLITE_TEXT;
            const void* data = text ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
            // The length is asked for after the text or blob pointer, because fetching the text
            // can convert the value and change its byte count.
            const auto n = std::uint32_t(sqlite3_value_bytes(v));
            image += char(text ? Text : Blob);
            appendRaw(image, n);
            image.append(static_cast<const char*>(data), n);
            break;
        }
        default:
            image += char(Null);
        }
    }
}

// The image decides how many parameters are set: with first = 3 and two values, parameters 3 and 4
// are bound. SQLITE_TRANSIENT makes SQLite copy the bytes, so the image need not outlive the call.
void bindImage(sqlite3_stmt* st, int first, const void* image, int bytes)
{
    int p = first;
    for (ImageReader r(image, bytes); !r.atEnd(); r.next(), ++p) {
        switch (r.tag()) {
        case Integer:
            sqlite3_bind_int64(st, p, r.integer());
            break;
        case Real:
            sqlite3_bind_double(st, p, r.real());
            break;
        case Text:
            sqlite3_bind_text(st, p, reinterpret_cast<const char*>(r.bytes()), r.size(), SQLITE_TRANSIENT);
            break;
        case Blob:
            sqlite3_bind_blob(st, p, r.bytes(), r.size(), SQLITE_TRANSIENT);
            break;
        default:
            sqlite3_bind_null(st, p);
        }
    }
}

void registerUndoImage(sqlite3* db)
{
    sqlite3_create_function(db, "eng_undo_value", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, valueFunction,
                            nullptr, nullptr);
}

} // namespace inst::state
