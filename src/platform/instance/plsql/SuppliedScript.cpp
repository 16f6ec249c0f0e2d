#include "PlsqlEngine.h"
#include "ExprNodes.h"
#include "Supplied.h"

// The specification of a supplied package as PL/SQL source, so that the
// dictionary shows it (ALL_SOURCE, ALL_ARGUMENTS) like any other package.
namespace inst::plsql::supplied {

namespace {

std::string typeText(const TypeRef& t)
{
    if (!t) return "VARCHAR2";
    switch (t->kind) {
    case PlType::Number:
        return t->name == "INTEGER" ? "INTEGER" : "NUMBER";
    case PlType::Integer:
        return "BINARY_INTEGER";
    case PlType::Varchar:
        return t->length > 0 && t->length < 32767 ? "VARCHAR2(" + std::to_string(t->length) + ")" : "VARCHAR2";
    case PlType::Boolean:
        return "BOOLEAN";
    case PlType::Date:
        return "DATE";
    case PlType::RowId:
        return "ROWID";
    case PlType::Raw:
        return "RAW";
    case PlType::Record:
    case PlType::Collection:
        return t->name;
    default:
        return "VARCHAR2";
    }
}

// A parameter type: no length.
std::string paramTypeText(const TypeRef& t)
{
    const std::string s = typeText(t);
    const size_t paren = s.find('(');
    return paren == std::string::npos ? s : s.substr(0, paren);
}

std::string literal(const Value& v)
{
    if (v.isNull()) return "NULL";
    if (v.isBool()) return v.asBool() ? "TRUE" : "FALSE";
    if (v.isInt()) return std::to_string(v.asInt());
    if (v.isText()) return "'" + v.asText() + "'";
    return "NULL";
}

void declareType(std::string& out, const PlType& t)
{
    if (t.kind == PlType::Record) {
        out += "  TYPE " + t.name + " IS RECORD (";
        for (size_t i = 0; i < t.fields.size(); ++i)
            out += (i ? ", " : "") + t.fields[i].name + " " + typeText(t.fields[i].type);
        out += ");\n";
    } else if (t.kind == PlType::Collection) {
        out += "  TYPE " + t.name + " IS TABLE OF " + typeText(t.element) + " INDEX BY BINARY_INTEGER;\n";
    }
}

std::string specText(const UnitInterface& p)
{
    std::string out = "PACKAGE " + p.name + " IS\n";
    for (const Symbol* s : p.scope->inOrder()) {
        switch (s->kind) {
        case Symbol::Type:
            declareType(out, *s->type);
            break;
        case Symbol::Variable:
            out += "  " + s->name + " CONSTANT " + typeText(s->type) + " := " + literal(s->loc.value) + ";\n";
            break;
        case Symbol::Exception:
            out += "  " + s->name + " EXCEPTION;\n  PRAGMA EXCEPTION_INIT(" + s->name + ", -" +
                   std::to_string(s->exception->code) + ");\n";
            break;
        case Symbol::Routines:
            for (const RoutinePtr& r : s->routines) {
                out += std::string("  ") + (r->isFunction ? "FUNCTION " : "PROCEDURE ") + r->name;
                if (!r->params.empty()) {
                    out += "(";
                    for (size_t i = 0; i < r->params.size(); ++i) {
                        const ParamInfo& a = r->params[i];
                        const char* mode = a.mode == ParamMode::In ? "IN" : a.mode == ParamMode::Out ? "OUT" : "IN OUT";
                        out += (i ? ", " : "") + a.name + " " + mode + " " + paramTypeText(a.type);
                        if (const auto* d = dynamic_cast<const ConstEv*>(a.defaultValue.get()))
                            out += " DEFAULT " + literal(d->value);
                    }
                    out += ")";
                }
                if (r->isFunction) out += " RETURN " + paramTypeText(r->returnType);
                out += ";\n";
            }
            break;
        default:
            break;
        }
    }
    return out + "END " + p.name + ";";
}

} // namespace

std::vector<std::string> catalogScript()
{
    installPlsql();
    std::vector<std::string> script;
    for (const std::shared_ptr<UnitInterface>& p : packages()) {
        script.push_back("CREATE OR REPLACE " + specText(*p).replace(0, 8, "PACKAGE SYS."));
        script.push_back("CREATE OR REPLACE PUBLIC SYNONYM " + p->name + " FOR SYS." + p->name);
        if (p->grantedToPublic) script.push_back("GRANT EXECUTE ON SYS." + p->name + " TO PUBLIC");
    }
    return script;
}

} // namespace inst::plsql::supplied
