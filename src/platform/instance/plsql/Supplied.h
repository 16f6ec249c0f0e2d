#pragma once

#include "Symbols.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The packages the instance supplies (DBMS_OUTPUT, DBMS_PIPE, UTL_FILE, ...) and
// the routines of STANDARD: native C++ behind the interface PL/SQL sees.
namespace inst::plsql::supplied {

// A supplied package by name (upper case), or nullptr.
std::shared_ptr<UnitInterface> package(const std::string& name);
// Every supplied package, by name.
std::vector<std::shared_ptr<UnitInterface>> packages();
// The statements that give a new instance its supplied packages as SYS objects
// (their specification as source, a PUBLIC synonym, EXECUTE to PUBLIC for most).
std::vector<std::string> catalogScript();
// RAISE_APPLICATION_ERROR and the other STANDARD / DBMS_STANDARD procedures.
RoutinePtr standardRoutine(const std::string& name);

// Builds a package's interface.
class PackageBuilder
{
public:
    explicit PackageBuilder(const std::string& name);

    struct Param
    {
        std::string name;
        TypeRef type;
        ParamMode mode = ParamMode::In;
        bool hasDefault = false;
        Value defaultValue;
    };
    static Param in(const std::string& name, TypeRef type) { return {name, std::move(type), ParamMode::In, false, {}}; }
    static Param opt(const std::string& name, TypeRef type, Value v)
    {
        return {name, std::move(type), ParamMode::In, true, std::move(v)};
    }
    static Param out(const std::string& name, TypeRef type) { return {name, std::move(type), ParamMode::Out, false, {}}; }
    static Param inOut(const std::string& name, TypeRef type)
    {
        return {name, std::move(type), ParamMode::InOut, false, {}};
    }

    PackageBuilder& procedure(const std::string& name, std::vector<Param> params, NativeRoutine fn);
    PackageBuilder& function(const std::string& name, std::vector<Param> params, TypeRef result, NativeRoutine fn);
    PackageBuilder& constant(const std::string& name, Value value, TypeRef type);
    PackageBuilder& type(const std::string& name, TypeRef type);
    // A named exception of the package for the ORA code (UTL_FILE.INVALID_PATH).
    PackageBuilder& exception(const std::string& name, int code);
    // EXECUTE needs a grant of its own (DBMS_PIPE, UTL_FILE, DBMS_LOCK).
    PackageBuilder& restricted();
    std::shared_ptr<UnitInterface> build();

    static RoutinePtr routine(const std::string& qualified, std::vector<Param> params, TypeRef result, NativeRoutine fn);

private:
    std::shared_ptr<UnitInterface> iface_;
};

// Registers a package's interface under its name (once, at start-up).
void registerPackage(std::shared_ptr<UnitInterface> package);

// An argument as text or number, NULL-safe, for the native routines.
std::string textArg(Runtime& rt, const Value& v);
std::int64_t intArg(const Value& v, std::int64_t ifNull = 0);

} // namespace inst::plsql::supplied
