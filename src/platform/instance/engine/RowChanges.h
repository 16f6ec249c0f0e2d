#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace inst {

// The rows a session's writes changed and whose undo is not written yet, seen
// by SQLite's pre-update hook: table and row key only, in runs of row keys one
// after another (a statement that changes a whole table leaves one run). The
// transaction layer writes their undo records from the database as it stood
// before the write transaction (which another connection still reads), when
// the transaction outlives that write transaction; a commit inside it needs
// none. A statement that is rolled back takes its rows back out.
class RowChanges
{
public:
    explicit RowChanges(sqlite3* db); // watches the connection
    ~RowChanges();
    RowChanges(const RowChanges&) = delete;
    RowChanges& operator=(const RowChanges&) = delete;

    // The tables whose rows are noted, by their SQLite name in main; until
    // forgetTables (their names may change with a DDL).
    void watch(const std::string& storageName, std::int64_t obj);
    void forgetTables();
    // Changes are noted only between arm and disarm (a DML statement's write;
    // they nest).
    void arm() { ++armed_; }
    void disarm() { armed_ = armed_ > 0 ? armed_ - 1 : 0; }
    void disarmAll() { armed_ = 0; }

    struct Run
    {
        std::int64_t obj = 0;
        std::int64_t from = 0;
        std::int64_t to = 0;
    };
    // What a rollback to this point takes back out.
    struct Mark
    {
        std::size_t runs = 0;
        std::int64_t lastTo = 0;
        std::uint64_t rows = 0;
    };
    Mark mark() const;
    void rollBackTo(const Mark& mark);
    bool empty() const { return runs_.empty(); }
    // How many rows the runs cover (a row changed twice counts twice).
    std::uint64_t rows() const { return rows_; }
    // The runs by table and row key, overlaps merged; the noted rows are gone.
    std::vector<Run> take();
    void clear();
    // The SQLite name of a watched table.
    const std::string* storageOf(std::int64_t obj) const;

private:
    static void noted(void* self, sqlite3* db, int op, const char* schema, const char* table, long long oldKey,
                      long long newKey);
    void note(const char* table, std::int64_t key);

    sqlite3* db_;
    int armed_ = 0;
    std::unordered_map<std::string, std::int64_t> tables_;
    std::unordered_map<std::int64_t, std::string> names_;
    // The table of the last change: most changes come in runs of one table.
    std::string lastName_;
    std::int64_t lastObj_ = 0;
    std::vector<Run> runs_;
    std::uint64_t rows_ = 0;
};

} // namespace inst
