#include "UnitCache.h"

#include "Parser.h"
#include "Calls.h"
#include "Runtime.h"
#include "StmtNodes.h"
#include "Supplied.h"
#include "UnitDdl.h"
#include "engine/Session.h"
#include "storage/Sqlite.h"

namespace inst::plsql {

namespace {

constexpr size_t kBlockCacheSize = 128;

// Line 1 of a unit's errors: the unit keyword, or a trigger's PL/SQL block.
int numberingBase(const Unit& u)
{
    if (u.kind == Unit::Trigger && u.bodyPos >= 0) return u.bodyPos;
    return u.sourcePos;
}

} // namespace

sql::TranslateEnv& SessionCompileEnv::translateEnv()
{
    return rt_.translateEnv();
}

sql::DbContext& SessionCompileEnv::db()
{
    return rt_.dbContext(ownerId_);
}

std::shared_ptr<UnitInterface> SessionCompileEnv::storedInterface(const CatObject& unit)
{
    return rt_.units().interfaceOf(unit);
}

std::shared_ptr<UnitInterface> SessionCompileEnv::suppliedPackage(const std::string& name)
{
    return supplied::package(name);
}

RoutinePtr SessionCompileEnv::standardRoutine(const std::string& name)
{
    return supplied::standardRoutine(name);
}

std::string storedSource(Runtime& rt, ObjId obj)
{
    SqliteStmt st(rt.db(), "SELECT \"SOURCE\" FROM \"SYS.SOURCE$\" WHERE \"OBJ#\"=?1 ORDER BY \"LINE\"");
    st.bind(1, obj);
    std::string text;
    while (st.step())
        text += st.text(0);
    return text;
}

std::shared_ptr<CompiledUnit> UnitCache::block(const std::string& text)
{
    const std::int64_t version = rt_.catalogVersion();
    if (version != blocksVersion_) {
        blocks_.clear();
        blockOrder_.clear();
        blocksVersion_ = version;
    }
    if (auto it = blocks_.find(text); it != blocks_.end()) return it->second;
    ParseResult parsed = parseBlockText(text);
    std::shared_ptr<CompiledUnit> unit;
    if (parsed.error) {
        unit = std::make_shared<CompiledUnit>();
        Diagnostics d;
        d.add(parsed.error->offset, parsed.error->message);
        unit->errors = d.numbered(SourceNumbering(text, 0));
    } else {
        SessionCompileEnv env(rt_, -1);
        Compiler c(env, std::shared_ptr<Unit>(std::move(parsed.unit)), text);
        unit = std::make_shared<CompiledUnit>(c.compile());
    }
    if (blocks_.size() >= kBlockCacheSize) {
        blocks_.erase(blockOrder_.front());
        blockOrder_.pop_front();
    }
    blocks_[text] = unit;
    blockOrder_.push_back(text);
    return unit;
}

std::shared_ptr<CompiledUnit> UnitCache::compileStored(const CatObject& obj, const std::string& text,
                                                       std::shared_ptr<UnitInterface> spec)
{
    ParseResult parsed = parseCreateText(text);
    std::shared_ptr<Unit> unit(std::move(parsed.unit));
    if (parsed.error) {
        auto out = std::make_shared<CompiledUnit>();
        out->ast = unit;
        out->text = text;
        Diagnostics d;
        d.add(parsed.error->offset, parsed.error->message);
        out->errors = d.numbered(SourceNumbering(text, std::min(numberingBase(*unit), parsed.error->offset)));
        return out;
    }
    SessionCompileEnv env(rt_, obj.ownerId);
    Compiler c(env, unit, text);
    c.setUnitId(obj.id, obj.owner, obj.ownerId);
    c.setSpecification(std::move(spec));
    c.setNumberingBase(numberingBase(*unit));
    if (unit->kind == Unit::Trigger) {
        const Catalog& cat = rt_.session().catalog();
        const std::string owner = unit->trigger.table.schema.empty() ? obj.owner : unit->trigger.table.schema;
        c.setTriggerTable(cat.find(owner, unit->trigger.table.name));
    }
    return std::make_shared<CompiledUnit>(c.compile());
}

std::shared_ptr<CompiledUnit> UnitCache::stored(const CatObject& obj)
{
    return storedById(obj.id);
}

std::shared_ptr<CompiledUnit> UnitCache::storedById(ObjId id)
{
    const CatObject* obj = rt_.session().catalog().object(id);
    if (!obj) return nullptr;
    auto it = stored_.find(id);
    if (it != stored_.end() && it->second.stamp == rt_.unitStamp(id) && obj->valid()) return it->second.unit;
    if (compiling_[id]) return nullptr; // a specification that needs itself
    compiling_[id] = true;
    struct Done
    {
        std::map<ObjId, bool>& m;
        ObjId id;
        ~Done() { m.erase(id); }
    } done{compiling_, id};
    std::shared_ptr<CompiledUnit> unit;
    if (!obj->valid()) {
        // A dependency changed: compiled again, and the catalog learns the outcome.
        unit = recompileUnit(rt_, *obj);
        obj = rt_.session().catalog().object(id);
        if (!obj) return nullptr;
    } else {
        std::shared_ptr<UnitInterface> spec;
        if (obj->type == kPackageBody) {
            const CatObject* specObj = rt_.session().catalog().find(obj->ownerId, obj->name, namespaceOf(kPackage));
            if (specObj) spec = interfaceOf(*specObj);
        }
        unit = compileStored(*obj, "CREATE " + storedSource(rt_, id), spec);
    }
    stored_[id] = {rt_.unitStamp(id), unit};
    return unit;
}

std::shared_ptr<UnitInterface> UnitCache::interfaceOf(const CatObject& obj)
{
    // The SYS packages the instance supplies run natively; their stored
    // specification is only what the dictionary shows.
    if (obj.ownerId == kSysUserId && obj.type == kPackage)
        if (std::shared_ptr<UnitInterface> native = supplied::package(obj.name)) return native;
    std::shared_ptr<CompiledUnit> unit = stored(obj);
    if (!unit || !unit->ok() || !unit->iface) return nullptr;
    return unit->iface;
}

std::shared_ptr<CompiledUnit> UnitCache::compiledSpec(ObjId package)
{
    return storedById(package);
}

std::shared_ptr<CompiledUnit> UnitCache::compiledBody(ObjId package)
{
    const Catalog& cat = rt_.session().catalog();
    const CatObject* spec = cat.object(package);
    if (!spec) return nullptr;
    const CatObject* body = cat.find(spec->ownerId, spec->name, namespaceOf(kPackageBody));
    return body ? storedById(body->id) : nullptr;
}

namespace {

std::string quoted(const CatObject& o)
{
    return "\"" + o.owner + "." + o.name + "\"";
}

} // namespace

const Routine& UnitCache::current(const Routine& r)
{
    if (r.unitId == 0 || r.native) return r;
    const CatObject* obj = rt_.session().catalog().object(r.unitId);
    if (!obj) raiseOra(6508);
    const std::string name = quoted(*obj);
    const int type = obj->type;
    std::shared_ptr<CompiledUnit> unit = storedById(r.unitId);
    if (!unit || !unit->ok() || !unit->iface)
        raiseOra(4063, {(type == kPackage ? "package " : type == kFunction ? "stored function " : "stored procedure ") +
                        name});
    const Routine* found = &r;
    if (const Symbol* sym = unit->iface->scope->find(r.name);
        sym && sym->kind == Symbol::Routines && size_t(r.overload) < sym->routines.size())
        found = sym->routines[size_t(r.overload)].get();
    if (type == kPackage) {
        std::shared_ptr<CompiledUnit> body = compiledBody(r.unitId);
        if (!body) raiseOra(6508);
        if (!body->ok()) raiseOra(4063, {"package body " + name});
    }
    if (!found->code) raiseOra(6508);
    return *found;
}

void UnitCache::instantiate(PackageState& state)
{
    const CatObject* obj = rt_.session().catalog().object(state.id);
    const std::string name = obj ? "\"" + obj->owner + "." + obj->name + "\"" : std::to_string(state.id);
    std::shared_ptr<CompiledUnit> spec = compiledSpec(state.id);
    if (!spec || !spec->ok()) raiseOra(4063, {"package " + name});
    std::shared_ptr<CompiledUnit> body = compiledBody(state.id);
    if (body && !body->ok()) raiseOra(4063, {"package body " + name});
    state.vars.assign(size_t(std::max(spec->stateSlots, body ? body->stateSlots : 0)), Value());
    state.specStamp = rt_.unitStamp(state.id);
    const CatObject* bodyObj = obj ? rt_.session().catalog().find(obj->ownerId, obj->name, namespaceOf(kPackageBody))
                                   : nullptr;
    state.bodyStamp = bodyObj ? rt_.unitStamp(bodyObj->id) : 0;
    state.hasState = spec->iface && spec->iface->hasState;
    for (const std::shared_ptr<CompiledUnit>& part : {spec, body}) {
        if (!part || !part->main) continue;
        Frame frame(rt_, part->main->frameSize);
        frame.package = &state;
        frame.code = part->main.get();
        runBody(*part->main, frame);
    }
}

void UnitCache::forget(ObjId id)
{
    stored_.erase(id);
}

void UnitCache::clear()
{
    stored_.clear();
    blocks_.clear();
    blockOrder_.clear();
}

} // namespace inst::plsql
