#include "SqlFunctions.h"

#include "Calls.h"
#include "NumberStore.h"
#include "PlsqlEngine.h"
#include "Runtime.h"
#include "Symbols.h"
#include "UnitCache.h"
#include "UnitLookup.h"
#include "engine/Session.h"
#include "security/PrivilegeSet.h"

#include <sqlite3.h>

namespace inst::plsql {

namespace {

constexpr const char* kFunctionName = "plsql_fn";
constexpr int kNoDataFound = 1403;

thread_local const UnitFunctionLookup* unitLookup = nullptr;

Value argumentValue(sqlite3_value* v, const TypeRef& formal)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return Value::integer(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        // Dates travel as Julian days: the formal parameter says which it is.
        if (formal && (formal->kind == PlType::Date || formal->kind == PlType::Timestamp))
            return Value::date(d, formal->kind == PlType::Timestamp);
        return Value::real(d);
    }
    case SQLITE_BLOB:
        return Value::bytes(std::string(static_cast<const char*>(sqlite3_value_blob(v)), size_t(sqlite3_value_bytes(v))));
    default: {
        const std::string text(reinterpret_cast<const char*>(sqlite3_value_text(v)), size_t(sqlite3_value_bytes(v)));
        fn::Decimal wide;
        if (fn::decodeWide(text, wide)) return Value::number(fn::numberFromDecimal(wide));
        return Value::text(text);
    }
    }
}

void setResult(sqlite3_context* ctx, const Value& v)
{
    if (v.isNull())
        sqlite3_result_null(ctx);
    else if (v.isNumber())
        fn::resultNumber(ctx, v.asNumber());
    else if (v.isText())
        sqlite3_result_text(ctx, v.asText().data(), int(v.asText().size()), SQLITE_TRANSIENT);
    else if (v.isDate())
        sqlite3_result_double(ctx, v.asDate().jd);
    else if (v.isBool())
        sqlite3_result_int(ctx, v.asBool() ? 1 : 0);
    else if (v.isBytes())
        sqlite3_result_blob(ctx, v.asBytes().data(), int(v.asBytes().size()), SQLITE_TRANSIENT);
    else
        sqlite3_result_error(ctx, "ORA-00902: invalid datatype", -1);
}

void callFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* rt = static_cast<Runtime*>(sqlite3_user_data(ctx));
    try {
        const Routine& r = *rt->sqlRoutine(sqlite3_value_int(argv[0]));
        std::vector<Value> params(r.params.size());
        Frame caller(*rt, 0);
        for (size_t i = 0; i < r.params.size(); ++i) {
            if (int(i) + 1 < argc)
                params[i] = argumentValue(argv[i + 1], r.params[i].type);
            else if (r.params[i].defaultValue)
                params[i] = r.params[i].defaultValue->eval(caller);
        }
        setResult(ctx, invokeRoutine(r, params, caller));
    } catch (const PlException& e) {
        // NO_DATA_FOUND that leaves a function is SQL's "no value": the call gives NULL.
        if (e.code() == kNoDataFound) return sqlite3_result_null(ctx);
        const std::string text = e.toOraError().text();
        sqlite3_result_error(ctx, text.c_str(), int(text.size()));
    } catch (const OraError& e) {
        if (e.code() == kNoDataFound) return sqlite3_result_null(ctx);
        sqlite3_result_error(ctx, e.text().c_str(), int(e.text().size()));
    }
}

} // namespace

// The overload of a function that takes this many arguments (all IN).
RoutinePtr functionFor(const Symbol& sym, size_t argc)
{
    for (const RoutinePtr& r : sym.routines) {
        if (!r->isFunction || r->params.size() < argc) continue;
        bool fits = true;
        for (size_t i = 0; i < r->params.size(); ++i) {
            if (r->params[i].mode != ParamMode::In) fits = false;
            if (i >= argc && !r->params[i].defaultValue) fits = false;
        }
        if (fits) return r;
    }
    return nullptr;
}

namespace {

sql::ExternalFunction registration(Runtime& rt, Session& session, const RoutinePtr& r)
{
    sqlite3_create_function_v2(session.db(), kFunctionName, -1, SQLITE_UTF8, &rt, callFunction, nullptr, nullptr,
                               nullptr);
    sql::ExternalFunction f;
    f.sqliteName = kFunctionName;
    f.result = r->returnType ? r->returnType->sqlType() : SqlType::Unknown;
    f.extraLeadingArgs.push_back(std::to_string(rt.sqlRoutineIndex(r)));
    return f;
}

} // namespace

UnitFunctionScope::UnitFunctionScope(UnitFunctionLookup lookup) : lookup_(std::move(lookup)), saved_(unitLookup)
{
    unitLookup = &lookup_;
}

UnitFunctionScope::~UnitFunctionScope()
{
    unitLookup = saved_;
}

std::optional<sql::ExternalFunction> resolveSqlFunction(sql::TranslateEnv& env, const sql::DbContext& db,
                                                        const std::vector<std::string>& names,
                                                        const std::vector<SqlType>& args, int pos)
{
    auto* session = dynamic_cast<Session*>(&env);
    if (!session || db.remote) return std::nullopt;
    if (unitLookup)
        if (RoutinePtr r = (*unitLookup)(names, pos, args.size())) return registration(runtimeOf(*session), *session, r);
    size_t used = 0;
    const CatObject* obj = lookupUnit(*db.catalog, db.schemaId, names, used);
    if (!obj) return std::nullopt;
    if (obj->ownerId != db.userId && obj->ownerId != db.schemaId && !db.privileges->may(*obj, "EXECUTE"))
        return std::nullopt;
    Runtime& rt = runtimeOf(*session);
    std::shared_ptr<UnitInterface> iface = rt.units().interfaceOf(*obj);
    if (!iface) throw oraError(6575, {obj->name}, pos);
    const std::string member = obj->type == kPackage ? (used < names.size() ? names[used] : std::string()) : obj->name;
    if (obj->type == kPackage ? used + 1 != names.size() : used != names.size()) return std::nullopt;
    const Symbol* sym = iface->scope->find(member);
    if (!sym || sym->kind != Symbol::Routines) return std::nullopt;
    RoutinePtr r = functionFor(*sym, args.size());
    if (!r) return std::nullopt;
    return registration(rt, *session, r);
}

} // namespace inst::plsql
