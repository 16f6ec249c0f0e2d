#include "UnitDdl.h"

#include "Parser.h"
#include "Runtime.h"
#include "StmtNodes.h"
#include "UnitCache.h"
#include "UnitStore.h"
#include "catalog/CatalogWriter.h"
#include "engine/Session.h"
#include "engine/TransactionModel.h"
#include "engine/ddl/DdlContext.h"
#include "engine/ddl/ObjectDdl.h"
#include "sql/Parser.h"

namespace inst::plsql {

namespace {

bool isTrigger(int type)
{
    return type == kTrigger;
}

void requireUnitPrivilege(Session& s, std::int64_t ownerId, int type, const char* verb)
{
    const std::string what = isTrigger(type) ? "TRIGGER" : "PROCEDURE";
    const std::string own = std::string(verb) + " " + what;
    const std::string any = std::string(verb) + " ANY " + what;
    if (std::string(verb) == "CREATE") {
        requirePrivilege(s, ownerId, own.c_str(), any.c_str());
        return;
    }
    if (ownerId != s.userId() && !s.privileges().hasSystem(any)) throw oraError(1031);
}

std::string rtrim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    return s;
}

std::vector<ObjId> dependencyList(const CompiledUnit& unit, ObjId self, const std::vector<ObjId>& extra)
{
    std::vector<ObjId> out;
    for (ObjId d : unit.dependencies)
        if (d != self) out.push_back(d);
    for (ObjId d : extra)
        if (d != self && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
    return out;
}

// The trigger's catalog row from its parsed header.
TriggerRecord triggerRecord(ObjId id, const CatObject& table, const Unit& u, const std::string& source)
{
    const TriggerHeader& h = u.trigger;
    TriggerRecord t;
    t.id = id;
    t.table = table.id;
    t.timing = h.timing == TriggerHeader::Before ? "BEFORE" : h.timing == TriggerHeader::After ? "AFTER" : "INSTEAD OF";
    t.rowLevel = h.forEachRow;
    t.onInsert = h.onInsert;
    t.onUpdate = h.onUpdate;
    t.onDelete = h.onDelete;
    t.updateColumns = h.updateColumns;
    t.enabled = h.enabled;
    t.when = h.whenText;
    t.description = h.description;
    t.body = u.bodyPos >= 0 ? source.substr(size_t(u.bodyPos - u.sourcePos)) : std::string();
    t.referencing = "REFERENCING NEW AS " + h.newName + " OLD AS " + h.oldName;
    return t;
}

// The table a trigger is for, checked as CREATE TRIGGER checks it.
const CatObject& triggerTable(Session& s, const Catalog& cat, const Unit& u)
{
    const TriggerHeader& h = u.trigger;
    const std::string schema = h.table.schema.empty() ? s.schemaName() : h.table.schema;
    const CatObject* t = cat.find(schema, h.table.name);
    const bool ok = t && (t->type == kTable || (t->type == kView && h.timing == TriggerHeader::InsteadOf));
    if (!ok) throw oraError(942, {}, h.table.pos);
    for (const std::string& c : h.updateColumns)
        if (!t->column(c)) throw oraError(904, {c});
    return *t;
}

// Compiles the stored source and writes what the compile found.
bool compileAndRecord(Runtime& rt, DdlTransaction& tx, const CatObject& obj, const std::string& source,
                      const CatObject* triggerTableObj)
{
    std::shared_ptr<UnitInterface> spec;
    std::vector<ObjId> extra;
    if (obj.type == kPackageBody) {
        const CatalogPtr now = tx.reload();
        const CatObject* specObj = now->find(obj.ownerId, obj.name, namespaceOf(kPackage));
        if (specObj) {
            extra.push_back(specObj->id);
            spec = rt.units().interfaceOf(*specObj);
        }
    }
    if (triggerTableObj) extra.push_back(triggerTableObj->id);
    std::shared_ptr<CompiledUnit> unit = rt.units().compileStored(obj, "CREATE " + source, spec);
    writeErrors(tx.db(), obj.id, unit->errors);
    bumpUnitStamp(tx.db(), obj.id);
    tx.writer().setStatus(obj.id, unit->ok() ? 1 : 5);
    tx.writer().setDependencies(obj.id, dependencyList(*unit, obj.id, extra));
    if (unit->ast && (obj.type == kProcedure || obj.type == kFunction || obj.type == kPackage))
        writeArguments(tx.db(), obj.id, *unit->ast, unit->iface.get());
    rt.units().forget(obj.id);
    return unit->ok();
}

// The words after the unit's name in an ALTER statement.
std::vector<std::string> alterOptions(const sql::PlsqlStmt& st)
{
    const std::vector<sql::Token> toks = sql::tokenize(st.text);
    std::vector<std::string> words;
    for (const sql::Token& t : toks)
        if (t.kind != sql::Tok::End && t.offset > st.name.pos) words.push_back(t.text);
    // Drop the rest of the name (".NAME").
    while (!words.empty() && (words[0] == "." || words[0] == st.name.name)) {
        const bool dot = words[0] == ".";
        words.erase(words.begin());
        if (!dot) break;
    }
    return words;
}

} // namespace

bool createUnit(Runtime& rt, const sql::PlsqlStmt& st)
{
    Session& s = rt.session();
    const int type = objectTypeCode(st.unitType);
    if (type != kProcedure && type != kFunction && type != kPackage && type != kPackageBody && type != kTrigger)
        throw oraError(900);
    ParseResult parsed = parseCreateText(st.text);
    const Unit& u = *parsed.unit;
    if (isTrigger(type) && (u.bodyPos < 0 || (parsed.error && parsed.error->offset < u.bodyPos)))
        throw OraError(4079, "ORA-04079: invalid trigger specification", parsed.error ? parsed.error->offset : -1);
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatUser& owner = schemaUser(s, cat, st.name);
    requireUnitPrivilege(s, owner.id, type, "CREATE");
    const CatObject* existing = cat.find(owner.id, st.name.name, namespaceOf(type));
    if (existing && (!u.orReplace || existing->type != type)) throw oraError(955, {}, st.name.pos);
    const CatObject* table = isTrigger(type) ? &triggerTable(s, cat, u) : nullptr;
    const std::string source = rtrim(st.text.substr(size_t(u.sourcePos)));

    CatalogWriter& w = tx.writer();
    ObjId id;
    if (existing) {
        id = existing->id;
        w.touch(id);
    } else {
        id = w.addObject(owner.id, st.name.name, type, 1);
    }
    writeSource(tx.db(), id, source);
    if (table) writeTrigger(tx.db(), triggerRecord(id, *table, u, source));
    const CatalogPtr after = tx.reload();
    const bool ok = compileAndRecord(rt, tx, *after->object(id), source, table);
    revalidateDependents(tx, tx.reload(), id);
    tx.commit();
    return ok;
}

bool compileUnitDdl(Runtime& rt, ObjId id)
{
    const std::string source = storedSource(rt, id);
    DdlTransaction tx(rt.session());
    const CatObject* unit = tx.before().object(id);
    if (!unit) throw oraError(4043, {std::to_string(id)});
    const CatObject& obj = *unit;
    tx.writer().touch(obj.id);
    const CatObject* table = nullptr;
    if (obj.type == kTrigger)
        for (const TriggerRecord& t : readTriggers(tx.db(), 0))
            if (t.id == obj.id) table = tx.before().object(t.table);
    const bool ok = compileAndRecord(rt, tx, obj, source, table);
    revalidateDependents(tx, tx.reload(), obj.id);
    tx.commit();
    return ok;
}

std::shared_ptr<CompiledUnit> recompileUnit(Runtime& rt, const CatObject& obj)
{
    Session& s = rt.session();
    const ObjId id = obj.id;
    std::shared_ptr<UnitInterface> spec;
    if (obj.type == kPackageBody)
        if (const CatObject* specObj = s.catalog().find(obj.ownerId, obj.name, namespaceOf(kPackage)))
            spec = rt.units().interfaceOf(*specObj);
    std::shared_ptr<CompiledUnit> unit = rt.units().compileStored(obj, "CREATE " + storedSource(rt, id), spec);
    {
        StatementTransaction tx(s.db(), true);
        CatalogWriter w(s.db(), s.sysdate());
        writeErrors(s.db(), id, unit->errors);
        bumpUnitStamp(s.db(), id);
        w.setStatus(id, unit->ok() ? 1 : 5);
        w.bumpVersion();
        tx.commit();
    }
    // Code that runs keeps the catalog it was translated with.
    rt.retainCatalog(s.catalogPtr());
    s.refreshCatalog();
    return unit;
}

bool alterUnit(Runtime& rt, const sql::PlsqlStmt& st)
{
    Session& s = rt.session();
    const int type = objectTypeCode(st.unitType);
    const std::vector<std::string> options = alterOptions(st);
    const std::string action = options.empty() ? std::string() : options[0];
    if (st.unitType == "VIEW") {
        if (action != "COMPILE") throw oraError(922);
        return compileView(s, st.name);
    }
    if (isTrigger(type)) {
        const CatObject& t = ddlObject(s, s.catalog(), st.name, kTrigger, 4080);
        requireUnitPrivilege(s, t.ownerId, type, "ALTER");
        if (action == "ENABLE" || action == "DISABLE") {
            DdlTransaction tx(s);
            setTriggerEnabled(tx.db(), t.id, action == "ENABLE");
            tx.writer().touch(t.id);
            tx.commit();
            return true;
        }
        if (action != "COMPILE") throw oraError(922);
        return compileUnitDdl(rt, t.id);
    }
    if (type != kProcedure && type != kFunction && type != kPackage) throw oraError(900);
    if (action != "COMPILE") throw oraError(922);
    const std::string part = options.size() > 1 ? options[1] : std::string();
    // A compile commits and replaces the session's catalog: keep no reference into it.
    const CatObject obj = ddlObject(s, s.catalog(), st.name, type, 4043);
    requireUnitPrivilege(s, obj.ownerId, type, "ALTER");
    bool ok = true;
    if (part != "BODY") ok = compileUnitDdl(rt, obj.id);
    if (type == kPackage && (part.empty() || part == "PACKAGE" || part == "BODY" || part == "DEBUG")) {
        const CatObject* body = s.catalog().find(obj.ownerId, obj.name, namespaceOf(kPackageBody));
        if (body) ok = compileUnitDdl(rt, body->id) && ok;
        else if (part == "BODY") throw oraError(4043, {obj.name});
    }
    return ok;
}

void dropUnit(Runtime& rt, const sql::PlsqlStmt& st)
{
    Session& s = rt.session();
    const int type = objectTypeCode(st.unitType);
    if (type != kProcedure && type != kFunction && type != kPackage && type != kPackageBody && type != kTrigger)
        throw oraError(900);
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatObject& obj = ddlObject(s, cat, st.name, type, isTrigger(type) ? 4080 : 4043);
    requireUnitPrivilege(s, obj.ownerId, type, "DROP");
    std::vector<ObjId> gone{obj.id};
    if (type == kPackage)
        if (const CatObject* body = cat.find(obj.ownerId, obj.name, namespaceOf(kPackageBody))) gone.push_back(body->id);
    for (ObjId id : gone) {
        removeUnitRows(tx.db(), id);
        tx.writer().removeObject(id);
        rt.units().forget(id);
    }
    for (ObjId id : gone)
        revalidateDependents(tx, tx.reload(), id);
    tx.commit();
}

void switchTableTriggers(Runtime& rt, const CatObject& table, bool enable)
{
    for (const TriggerRecord& t : readTriggers(rt.db(), table.id))
        setTriggerEnabled(rt.db(), t.id, enable);
}

} // namespace inst::plsql
