#pragma once

#include "catalog/Catalog.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace inst {
class Session;
}

namespace inst::state {

class SessionState;
class StmtCache;

// One value of a fixed table's row, as SQL stores it (DATE as a Julian day,
// RAW as bytes; an empty text is NULL).
struct FixedValue
{
    enum Kind
    {
        Null,
        Int,
        Real,
        Text,
        Bytes
    } kind = Null;
    std::int64_t i = 0;
    double d = 0;
    std::string s;

    static FixedValue null() { return {}; }
    static FixedValue num(std::int64_t v) { return {Int, v, 0, {}}; }
    static FixedValue real(double v) { return {Real, 0, v, {}}; }
    static FixedValue date(double julian) { return real(julian); }
    static FixedValue text(std::string v)
    {
        return v.empty() ? null() : FixedValue{Text, 0, 0, std::move(v)};
    }
    static FixedValue bytes(std::string v) { return FixedValue{Bytes, 0, 0, std::move(v)}; }
};
using FixedRow = std::vector<FixedValue>;

// What a fixed table's rows are read with: the reading session (its own
// connection reads data.db in the query's snapshot) and this process's
// sessions, whose live state is fresher than the registry's copy.
struct FixedContext
{
    SessionState& state;
    Session& session;
    StmtCache& sql;
};

// A V$ (and GV$) view over a fixed table (named x in the view): the select
// list (every column when empty) and a condition.
struct FixedView
{
    FixedView(std::string name, std::string comment, std::string select = {}, std::string where = {},
              bool global = true, bool everyone = false)
        : name(std::move(name)), comment(std::move(comment)), select(std::move(select)),
          where(std::move(where)), global(global), everyone(everyone)
    {
    }
    std::string name; // V$SESSION
    std::string comment;
    std::string select;
    std::string where;
    bool global;   // also a GV$ view with INST_ID
    bool everyone; // readable by PUBLIC, not only SELECT_CATALOG_ROLE
};

struct FixedTable
{
    std::string name;                                         // X$SESSION
    std::vector<std::pair<std::string, std::string>> columns; // name, Oracle type
    std::function<void(FixedContext&, std::vector<FixedRow>&)> rows;
    std::vector<FixedView> views;
};

// Every fixed table; the families add theirs.
const std::vector<FixedTable>& fixedTables();
void addSessionTables(std::vector<FixedTable>& tables);
void addLockTables(std::vector<FixedTable>& tables);
void addStatementTables(std::vector<FixedTable>& tables);
void addInstanceTables(std::vector<FixedTable>& tables);

// The SQLite source that reads a fixed table's live rows (nullopt for other tables).
std::optional<std::string> fixedTableSource(const CatObject& table);
// Makes the live sources readable on a session's connection.
void registerFixedTables(sqlite3* db, SessionState* state);

// The statements, run as SYS when an instance is created, that enter the
// fixed tables in the catalog and create the V$ and GV$ views over them with
// their public synonyms, grants and comments (DICT lists them).
std::vector<std::string> fixedViewScript();

// Fake but stable addresses of the instance's structures, as RAW(8) bytes.
enum class Address : std::uint64_t
{
    Session = 0x7F0010000000ull,
    Process = 0x7F0020000000ull,
    Transaction = 0x7F0030000000ull,
    Statement = 0x7F0040000000ull,
    Lock = 0x7F0050000000ull,
};
std::string addressBytes(Address kind, std::uint64_t n);
std::string addressHex(Address kind, std::uint64_t n);

// V$PROCESS.SPID of a session: unique per session, built from the OS process id.
std::string serverProcessId(std::int64_t ospid, int sid);

} // namespace inst::state
