#include "EngineFunctions.h"

#include "OraError.h"
#include "FunctionSupport.h"
#include "NumberStore.h"
#include "OracleFunctions.h"
#include "RowId.h"
#include "ddl/Artifacts.h"
#include "ddl/StorageDdl.h"
#include "Session.h"

#include <QString>

#include <sqlite3.h>

#include <cmath>
#include <string>

// Helpers the translator's SQL calls for Oracle semantics that plain SQLite
// operators lack: implicit conversions, division, concatenation, the checks of
// a value written into a column, ROWID, ROWNUM limits and sequences.
namespace inst {

namespace {

Session& session(sqlite3_context* ctx)
{
    return *static_cast<Session*>(sqlite3_user_data(ctx));
}

template <typename F>
void guarded(sqlite3_context* ctx, F&& f)
{
    try {
        f();
    } catch (const OraError& e) {
        sqlite3_result_error(ctx, e.text().c_str(), int(e.text().size()));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

std::string_view textView(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

void resultText(sqlite3_context* ctx, const std::string& s)
{
    if (s.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

char decimalChar(sqlite3_context* ctx)
{
    return session(ctx).nls().decimalChar;
}

// The text of a value where text is wanted: numbers in the server's form, with
// the session's decimal character.
std::string textOf(sqlite3_context* ctx, sqlite3_value* v)
{
    return std::string(fn::TextArg(v, decimalChar(ctx)).view());
}

double dateOf(Session& s, sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_TEXT:
        return fn::parseDate(textView(v), "", s.nls());
    default:
        throw oraError(932, {"DATE", "BINARY"});
    }
}

long long charLength(std::string_view s)
{
    long long n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// NULL into a NOT NULL column: ORA-01400 on insert, ORA-01407 on update.
bool refuseNull(sqlite3_context* ctx, sqlite3_value** argv, int nnArg, int nameArg)
{
    const int mode = sqlite3_value_int(argv[nnArg]);
    if (mode == 0) {
        sqlite3_result_null(ctx);
        return true;
    }
    throw oraError(mode == 1 ? 1400 : 1407, {std::string(textView(argv[nameArg]))});
}

void engNum(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const int t = sqlite3_value_type(argv[0]);
        if (t == SQLITE_NULL || t == SQLITE_INTEGER || t == SQLITE_FLOAT || fn::isWideValue(argv[0]))
            sqlite3_result_value(ctx, argv[0]);
        else
            fn::resultNumber(ctx, fn::numberOf(argv[0], decimalChar(ctx)));
    });
}

void engDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
            sqlite3_result_null(ctx);
        else
            sqlite3_result_double(ctx, dateOf(session(ctx), argv[0]));
    });
}

void engText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && !fn::isWideValue(argv[0]))
            sqlite3_result_value(ctx, argv[0]);
        else if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
            sqlite3_result_null(ctx);
        else
            resultText(ctx, textOf(ctx, argv[0]));
    });
}

void engDateText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const int t = sqlite3_value_type(argv[0]);
        if (t == SQLITE_NULL)
            sqlite3_result_null(ctx);
        else if (t == SQLITE_TEXT)
            sqlite3_result_value(ctx, argv[0]);
        else
            resultText(ctx, fn::formatDate(sqlite3_value_double(argv[0]), "", session(ctx).nls()));
    });
}

// a || b || ...: NULL counts as empty; an empty result is NULL.
void engConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        std::string out;
        for (int i = 0; i < argc; ++i) {
            const int t = sqlite3_value_type(argv[i]);
            if (t == SQLITE_NULL) continue;
            out += fn::TextArg(argv[i], decimalChar(ctx)).view();
        }
        resultText(ctx, out);
    });
}

void engDateRound(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, std::round(sqlite3_value_double(argv[0]) * 86400.0) / 86400.0);
}

void engRowid(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, encodeRowId(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1])));
}

// The row key a ROWID text names in the given object; NULL for another object.
void engRowidKey(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        const auto r = decodeRowId(textView(argv[0]));
        if (!r) throw oraError(1410);
        if (r->objectId != sqlite3_value_int64(argv[1]))
            sqlite3_result_null(ctx);
        else
            sqlite3_result_int64(ctx, r->rowKey);
    });
}

// The LIMIT of "ROWNUM op value": rows are numbered only as they pass, so
// "ROWNUM > 1" and "ROWNUM = 2" keep no row. -1 is no limit.
void engRownumLimit(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
            sqlite3_result_int64(ctx, 0);
            return;
        }
        const std::string_view op = textView(argv[0]);
        const double v = fn::numberOf(argv[1], decimalChar(ctx)).asDouble();
        double limit = 0;
        if (op == "<")
            limit = std::ceil(v) - 1;
        else if (op == "<=")
            limit = std::floor(v);
        else if (op == "=")
            limit = v == 1 ? 1 : 0;
        else if (op == ">")
            limit = v < 1 ? -1 : 0;
        else if (op == ">=")
            limit = v <= 1 ? -1 : 0;
        if (limit < 0 && limit != -1) limit = 0;
        sqlite3_result_int64(ctx, std::int64_t(limit));
    });
}

// A scalar subquery: more than one row is ORA-01427.
void engSingle(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_int64(argv[0]) > 1) {
        const OraError e = oraError(1427);
        sqlite3_result_error(ctx, e.text().c_str(), -1);
        return;
    }
    sqlite3_result_value(ctx, argv[1]);
}

void engRaise(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(textOf(ctx, argv[i]));
    const OraError e = oraError(sqlite3_value_int(argv[0]), args);
    sqlite3_result_error(ctx, e.text().c_str(), int(e.text().size()));
}

// Called by the triggers of a self-referencing foreign key that noted a key.
void engDefer(sqlite3_context* ctx, int, sqlite3_value**)
{
    noteDeferredChecks(sqlite3_context_db_handle(ctx));
    sqlite3_result_null(ctx);
}

void engNextval(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const double value = session(ctx).nextvalOfRow(sqlite3_value_int64(argv[0]), std::uint64_t(sqlite3_value_int64(argv[1])),
                                                        sqlite3_value_int(argv[2]));
        fn::resultNumber(ctx, fn::checkedNumber(value));
    });
}

void engCurrval(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] { fn::resultNumber(ctx, fn::checkedNumber(session(ctx).currval(sqlite3_value_int64(argv[0])))); });
}

void engFilePath(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        resultText(ctx, session(ctx).instance().filePath(std::string(textView(argv[0]))));
    });
}

void engCanSee(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const bool ok = session(ctx).canSee(sqlite3_value_int(argv[0]), sqlite3_value_int64(argv[1]),
                                            sqlite3_value_int64(argv[2]), sqlite3_value_int64(argv[3]),
                                            sqlite3_value_int(argv[4]));
        sqlite3_result_int(ctx, ok ? 1 : 0);
    });
}

void engHasRole(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        const bool ok = session(ctx).hasRole(sqlite3_value_int(argv[0]), sqlite3_value_int64(argv[1]),
                                             sqlite3_value_int64(argv[2]));
        sqlite3_result_int(ctx, ok ? 1 : 0);
    });
}

// eng_put_num(value, precision, scale, notnull, column): NUMBER(p,s) rounds the
// decimal value to s digits (half away from zero) and refuses values with more
// than p - s integer digits (ORA-01438); every value is stored in its one form.
void engPutNum(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            refuseNull(ctx, argv, 3, 4);
            return;
        }
        const int precision = sqlite3_value_int(argv[1]);
        const int given = sqlite3_value_int(argv[2]);
        const int scale = given == kNoScale ? 0 : given;
        const bool constrained = given != kNoScale || precision > 0;
        // An integer needs no rounding unless the scale is negative.
        if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && scale >= 0) {
            const std::int64_t v = sqlite3_value_int64(argv[0]);
            if (precision > 0 && precision - scale < 19) {
                const double limit = std::pow(10.0, precision - scale);
                if (std::fabs(double(v)) >= limit) throw oraError(1438);
            }
            sqlite3_result_int64(ctx, v);
            return;
        }
        fn::Decimal d = fn::numberOf(argv[0], decimalChar(ctx)).decimal();
        if (constrained) {
            fn::roundDecimal(d, scale);
            if (precision > 0 && !d.isZero() && d.exponent > precision - scale) throw oraError(1438);
        }
        fn::resultNumber(ctx, fn::numberFromDecimal(d));
    });
}

// eng_put_bin(value, notnull, column): FLOAT and BINARY_DOUBLE keep a double,
// to the 15 digits it holds.
void engPutBinary(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            refuseNull(ctx, argv, 1, 2);
            return;
        }
        const fn::Number n = fn::numberOf(argv[0], decimalChar(ctx));
        fn::resultNumber(ctx, n.isWide ? fn::checkedNumber(n.asDouble()) : n);
    });
}

// eng_put_vc(value, length, notnull, column): VARCHAR2(n), counted in characters.
void engPutVarchar(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            refuseNull(ctx, argv, 2, 3);
            return;
        }
        const std::string s = textOf(ctx, argv[0]);
        const int max = sqlite3_value_int(argv[1]);
        if (max >= 0) {
            const long long n = charLength(s);
            if (n > max)
                throw oraError(12899, {std::string(textView(argv[3])), std::to_string(n), std::to_string(max)});
        }
        resultText(ctx, s);
    });
}

// eng_put_char(value, length, notnull, column): CHAR(n) pads with blanks.
void engPutChar(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            refuseNull(ctx, argv, 2, 3);
            return;
        }
        std::string s = textOf(ctx, argv[0]);
        const int max = sqlite3_value_int(argv[1]);
        const long long n = charLength(s);
        if (n > max) throw oraError(12899, {std::string(textView(argv[3])), std::to_string(n), std::to_string(max)});
        s.append(size_t(max - n), ' ');
        resultText(ctx, s);
    });
}

// eng_put_date(value, isTimestamp, notnull, column): a DATE keeps whole seconds.
void engPutDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            refuseNull(ctx, argv, 2, 3);
            return;
        }
        double jd = dateOf(session(ctx), argv[0]);
        if (sqlite3_value_int(argv[1]) == 0) jd = std::round(jd * 86400.0) / 86400.0;
        sqlite3_result_double(ctx, jd);
    });
}

// eng_put_raw(value, length, notnull, column): RAW from bytes or hex text.
void engPutRaw(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            refuseNull(ctx, argv, 2, 3);
            return;
        }
        QByteArray bytes;
        if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
            bytes = QByteArray(static_cast<const char*>(sqlite3_value_blob(argv[0])), sqlite3_value_bytes(argv[0]));
        } else {
            const std::string hex = textOf(ctx, argv[0]);
            for (char c : hex)
                if (!std::isxdigit(static_cast<unsigned char>(c))) throw oraError(1465);
            bytes = QByteArray::fromHex(QByteArray::fromStdString(hex.size() % 2 ? "0" + hex : hex));
        }
        const int max = sqlite3_value_int(argv[1]);
        if (max >= 0 && bytes.size() > max)
            throw oraError(12899, {std::string(textView(argv[3])), std::to_string(bytes.size()), std::to_string(max)});
        sqlite3_result_blob(ctx, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    });
}

// CAST(x AS VARCHAR2(n)) of a longer value.
void engCastText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        const std::string s = textOf(ctx, argv[0]);
        if (charLength(s) > sqlite3_value_int(argv[1])) throw OraError(25137, "ORA-25137: Data value out of range");
        resultText(ctx, s);
    });
}

// Each row a damaged table's read reaches: kept, skipped or ORA-01578.
void engDamagedRow(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guarded(ctx, [&] {
        sqlite3_result_int(
            ctx,
            readDamagedRow(session(ctx), sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1])) ? 1 : 0);
    });
}

void add(sqlite3* db, Session* s, const char* name, int argc, void (*fn)(sqlite3_context*, int, sqlite3_value**),
         bool deterministic = true)
{
    sqlite3_create_function_v2(db, name, argc, SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0), s, fn,
                               nullptr, nullptr, nullptr);
}

} // namespace

void registerEngineFunctions(sqlite3* db, Session* s)
{
    add(db, s, "eng_num", 1, engNum);
    add(db, s, "eng_date", 1, engDate);
    add(db, s, "eng_text", 1, engText);
    add(db, s, "eng_dtext", 1, engDateText);
    add(db, s, "eng_concat", -1, engConcat);
    add(db, s, "eng_dround", 1, engDateRound);
    add(db, s, "eng_rowid", 2, engRowid);
    add(db, s, "eng_rowid_rid", 2, engRowidKey);
    add(db, s, "eng_rn_limit", 2, engRownumLimit);
    add(db, s, "eng_single", 2, engSingle);
    add(db, s, "eng_raise", -1, engRaise, false);
    add(db, s, "eng_defer", 0, engDefer, false);
    add(db, s, "eng_nextval", 3, engNextval, false);
    add(db, s, "eng_currval", 1, engCurrval, false);
    add(db, s, "eng_can_see", 5, engCanSee);
    add(db, s, "eng_file_path", 1, engFilePath);
    add(db, s, "eng_has_role", 3, engHasRole);
    add(db, s, "eng_put_num", 5, engPutNum);
    add(db, s, "eng_put_bin", 3, engPutBinary);
    add(db, s, "eng_put_vc", 4, engPutVarchar);
    add(db, s, "eng_put_char", 4, engPutChar);
    add(db, s, "eng_put_date", 4, engPutDate);
    add(db, s, "eng_put_raw", 4, engPutRaw);
    add(db, s, "eng_cast_text", 2, engCastText);
    add(db, s, "eng_damaged_row", 2, engDamagedRow, false);
}

} // namespace inst
