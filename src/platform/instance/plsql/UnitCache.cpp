#include "UnitCache.h"

#include "Parser.h"
#include "Calls.h"
#include "Runtime.h"
#include "StmtNodes.h"
#include "Supplied.h"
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
    auto it = stored_.find(obj.id);
    if (it != stored_.end() && it->second.stamp == obj.lastDdl) return it->second.unit;
    if (compiling_[obj.id]) return nullptr; // a specification that needs itself
    compiling_[obj.id] = true;
    struct Done
    {
        std::map<ObjId, bool>& m;
        ObjId id;
        ~Done() { m.erase(id); }
    } done{compiling_, obj.id};
    std::shared_ptr<UnitInterface> spec;
    if (obj.type == kPackageBody) {
        const CatObject* specObj = rt_.session().catalog().find(obj.ownerId, obj.name, namespaceOf(kPackage));
        if (specObj) spec = interfaceOf(*specObj);
    }
    std::shared_ptr<CompiledUnit> unit = compileStored(obj, "CREATE " + storedSource(rt_, obj.id), spec);
    stored_[obj.id] = {obj.lastDdl, unit};
    return unit;
}

std::shared_ptr<UnitInterface> UnitCache::interfaceOf(const CatObject& obj)
{
    std::shared_ptr<CompiledUnit> unit = stored(obj);
    if (!unit || !unit->ok()) return nullptr;
    unit->iface->specTime = obj.lastDdl;
    return unit->iface;
}

std::shared_ptr<CompiledUnit> UnitCache::compiledSpec(ObjId package)
{
    const CatObject* obj = rt_.session().catalog().object(package);
    return obj ? stored(*obj) : nullptr;
}

std::shared_ptr<CompiledUnit> UnitCache::compiledBody(ObjId package)
{
    const Catalog& cat = rt_.session().catalog();
    const CatObject* spec = cat.object(package);
    if (!spec) return nullptr;
    const CatObject* body = cat.find(spec->ownerId, spec->name, namespaceOf(kPackageBody));
    return body ? stored(*body) : nullptr;
}

std::shared_ptr<CodeBody> UnitCache::bodyOf(const Routine& r)
{
    std::shared_ptr<CompiledUnit> body = compiledBody(r.unitId);
    if (!body || !body->ok() || !r.code)
        throw PlException(6508, "ORA-06508: PL/SQL: could not find program unit being called");
    return r.code;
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
    state.specStamp = obj ? obj->lastDdl : 0;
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
