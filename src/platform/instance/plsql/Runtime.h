#pragma once

#include "Code.h"
#include "catalog/Catalog.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace inst {
class Session;
namespace sql {
struct DbContext;
class TranslateEnv;
}
}

namespace inst::plsql {

class UnitCache;
class SessionPackages;
class TriggerSet;

// A package's variables in one session, and the compiled code they belong to.
class PackageState
{
public:
    std::int64_t id = 0;
    std::vector<Value> vars;
    std::int64_t specStamp = 0, bodyStamp = 0; // the compiles the state was made from
    bool hasState = false;                // variables or cursors: replacing the package discards them
};

// :NEW and :OLD of the row a row trigger fires for.
struct TriggerRow
{
    char event = 'I'; // I, U, D
    std::vector<Value> newValues, oldValues;
    std::set<std::string> updatedColumns;
    const std::vector<std::string>* columnNames = nullptr;
};

// SQL%FOUND, SQL%NOTFOUND, SQL%ROWCOUNT, SQL%ISOPEN after the last SQL statement.
struct ImplicitCursor
{
    bool executed = false;
    std::int64_t rowCount = 0;
};

// The PL/SQL side of one session: compiled units, package states, the client
// binds of the running block, the supplied packages' per-session state.
class Runtime
{
public:
    explicit Runtime(Session& session);
    ~Runtime();

    Session& session() { return session_; }
    const fn::Nls& nls() const;
    sqlite3* db() const;
    // The catalog version the session works with: translations older than it are redone.
    std::int64_t catalogVersion() const;
    sql::TranslateEnv& translateEnv();
    // The database context with a unit owner's schema and rights (-1: the session's own).
    sql::DbContext& dbContext(std::int64_t ownerId);

    std::vector<Value>& binds() { return binds_; }
    // What the session's collections hold, against its memory limit.
    const std::shared_ptr<SessionMemory>& memory() const { return memory_; }
    ImplicitCursor& sqlCursor() { return sqlCursor_; }
    // A package's state in this session, made (and its initialisation run) on first use.
    PackageState& package(std::int64_t id);
    UnitCache& units() { return *units_; }
    TriggerSet& triggers() { return *triggers_; }
    // Tables whose row triggers run now (ORA-04091 for SQL that reads them).
    std::multiset<ObjId>& mutating() { return mutating_; }

    // The stamp of a stored unit's latest compile (0: none recorded).
    std::int64_t unitStamp(ObjId unit);

    // Keeps a catalog snapshot alive while code translated with it may still run.
    void retainCatalog(std::shared_ptr<const Catalog> catalog);

    // Routines that SQL of this session calls (plsql_fn's first argument).
    int sqlRoutineIndex(const RoutinePtr& r);
    const RoutinePtr& sqlRoutine(int index) const { return sqlRoutines_.at(size_t(index)); }

    // Per-session state of supplied packages, by package name.
    template <typename T> T& state(const char* key)
    {
        auto& slot = extensions_[key];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

private:
    friend class SessionPackages;
    Session& session_;
    std::shared_ptr<SessionMemory> memory_;
    std::vector<Value> binds_;
    ImplicitCursor sqlCursor_;
    std::unique_ptr<UnitCache> units_;
    std::unique_ptr<TriggerSet> triggers_;
    std::multiset<ObjId> mutating_;
    std::map<std::int64_t, std::unique_ptr<PackageState>> packages_;
    std::map<std::string, std::shared_ptr<void>> extensions_;
    std::vector<RoutinePtr> sqlRoutines_;
    std::vector<std::shared_ptr<const Catalog>> retained_;
    std::map<ObjId, std::int64_t> stamps_;
    std::int64_t stampsVersion_ = -1;
    // The contexts of unit owners: rights of their own, kept while code may use them.
    struct OwnerContext;
    std::map<std::int64_t, std::unique_ptr<OwnerContext>> owners_;
    std::vector<std::unique_ptr<OwnerContext>> retiredOwners_;
    std::int64_t ownersVersion_ = -1;
};

// Runs code with the rights and current schema of a unit's owner (definer's
// rights) and puts the caller's back afterwards; nothing for -1 or the session's own.
class RightsScope
{
public:
    RightsScope(Runtime& rt, std::int64_t ownerId);
    ~RightsScope();
    RightsScope(const RightsScope&) = delete;
    RightsScope& operator=(const RightsScope&) = delete;

private:
    Runtime& rt_;
    bool switched_ = false;
    std::string schema_;
    std::int64_t user_ = 0;
};

} // namespace inst::plsql
