#include "Supplied.h"

#include "ExprNodes.h"
#include "Runtime.h"
#include "packages/Packages.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

namespace inst::plsql::supplied {

namespace {

std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, std::shared_ptr<UnitInterface>>& registry()
{
    static std::map<std::string, std::shared_ptr<UnitInterface>> r;
    return r;
}

void ensureRegistered()
{
    static std::once_flag once;
    std::call_once(once, [] { packages::registerAll(); });
}

Value raiseApplicationError(Runtime&, std::vector<Value>& args, Frame&)
{
    const std::int64_t num = intArg(args[0]);
    if (num > -20000 || num < -20999) {
        const std::string n = std::to_string(num);
        throw PlException(21000, "ORA-21000: error number argument to raise_application_error of " + n +
                                     " is out of range");
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05lld: ", static_cast<long long>(-num));
    const std::string message = args[1].isNull() ? std::string() : args[1].isText() ? args[1].asText() : "";
    throw PlException(int(-num), prefix + message.substr(0, 2048));
}

} // namespace

PackageBuilder::PackageBuilder(const std::string& name) : iface_(std::make_shared<UnitInterface>())
{
    iface_->name = name;
    iface_->owner = "SYS";
    iface_->supplied = true;
    iface_->scope = std::make_unique<Scope>(nullptr, 0);
    iface_->scope->qualifier = name;
}

RoutinePtr PackageBuilder::routine(const std::string& qualified, std::vector<Param> params, TypeRef result,
                                   NativeRoutine fn)
{
    auto r = std::make_shared<Routine>();
    r->name = qualified.substr(qualified.rfind('.') + 1);
    r->qualifiedName = qualified;
    r->isFunction = result != nullptr;
    r->returnType = std::move(result);
    r->native = std::move(fn);
    for (Param& p : params) {
        ParamInfo info;
        info.name = p.name;
        info.mode = p.mode;
        info.type = p.type;
        if (p.hasDefault) {
            auto d = std::make_shared<ConstEv>(p.defaultValue);
            d->type = p.type;
            info.defaultValue = d;
        }
        r->params.push_back(std::move(info));
    }
    return r;
}

PackageBuilder& PackageBuilder::procedure(const std::string& name, std::vector<Param> params, NativeRoutine fn)
{
    return function(name, std::move(params), nullptr, std::move(fn));
}

PackageBuilder& PackageBuilder::function(const std::string& name, std::vector<Param> params, TypeRef result,
                                         NativeRoutine fn)
{
    RoutinePtr r = routine(iface_->name + "." + name, std::move(params), std::move(result), std::move(fn));
    if (Symbol* s = iface_->scope->find(name)) {
        r->overload = int(s->routines.size());
        s->routines.push_back(std::move(r));
        return *this;
    }
    Symbol s;
    s.kind = Symbol::Routines;
    s.name = name;
    s.routines.push_back(std::move(r));
    iface_->scope->declare(std::move(s));
    return *this;
}

PackageBuilder& PackageBuilder::constant(const std::string& name, Value value, TypeRef type)
{
    Symbol s;
    s.kind = Symbol::Variable;
    s.name = name;
    s.type = std::move(type);
    s.constant = true;
    s.loc.kind = VarLoc::Constant;
    s.loc.value = std::move(value);
    iface_->scope->declare(std::move(s));
    return *this;
}

PackageBuilder& PackageBuilder::type(const std::string& name, TypeRef type)
{
    Symbol s;
    s.kind = Symbol::Type;
    s.name = name;
    s.type = std::move(type);
    iface_->scope->declare(std::move(s));
    return *this;
}

PackageBuilder& PackageBuilder::exception(const std::string& name, int code)
{
    Symbol s;
    s.kind = Symbol::Exception;
    s.name = name;
    s.exception = std::make_shared<ExceptionDef>();
    s.exception->name = name;
    s.exception->code = code;
    iface_->scope->declare(std::move(s));
    return *this;
}

PackageBuilder& PackageBuilder::restricted()
{
    iface_->grantedToPublic = false;
    return *this;
}

std::shared_ptr<UnitInterface> PackageBuilder::build()
{
    return iface_;
}

void registerPackage(std::shared_ptr<UnitInterface> package)
{
    std::lock_guard lock(registryMutex());
    registry()[package->name] = std::move(package);
}

std::shared_ptr<UnitInterface> package(const std::string& name)
{
    ensureRegistered();
    std::lock_guard lock(registryMutex());
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UnitInterface>> packages()
{
    ensureRegistered();
    std::lock_guard lock(registryMutex());
    std::vector<std::shared_ptr<UnitInterface>> out;
    for (const auto& [name, p] : registry())
        out.push_back(p);
    return out;
}

RoutinePtr standardRoutine(const std::string& name)
{
    using P = PackageBuilder;
    static const RoutinePtr raise = P::routine(
        "RAISE_APPLICATION_ERROR",
        {P::in("NUM", integerType()), P::in("MSG", varcharType()), P::opt("KEEPERRORS", booleanType(), Value::boolean(false))},
        nullptr, raiseApplicationError);
    if (name == "RAISE_APPLICATION_ERROR") return raise;
    return nullptr;
}

std::string textArg(Runtime& rt, const Value& v)
{
    return v.isNull() ? std::string() : textOf(v, rt.nls());
}

std::int64_t intArg(const Value& v, std::int64_t ifNull)
{
    if (v.isNull()) return ifNull;
    return std::llround(numberOf(v).asDouble());
}

} // namespace inst::plsql::supplied
