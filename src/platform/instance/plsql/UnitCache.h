#pragma once

#include "Compiler.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace inst::plsql {

class Runtime;
class PackageState;

// The compile environment of a session for one unit owner.
class SessionCompileEnv : public CompileEnv
{
public:
    SessionCompileEnv(Runtime& rt, std::int64_t ownerId) : rt_(rt), ownerId_(ownerId) {}
    sql::TranslateEnv& translateEnv() override;
    sql::DbContext& db() override;
    std::shared_ptr<UnitInterface> storedInterface(const CatObject& unit) override;
    std::shared_ptr<UnitInterface> suppliedPackage(const std::string& name) override;
    RoutinePtr standardRoutine(const std::string& name) override;

private:
    Runtime& rt_;
    std::int64_t ownerId_;
};

// The units a session has compiled: anonymous blocks by their text, stored
// units by object while their catalog entry stays the same.
class UnitCache
{
public:
    explicit UnitCache(Runtime& rt) : rt_(rt) {}

    // An anonymous block, parsed and compiled as the session's user.
    std::shared_ptr<CompiledUnit> block(const std::string& text);
    // A stored package specification, procedure or function: its public interface,
    // or nullptr when it does not compile.
    std::shared_ptr<UnitInterface> interfaceOf(const CatObject& unit);
    // The routine to run for a call compiled against `r`: the same routine of the
    // unit as it is now (compiled again after a change, its package body loaded);
    // ORA-04063 when the unit has errors, ORA-06508 when it is gone.
    const Routine& current(const Routine& r);
    // The compiled specification and body of a package (body may be null).
    std::shared_ptr<CompiledUnit> compiledSpec(ObjId package);
    std::shared_ptr<CompiledUnit> compiledBody(ObjId package);
    // Compiles a unit's text as its owner would (CREATE and ALTER ... COMPILE).
    std::shared_ptr<CompiledUnit> compileStored(const CatObject& obj, const std::string& text,
                                                std::shared_ptr<UnitInterface> spec);
    // Makes a package's session state: its variables, then its initialisation.
    void instantiate(PackageState& state);
    // A trigger, compiled again when it changed or became INVALID.
    std::shared_ptr<CompiledUnit> trigger(ObjId id) { return storedById(id); }
    void forget(ObjId id);
    void clear();

private:
    struct Entry
    {
        std::int64_t stamp = 0;
        std::shared_ptr<CompiledUnit> unit;
    };
    std::shared_ptr<CompiledUnit> stored(const CatObject& obj);
    std::shared_ptr<CompiledUnit> storedById(ObjId id);

    Runtime& rt_;
    std::unordered_map<std::string, std::shared_ptr<CompiledUnit>> blocks_;
    std::list<std::string> blockOrder_;
    std::int64_t blocksVersion_ = -1;
    std::map<ObjId, Entry> stored_;
    std::map<ObjId, bool> compiling_;
};

// The source text of a stored unit as SOURCE$ keeps it (from the unit keyword on).
std::string storedSource(Runtime& rt, ObjId obj);

} // namespace inst::plsql
