#include "UnitStore.h"

#include "Symbols.h"
#include "catalog/CatalogWriter.h"
#include "storage/Sqlite.h"

#include <map>

namespace inst::plsql {

namespace {

using Cols = std::vector<std::pair<std::string, std::string>>;
const char* const N = "NUMBER";
const char* const NAME = "VARCHAR2(128)";

std::string joinedColumns(const std::vector<std::string>& cols)
{
    std::string s;
    for (const std::string& c : cols)
        s += (s.empty() ? "" : ",") + c;
    return s;
}

std::vector<std::string> splitColumns(const std::string& s)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < s.size()) {
        size_t end = s.find(',', start);
        if (end == std::string::npos) end = s.size();
        out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string typeText(const TypeSpec& t)
{
    switch (t.kind) {
    case TypeSpec::Scalar: {
        const std::string& n = t.scalar.name;
        if (n == "VARCHAR" || n == "STRING") return "VARCHAR2";
        if (n == "INT" || n == "SMALLINT") return "INTEGER";
        if (n == "BOOLEAN") return "PL/SQL BOOLEAN";
        if (n == "SYS_REFCURSOR") return "REF CURSOR";
        return n;
    }
    case TypeSpec::RowTypeOf:
        return "PL/SQL RECORD";
    default:
        return {};
    }
}

} // namespace

const std::vector<CatalogTableDef>& plsqlCatalogTables()
{
    static const std::vector<CatalogTableDef> defs = {
        {"TRIGGER$",
         Cols{{"OBJ#", N},
              {"BASEOBJECT", N},
              {"TIMING", "VARCHAR2(16)"},
              {"ROWLEVEL", N},
              {"INSERT$", N},
              {"UPDATE$", N},
              {"DELETE$", N},
              {"UPDATECOLS", "VARCHAR2(4000)"},
              {"ENABLED", N},
              {"WHENCLAUSE", "VARCHAR2(4000)"},
              {"DESCRIPTION", "VARCHAR2(4000)"},
              {"BODY", "LONG"},
              {"REFERENCING", "VARCHAR2(128)"}},
         {{"BASEOBJECT"}},
         {{"OBJ#"}}},
        {"ARGUMENT$",
         Cols{{"OBJ#", N},
              {"PACKAGE_NAME", NAME},
              {"OBJECT_NAME", NAME},
              {"OVERLOAD", "VARCHAR2(40)"},
              {"SUBPROGRAM_ID", N},
              {"ARGUMENT_NAME", NAME},
              {"POSITION#", N},
              {"SEQUENCE#", N},
              {"DATA_LEVEL", N},
              {"DATA_TYPE", "VARCHAR2(30)"},
              {"DEFAULTED", "VARCHAR2(1)"},
              {"DEFAULT_VALUE", "LONG"},
              {"IN_OUT", "VARCHAR2(9)"}},
         {{"OBJ#"}},
         {}},
        {"PLSQL$", Cols{{"OBJ#", N}, {"STAMP", N}}, {}, {{"OBJ#"}}},
        {"PROCEDUREINFO$",
         Cols{{"OBJ#", N}, {"PROCEDURE#", N}, {"OVERLOAD#", N}, {"PROCEDURENAME", NAME}, {"AUTHID", "VARCHAR2(12)"}},
         {{"OBJ#"}},
         {}},
    };
    return defs;
}

void writeSource(sqlite3* db, ObjId obj, const std::string& text)
{
    SqliteStmt del(db, "DELETE FROM \"SYS.SOURCE$\" WHERE \"OBJ#\"=?1");
    del.bind(1, obj).run();
    SqliteStmt ins(db, "INSERT INTO \"SYS.SOURCE$\"(\"OBJ#\",\"LINE\",\"SOURCE\") VALUES (?1,?2,?3)");
    size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        ins.bind(1, obj).bind(2, ++line).bind(3, text.substr(start, end - start)).run();
        start = end;
    }
}

void writeErrors(sqlite3* db, ObjId obj, const std::vector<CompileError>& errors)
{
    std::vector<CatCompileError> rows;
    for (const CompileError& e : errors)
        rows.push_back({e.line, e.position, e.text, e.messageNumber});
    CatalogWriter(db, 0).replaceErrors(obj, rows);
}

void writeTrigger(sqlite3* db, const TriggerRecord& t)
{
    SqliteStmt del(db, "DELETE FROM \"SYS.TRIGGER$\" WHERE \"OBJ#\"=?1");
    del.bind(1, t.id).run();
    SqliteStmt ins(db, "INSERT INTO \"SYS.TRIGGER$\"(\"OBJ#\",\"BASEOBJECT\",\"TIMING\",\"ROWLEVEL\",\"INSERT$\","
                       "\"UPDATE$\",\"DELETE$\",\"UPDATECOLS\",\"ENABLED\",\"WHENCLAUSE\",\"DESCRIPTION\",\"BODY\","
                       "\"REFERENCING\") VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)");
    ins.bind(1, t.id).bind(2, t.table).bind(3, t.timing).bind(4, t.rowLevel ? 1 : 0).bind(5, t.onInsert ? 1 : 0)
        .bind(6, t.onUpdate ? 1 : 0).bind(7, t.onDelete ? 1 : 0);
    if (t.updateColumns.empty())
        ins.bindNull(8);
    else
        ins.bind(8, joinedColumns(t.updateColumns));
    ins.bind(9, t.enabled ? 1 : 0);
    if (t.when.empty())
        ins.bindNull(10);
    else
        ins.bind(10, t.when);
    ins.bind(11, t.description).bind(12, t.body).bind(13, t.referencing).run();
}

void setTriggerEnabled(sqlite3* db, ObjId trigger, bool enabled)
{
    SqliteStmt st(db, "UPDATE \"SYS.TRIGGER$\" SET \"ENABLED\"=?1 WHERE \"OBJ#\"=?2");
    st.bind(1, enabled ? 1 : 0).bind(2, trigger).run();
}

std::vector<TriggerRecord> readTriggers(sqlite3* db, ObjId table)
{
    SqliteStmt st(db, "SELECT t.\"OBJ#\",t.\"BASEOBJECT\",t.\"TIMING\",t.\"ROWLEVEL\",t.\"INSERT$\",t.\"UPDATE$\","
                      "t.\"DELETE$\",t.\"UPDATECOLS\",t.\"ENABLED\",t.\"WHENCLAUSE\",t.\"DESCRIPTION\",t.\"BODY\","
                      "t.\"REFERENCING\",o.\"NAME\",u.\"NAME\",o.\"STATUS\" FROM \"SYS.TRIGGER$\" t "
                      "JOIN \"SYS.OBJ$\" o ON o.\"OBJ#\"=t.\"OBJ#\" JOIN \"SYS.USER$\" u ON u.\"USER#\"=o.\"OWNER#\" "
                      "WHERE ?1=0 OR t.\"BASEOBJECT\"=?1 ORDER BY t.\"OBJ#\"");
    st.bind(1, table);
    std::vector<TriggerRecord> out;
    while (st.step()) {
        TriggerRecord t;
        t.id = st.i64(0);
        t.table = st.i64(1);
        t.timing = st.text(2);
        t.rowLevel = st.i64(3) != 0;
        t.onInsert = st.i64(4) != 0;
        t.onUpdate = st.i64(5) != 0;
        t.onDelete = st.i64(6) != 0;
        t.updateColumns = splitColumns(st.text(7));
        t.enabled = st.i64(8) != 0;
        t.when = st.text(9);
        t.description = st.text(10);
        t.body = st.text(11);
        t.referencing = st.text(12);
        t.name = st.text(13);
        t.owner = st.text(14);
        t.status = int(st.i64(15));
        out.push_back(std::move(t));
    }
    return out;
}

namespace {

// The compiled routine of a declaration: the same name, the same place among its overloads.
const Routine* compiledRoutine(const UnitInterface* compiled, const std::string& name, int overload)
{
    if (!compiled) return nullptr;
    const Symbol* s = compiled->scope->find(name);
    if (!s || s->kind != Symbol::Routines || size_t(overload) >= s->routines.size()) return nullptr;
    return s->routines[size_t(overload)].get();
}

std::string resolvedType(const TypeSpec& spec, const TypeRef& compiled)
{
    const std::string written = typeText(spec);
    if (!written.empty() || !compiled) return written;
    return compiled->dataTypeName();
}

} // namespace

void writeArguments(sqlite3* db, ObjId obj, const Unit& unit, const UnitInterface* compiled)
{
    SqliteStmt del(db, "DELETE FROM \"SYS.ARGUMENT$\" WHERE \"OBJ#\"=?1");
    del.bind(1, obj).run();
    SqliteStmt delInfo(db, "DELETE FROM \"SYS.PROCEDUREINFO$\" WHERE \"OBJ#\"=?1");
    delInfo.bind(1, obj).run();
    SqliteStmt ins(db, "INSERT INTO \"SYS.ARGUMENT$\"(\"OBJ#\",\"PACKAGE_NAME\",\"OBJECT_NAME\",\"OVERLOAD\","
                       "\"SUBPROGRAM_ID\",\"ARGUMENT_NAME\",\"POSITION#\",\"SEQUENCE#\",\"DATA_LEVEL\",\"DATA_TYPE\","
                       "\"DEFAULTED\",\"DEFAULT_VALUE\",\"IN_OUT\") VALUES (?1,?2,?3,?4,?5,?6,?7,?8,0,?9,?10,?11,?12)");
    SqliteStmt info(db, "INSERT INTO \"SYS.PROCEDUREINFO$\"(\"OBJ#\",\"PROCEDURE#\",\"OVERLOAD#\",\"PROCEDURENAME\","
                        "\"AUTHID\") VALUES (?1,?2,?3,?4,?5)");
    std::vector<const Subprogram*> subs;
    if (unit.subprogram) subs.push_back(unit.subprogram.get());
    if (unit.kind == Unit::Package && unit.block)
        for (const DeclPtr& d : unit.block->decls)
            if (d->kind == Decl::Subprogram) subs.push_back(static_cast<const SubprogramDecl&>(*d).sub.get());
    std::map<std::string, int> counts, seen;
    for (const Subprogram* s : subs)
        ++counts[s->name];
    const bool inPackage = unit.kind == Unit::Package;
    const std::string authid = unit.definerRights ? "DEFINER" : "CURRENT_USER";
    int subprogramId = 0;
    for (const Subprogram* s : subs) {
        ++subprogramId;
        const int place = seen[s->name]++;
        const int overload = counts[s->name] > 1 ? place + 1 : 0;
        const Routine* routine = compiledRoutine(compiled, s->name, place);
        info.bind(1, obj).bind(2, subprogramId);
        if (overload)
            info.bind(3, overload);
        else
            info.bindNull(3);
        info.bind(4, inPackage ? s->name : std::string()).bind(5, authid).run();
        int sequence = 0;
        auto row = [&](const std::string* name, int position, const std::string& type, const std::string* def,
                       const char* inOut) {
            ins.bind(1, obj);
            if (inPackage)
                ins.bind(2, unit.name);
            else
                ins.bindNull(2);
            ins.bind(3, s->name);
            if (overload)
                ins.bind(4, std::to_string(overload));
            else
                ins.bindNull(4);
            ins.bind(5, subprogramId);
            if (name)
                ins.bind(6, *name);
            else
                ins.bindNull(6);
            ins.bind(7, position).bind(8, ++sequence);
            if (type.empty())
                ins.bindNull(9);
            else
                ins.bind(9, type);
            ins.bind(10, def ? "Y" : "N");
            if (def)
                ins.bind(11, *def);
            else
                ins.bindNull(11);
            ins.bind(12, inOut).run();
        };
        if (s->isFunction && s->returnType)
            row(nullptr, 0, resolvedType(*s->returnType, routine ? routine->returnType : nullptr), nullptr, "OUT");
        if (s->params.empty() && !s->isFunction) row(nullptr, 1, std::string(), nullptr, "IN");
        int position = 0;
        for (const Param& p : s->params) {
            const char* mode = p.mode == ParamMode::In ? "IN" : p.mode == ParamMode::Out ? "OUT" : "IN/OUT";
            const TypeRef type = routine && size_t(position) < routine->params.size()
                                     ? routine->params[size_t(position)].type
                                     : nullptr;
            row(&p.name, ++position, resolvedType(p.type, type), p.defaultValue ? &p.defaultText : nullptr, mode);
        }
    }
}

void removeUnitRows(sqlite3* db, ObjId obj)
{
    for (const char* table : {"SOURCE$", "ERROR$", "TRIGGER$", "ARGUMENT$", "PROCEDUREINFO$", "PLSQL$"}) {
        SqliteStmt st(db, std::string("DELETE FROM \"SYS.") + table + "\" WHERE \"OBJ#\"=?1");
        st.bind(1, obj).run();
    }
}

} // namespace inst::plsql

namespace inst::plsql {

void bumpUnitStamp(sqlite3* db, ObjId obj)
{
    SqliteStmt st(db, "INSERT INTO \"SYS.PLSQL$\"(\"OBJ#\",\"STAMP\") VALUES (?1,1) "
                      "ON CONFLICT(\"OBJ#\") DO UPDATE SET \"STAMP\"=\"STAMP\"+1");
    st.bind(1, obj).run();
}

std::map<ObjId, std::int64_t> readUnitStamps(sqlite3* db)
{
    SqliteStmt st(db, "SELECT \"OBJ#\",\"STAMP\" FROM \"SYS.PLSQL$\"");
    std::map<ObjId, std::int64_t> out;
    while (st.step())
        out[st.i64(0)] = st.i64(1);
    return out;
}

} // namespace inst::plsql
