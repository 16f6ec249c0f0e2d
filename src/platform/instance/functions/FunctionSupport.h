#pragma once

#include "Calendar.h"
#include "DateModel.h"
#include "Decimal.h"
#include "NumberModel.h"
#include "OracleFunctions.h"

#include <memory>
#include <new>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

// What every SQL function of the library stands on: the per-connection state,
// reading arguments with the server's implicit conversions, and setting results.
namespace inst::fn {

// Compiled format models by their text, so that a model is parsed once per
// connection and not once per row.
template <typename Model> class ModelCache
{
public:
    using Compile = Model (*)(std::string_view);

    explicit ModelCache(Compile compile) : compile_(compile) {}

    // The compiled model; throws the model's error.
    const Model& get(std::string_view text)
    {
        const Entry& e = entry(text);
        if (!e.model) throw oraError(e.error);
        return *e.model;
    }
    // The compiled model, or nullptr when the text is no valid model.
    const Model* find(std::string_view text) { return entry(text).model.get(); }

private:
    struct Entry
    {
        std::unique_ptr<Model> model;
        int error = 0;
    };

    const Entry& entry(std::string_view text)
    {
        auto it = entries_.find(text);
        if (it != entries_.end()) return it->second;
        // Models built from data could grow the cache without end.
        if (entries_.size() >= kLimit) entries_.clear();
        Entry e;
        try {
            e.model = std::make_unique<Model>(compile_(text));
        } catch (const OraError& error) {
            e.error = error.code();
        }
        return entries_.emplace(std::string(text), std::move(e)).first->second;
    }

    static constexpr std::size_t kLimit = 512;
    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    Compile compile_;
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
};

struct ConnectionState
{
    explicit ConnectionState(SessionContext* s)
        : session(s), dateModels(compileDateModel), numberModels(compileNumberModel)
    {
    }

    SessionContext* session;
    ModelCache<DateModel> dateModels;
    ModelCache<NumberModel> numberModels;
    std::string buffer;
    int references = 0;
};

// A text argument: a view of SQLite's text, or the default text of a number
// (with the session's decimal character).
class TextArg
{
public:
    TextArg() = default;
    explicit TextArg(sqlite3_value* value, char decimalChar = '.');
    explicit TextArg(std::string_view fixed) : view_(fixed) {}
    TextArg(TextArg&& other) noexcept;
    TextArg(const TextArg&) = delete;
    TextArg& operator=(const TextArg&) = delete;

    std::string_view view() const { return view_; }
    bool isNull() const { return view_.data() == nullptr; }

private:
    std::string_view view_;
    std::string converted_;
    bool owned_ = false; // view_ shows converted_
};

std::string numberText(const Number& n, char decimalChar = '.');

// One call of a scalar function.
class Call
{
public:
    Call(sqlite3_context* context, int argc, sqlite3_value** argv)
        : context_(context), argc_(argc), argv_(argv)
    {
    }

    int count() const { return argc_; }
    sqlite3_value* value(int i) const { return argv_[i]; }
    // SQLITE_NULL for NULL and for empty text: the server has no empty string.
    int type(int i) const;
    bool isNull(int i) const { return type(i) == SQLITE_NULL; }
    bool anyNull() const;

    TextArg text(int i) const { return TextArg(argv_[i], decimalChar()); }
    // Argument i when given, else the fixed default.
    TextArg textOr(int i, std::string_view fallback) const
    {
        return i < argc_ ? TextArg(argv_[i], decimalChar()) : TextArg(fallback);
    }
    Number number(int i) const; // text converts by NLS_NUMERIC_CHARACTERS, ORA-01722
    double real(int i) const { return number(i).asDouble(); }
    std::int64_t integer(int i) const; // truncated toward zero
    double date(int i) const;          // text converts by NLS_DATE_FORMAT

    ConnectionState& state() const { return *static_cast<ConnectionState*>(sqlite3_user_data(context_)); }
    SessionContext& session() const { return *state().session; }
    const Nls& nls() const { return state().session->nls(); }
    char decimalChar() const { return nls().decimalChar; }
    const DateModel& dateModel(std::string_view format) const;
    const NumberModel& numberModel(std::string_view format) const;
    DateParts today() const;
    // The connection's scratch text, emptied.
    std::string& buffer() const;

    void setNull() { sqlite3_result_null(context_); }
    void setText(std::string_view text);
    void setNumber(const Number& n);
    void setNumber(double v);
    void setInteger(std::int64_t v) { sqlite3_result_int64(context_, v); }
    // The double as it is, an infinity too; a NUMBER goes through setNumber.
    void setDouble(double v) { sqlite3_result_double(context_, v); }
    void setDate(double jd) { sqlite3_result_double(context_, jd); }
    void setBlob(const void* data, std::size_t size);
    void setValue(int i) { sqlite3_result_value(context_, argv_[i]); }
    // EMPTY_CLOB() and EMPTY_BLOB(): zero-length, yet not NULL.
    void setEmptyClob() { sqlite3_result_text(context_, "", 0, SQLITE_STATIC); }
    void setEmptyBlob() { sqlite3_result_zeroblob(context_, 0); }

private:
    sqlite3_context* context_;
    int argc_;
    sqlite3_value** argv_;
};

// A Number as a result: ORA-01426 beyond the server's range.
Number checkedNumber(double v);
// The number of a value, converting text that has the decimal character; ORA-01722.
Number numberOf(sqlite3_value* value, char decimalChar = '.');

// Runs a function, turning an OraError into SQLite's error with the server's text.
template <void (*F)(Call&)> void scalar(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    try {
        Call call(context, argc, argv);
        F(call);
    } catch (const OraError& e) {
        sqlite3_result_error(context, e.text().data(), int(e.text().size()));
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

using ScalarEntry = void (*)(sqlite3_context*, int, sqlite3_value**);

struct ScalarDef
{
    const char* name;
    int minArgs;
    int maxArgs; // -1: any number
    ScalarEntry entry;
    bool deterministic = true;
};

} // namespace inst::fn
