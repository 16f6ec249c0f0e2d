#include "FixedTables.h"

#include "HeldRecords.h"
#include "SessionState.h"
#include "storage/Sqlite.h"

#include <cstring>
#include <map>
#include <sqlite3.h>

namespace inst::state {

namespace {

// A fixed table as an eponymous SQLite virtual table: xFilter builds every row
// from the live state; the query above filters and joins them.
struct FixedModule
{
    sqlite3_module module{};
    const FixedTable* table = nullptr;
    SessionState* state = nullptr;
};

struct FixedVtab
{
    sqlite3_vtab base{};
    FixedModule* owner = nullptr;
};

struct FixedCursor
{
    sqlite3_vtab_cursor base{};
    std::vector<FixedRow> rows;
    size_t at = 0;
};

std::string moduleName(const std::string& table)
{
    return "sys$" + table;
}

int connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**)
{
    auto* m = static_cast<FixedModule*>(aux);
    std::string decl = "CREATE TABLE x(\"_rid\"";
    for (const auto& [name, type] : m->table->columns)
        decl += "," + sqlIdent(name);
    decl += ")";
    const int rc = sqlite3_declare_vtab(db, decl.c_str());
    if (rc != SQLITE_OK) return rc;
    auto* v = new FixedVtab;
    v->owner = m;
    *out = &v->base;
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* v)
{
    delete reinterpret_cast<FixedVtab*>(v);
    return SQLITE_OK;
}

int bestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    info->estimatedCost = 1000;
    info->estimatedRows = 100;
    return SQLITE_OK;
}

int open(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    auto* c = new FixedCursor;
    *out = &c->base;
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* c)
{
    delete reinterpret_cast<FixedCursor*>(c);
    return SQLITE_OK;
}

int filter(sqlite3_vtab_cursor* cur, int, const char*, int, sqlite3_value**)
{
    auto* c = reinterpret_cast<FixedCursor*>(cur);
    auto* v = reinterpret_cast<FixedVtab*>(cur->pVtab);
    c->rows.clear();
    c->at = 0;
    try {
        SessionState& st = *v->owner->state;
        // The session's own transaction shows with every lock and record.
        storeHeldRecords(st);
        FixedContext ctx{st, st.session, st.sql};
        v->owner->table->rows(ctx, c->rows);
    } catch (const std::exception& e) {
        sqlite3_free(cur->pVtab->zErrMsg);
        cur->pVtab->zErrMsg = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* cur)
{
    ++reinterpret_cast<FixedCursor*>(cur)->at;
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* cur)
{
    auto* c = reinterpret_cast<FixedCursor*>(cur);
    return c->at >= c->rows.size();
}

int column(sqlite3_vtab_cursor* cur, sqlite3_context* ctx, int i)
{
    auto* c = reinterpret_cast<FixedCursor*>(cur);
    if (i == 0) {
        sqlite3_result_int64(ctx, std::int64_t(c->at) + 1);
        return SQLITE_OK;
    }
    const FixedRow& row = c->rows[c->at];
    if (size_t(i - 1) >= row.size()) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    const FixedValue& value = row[size_t(i - 1)];
    switch (value.kind) {
    case FixedValue::Null:
        sqlite3_result_null(ctx);
        break;
    case FixedValue::Int:
        sqlite3_result_int64(ctx, value.i);
        break;
    case FixedValue::Real:
        sqlite3_result_double(ctx, value.d);
        break;
    case FixedValue::Text:
        sqlite3_result_text(ctx, value.s.data(), int(value.s.size()), SQLITE_TRANSIENT);
        break;
    case FixedValue::Bytes:
        sqlite3_result_blob(ctx, value.s.data(), int(value.s.size()), SQLITE_TRANSIENT);
        break;
    }
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* cur, sqlite3_int64* out)
{
    *out = std::int64_t(reinterpret_cast<FixedCursor*>(cur)->at) + 1;
    return SQLITE_OK;
}

const std::map<std::string, const FixedTable*>& tablesByName()
{
    static const std::map<std::string, const FixedTable*> byName = [] {
        std::map<std::string, const FixedTable*> m;
        for (const FixedTable& t : fixedTables())
            m[t.name] = &t;
        return m;
    }();
    return byName;
}

std::string viewStatement(const FixedTable& t, const FixedView& v, bool global)
{
    const std::string list = v.select.empty() ? std::string("x.*") : v.select;
    const std::string name = (global ? std::string("G") : std::string()) + v.name;
    return "CREATE OR REPLACE VIEW SYS." + name + " AS SELECT " + (global ? "1 INST_ID, " : "") + list +
           " FROM SYS." + t.name + " x" + (v.where.empty() ? "" : " WHERE " + v.where);
}

} // namespace

const std::vector<FixedTable>& fixedTables()
{
    static const std::vector<FixedTable> tables = [] {
        std::vector<FixedTable> t;
        addSessionTables(t);
        addLockTables(t);
        addStatementTables(t);
        addInstanceTables(t);
        return t;
    }();
    return tables;
}

std::optional<std::string> fixedTableSource(const CatObject& table)
{
    if (!table.isFixedTable() || !tablesByName().count(table.name)) return std::nullopt;
    return sqlIdent(moduleName(table.name));
}

void registerFixedTables(sqlite3* db, SessionState* state)
{
    for (const FixedTable& t : fixedTables()) {
        auto* m = new FixedModule;
        m->table = &t;
        m->state = state;
        sqlite3_module& mod = m->module;
        mod.iVersion = 1;
        mod.xConnect = connect;
        mod.xBestIndex = bestIndex;
        mod.xDisconnect = disconnect;
        mod.xOpen = open;
        mod.xClose = close;
        mod.xFilter = filter;
        mod.xNext = next;
        mod.xEof = eof;
        mod.xColumn = column;
        mod.xRowid = rowid;
        sqlite3_create_module_v2(db, moduleName(t.name).c_str(), &mod, m,
                                 [](void* p) { delete static_cast<FixedModule*>(p); });
    }
}

std::vector<std::string> fixedViewScript()
{
    std::vector<std::string> script;
    for (const FixedTable& t : fixedTables()) {
        std::string cols;
        for (const auto& [name, type] : t.columns)
            cols += (cols.empty() ? "" : ", ") + sqlIdent(name) + " " + type;
        script.push_back("CREATE TABLE SYS." + t.name + " (" + cols + ")");
        for (const FixedView& v : t.views) {
            for (bool global : {false, true}) {
                if (global && !v.global) continue;
                const std::string name = (global ? std::string("G") : std::string()) + v.name;
                script.push_back(viewStatement(t, v, global));
                script.push_back("CREATE OR REPLACE PUBLIC SYNONYM " + name + " FOR SYS." + name);
                script.push_back("GRANT SELECT ON SYS." + name + " TO " +
                                 (v.everyone ? "PUBLIC" : "SELECT_CATALOG_ROLE"));
                script.push_back("COMMENT ON TABLE SYS." + name + " IS " + sqlText(v.comment));
            }
        }
    }
    return script;
}

std::string addressBytes(Address kind, std::uint64_t n)
{
    const std::uint64_t a = std::uint64_t(kind) + n * 0x100;
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[size_t(i)] = char((a >> (56 - 8 * i)) & 0xFF);
    return bytes;
}

std::string addressHex(Address kind, std::uint64_t n)
{
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char b : addressBytes(kind, n)) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

std::string serverProcessId(std::int64_t ospid, int sid)
{
    return std::to_string(ospid * 1000 + sid % 1000);
}

} // namespace inst::state
