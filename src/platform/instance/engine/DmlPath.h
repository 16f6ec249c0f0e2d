#pragma once

#include "Driver.h"
#include "Lob.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace inst {

class Session;
struct Compiled;

// The one path of every change to table data: DML statements, LOB writes and
// the row operations of PL/SQL. It opens the statement's SQLite transaction,
// calls the transaction model around the write, maps SQLite's constraint
// failures to the server's errors and marks the session in transaction. The
// tables it only reads are read without other transactions' uncommitted rows:
// a statement without a text is translated again for that by `retranslate`.
using DmlRetranslate = std::function<std::shared_ptr<Compiled>()>;
std::int64_t runDml(Session& session, Compiled& statement, ora::BindSet& binds,
                    const DmlRetranslate& retranslate = {});

// The PL/SQL layer runs DML on tables with triggers itself (row by row, firing
// them); it answers nullopt for a statement no trigger fires for.
using DmlTriggerHandler = std::function<std::optional<std::int64_t>(Session&, Compiled&, ora::BindSet&)>;
void setDmlTriggerHandler(DmlTriggerHandler handler);
void writeLob(Session& session, const LobTarget& target, const ora::Value& value);

// The ORA-00001 text naming the constraint behind a SQLite unique failure.
[[noreturn]] void raiseUniqueViolation(Session& session, const std::string& detail);

// A prepared statement of a compiled statement, reused when free.
class PreparedUse
{
public:
    PreparedUse(sqlite3* db, Compiled& c, size_t index, const std::string& sql);
    ~PreparedUse();
    PreparedUse(const PreparedUse&) = delete;
    PreparedUse& operator=(const PreparedUse&) = delete;
    sqlite3_stmt* get() const { return st_; }
    // Hands the statement over (a query's cursor keeps it); the use no longer resets it.
    sqlite3_stmt* release(bool& owned);

private:
    Compiled& c_;
    sqlite3_stmt* st_ = nullptr;
    size_t index_ = 0;
    bool owned_ = false;
    bool released_ = false;
};

} // namespace inst
