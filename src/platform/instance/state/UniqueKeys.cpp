/*
 * Lists the unique keys of a table and the parent keys its rows refer to, and turns a key value
 * into a 64-bit hash. keyHashOf does this from C++ and eng_keyhash from SQL; both feed KeyHash the
 * key's id and then the values in order, so they agree on the same key value. The id goes in first
 * so that equal values of two different keys start from different input.
 */
#include "UniqueKeys.h"

#include <sqlite3.h>

#include <cmath>

namespace inst::state {

// The rows looked at are those of the key's own table, so columns and keyColumns are the same list
// here.
std::vector<KeyDef> uniqueKeys(const Catalog& cat, const CatObject& table)
{
    std::vector<KeyDef> keys;
    for (const CatConstraint* k : cat.constraintsOf(table))
        if ((k->type == 'P' || k->type == 'U') && k->enabled)
            keys.push_back({"C" + std::to_string(k->id), table.id, k->columns, table.storageName(), k->columns});
    for (ObjId id : table.table.indexIds) {
        const CatObject* ix = cat.object(id);
        if (!ix || !ix->index.unique) continue;
        KeyDef key{"I" + std::to_string(id), table.id, {}, table.storageName(), {}};
        bool plain = true;
        for (const CatIndexColumn& c : ix->index.columns) {
            // A single expression column leaves out the whole index, because a KeyDef can only
            // name columns.
            plain = plain && !c.expression;
            key.columns.push_back(c.name);
        }
        key.keyColumns = key.columns;
        if (plain) keys.push_back(std::move(key));
    }
    return keys;
}

// Here columns are the child's and keyColumns the parent's, paired by position. The id comes from
// the referenced constraint: a foreign key to constraint 12 gives "C12", the id uniqueKeys gives
// that key on the parent, so child and parent hashes match.
std::vector<KeyDef> parentKeys(const Catalog& cat, const CatObject& table)
{
    std::vector<KeyDef> keys;
    for (const CatConstraint* k : cat.constraintsOf(table)) {
        if (k->type != 'R' || !k->enabled) continue;
        const CatConstraint* ref = cat.constraint(k->refConstraintId);
        const CatObject* parent = ref ? cat.object(ref->tableId) : nullptr;
        if (parent && ref->columns.size() == k->columns.size())
            keys.push_back({"C" + std::to_string(ref->id), ref->tableId, k->columns, parent->storageName(),
                            ref->columns});
    }
    return keys;
}

namespace {

// FNV-1a over the bytes of each value, with its kind in front.
class KeyHash
{
public:
    void mix(const void* data, size_t n)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    // The length in front keeps neighbouring values apart: without it "ab","c" and "a","bc" would
    // feed the same letters in the same order.
    void text(const void* data, int n)
    {
        mix("t", 1);
        mix(&n, sizeof n);
        mix(data, size_t(n));
    }
    void value(sqlite3_value* v)
    {
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            integer(sqlite3_value_int64(v));
            return;
        case SQLITE_FLOAT: {
            // 5 and 5.0 are one key value, as the unique index sees them.
            const double d = sqlite3_value_double(v);
            // The bound keeps the cast within a 64-bit integer, whose limit is about 9.22e18.
            // Fractions and larger numbers are hashed by their own bytes under another kind.
            if (std::floor(d) == d && std::fabs(d) < 9.2e18) {
                integer(std::int64_t(d));
            } else {
                mix("r", 1);
                mix(&d, sizeof d);
            }
            return;
        }
        default: {
            const void* bytes = sqlite3_value_blob(v);
            text(bytes, sqlite3_value_bytes(v));
        }
        }
    }
    std::int64_t result() const { return std::int64_t(h_); }

private:
    void integer(std::int64_t i)
    {
        mix("n", 1);
        mix(&i, sizeof i);
    }

    std::uint64_t h_ = 1469598103934665603ull;
};

void keyHashFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    KeyHash h;
    for (int i = 0; i < argc; ++i) {
        // Argument 0 is the key's id, so the NULL test starts at the first key value. One NULL is
        // enough to give no hash, as SQLite's unique indexes do not treat NULLs as equal.
        if (i > 0 && sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        h.value(argv[i]);
    }
    sqlite3_result_int64(ctx, h.result());
}

} // namespace

// The positions must follow the key's column order, and SQL callers must pass their values in that
// same order, since the hash depends on it.
std::optional<std::int64_t> keyHashOf(const std::string& keyId, sqlite3_value* const* values,
                                      const std::vector<int>& positions)
{
    KeyHash h;
    h.text(keyId.data(), int(keyId.size()));
    for (int p : positions) {
        if (sqlite3_value_type(values[p]) == SQLITE_NULL) return std::nullopt;
        h.value(values[p]);
    }
    return h.result();
}

void registerKeyHash(sqlite3* db)
{
    // The -1 accepts any number of arguments, as keys differ in their number of columns.
    sqlite3_create_function(db, "eng_keyhash", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, keyHashFunction,
                            nullptr, nullptr);
}

} // namespace inst::state
