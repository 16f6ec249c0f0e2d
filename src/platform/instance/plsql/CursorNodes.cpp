#include "CursorNodes.h"

#include "Dynamic.h"
#include "Runtime.h"
#include "SqlRun.h"
#include "StmtNodes.h"

namespace inst::plsql {

namespace {

struct ImplicitAttr : Ev
{
    Value eval(Frame& f) const override
    {
        const ImplicitCursor& c = f.rt.sqlCursor();
        if (attr == "ISOPEN") return Value::boolean(false);
        if (!c.executed) return attr == "ROWCOUNT" ? Value() : Value();
        if (attr == "ROWCOUNT") return Value::integer(c.rowCount);
        if (attr == "FOUND") return Value::boolean(c.rowCount > 0);
        return Value::boolean(c.rowCount == 0);
    }
    std::string attr;
};

CursorState* stateOf(Frame& f, const std::shared_ptr<CursorDef>& def, const TargetPtr& variable)
{
    const Value& v = def ? def->state->ref(f) : variable->ref(f);
    return v.isCursor() ? v.asCursor().get() : nullptr;
}

struct CursorAttr : Ev
{
    Value eval(Frame& f) const override
    {
        CursorState* c = stateOf(f, def, variable);
        const bool open = c && c->open;
        if (attr == "ISOPEN") return Value::boolean(open);
        if (!open) throw PlException(1001, "ORA-01001: invalid cursor");
        if (attr == "ROWCOUNT") return Value::integer(c->rowCount);
        if (!c->found) return {};
        return Value::boolean(attr == "FOUND" ? *c->found : !*c->found);
    }
    std::string attr;
    std::shared_ptr<CursorDef> def;
    TargetPtr variable;
};

struct RowKeyEv : Ev
{
    Value eval(Frame& f) const override
    {
        CursorState* c = stateOf(f, def, nullptr);
        if (!c || !c->open) throw PlException(1001, "ORA-01001: invalid cursor");
        if (c->currentKey.isNull()) throw PlException(1410, "ORA-01410: invalid ROWID");
        return c->currentKey;
    }
    std::shared_ptr<CursorDef> def;
};

TypeRef attrType(const std::string& attr)
{
    return attr == "ROWCOUNT" ? integerType() : booleanType();
}

// Puts the arguments of OPEN c(...) into the cursor's parameters.
void bindParameters(Frame& f, const CursorDef& def, const std::vector<EvPtr>& args)
{
    for (size_t i = 0; i < def.params.size(); ++i) {
        const ParamInfo& p = def.params[i];
        Value v;
        if (i < args.size() && args[i])
            v = args[i]->eval(f);
        else if (p.defaultValue)
            v = p.defaultValue->eval(f);
        def.paramTargets[i]->ref(f) = convertTo(v, *p.type, f.rt.nls());
    }
}

std::shared_ptr<CursorState> openDeclared(Frame& f, const CursorDef& def, const std::vector<EvPtr>& args)
{
    Value& holder = def.state->ref(f);
    if (holder.isCursor() && holder.asCursor()->open) throw PlException(6511, "ORA-06511: PL/SQL: cursor already open");
    if (!def.query) throw PlException(6508, "ORA-06508: PL/SQL: could not find program unit being called");
    bindParameters(f, def, args);
    std::shared_ptr<CursorState> c = openQueryCursor(f, *def.query);
    holder = Value::cursor(c);
    return c;
}

} // namespace

EvPtr implicitCursorAttribute(const std::string& attr, int pos)
{
    auto e = std::make_unique<ImplicitAttr>();
    e->attr = attr;
    e->pos = pos;
    e->type = attrType(attr);
    return e;
}

EvPtr cursorAttribute(const std::string& attr, TargetPtr variable, std::shared_ptr<CursorDef> def, int pos)
{
    auto e = std::make_unique<CursorAttr>();
    e->attr = attr;
    e->def = std::move(def);
    e->variable = std::move(variable);
    e->pos = pos;
    e->type = attrType(attr);
    return e;
}

EvPtr cursorRowKey(std::shared_ptr<CursorDef> def, int pos)
{
    auto e = std::make_unique<RowKeyEv>();
    e->def = std::move(def);
    e->pos = pos;
    e->type = numberType();
    return e;
}

std::shared_ptr<CursorState> openQueryCursor(Frame& f, SqlCode& code)
{
    auto c = std::make_shared<CursorState>();
    QueryRows r = executeQuery(f, code, SIZE_MAX);
    c->rows = std::move(r.rows);
    c->rowKeys = std::move(r.keys);
    for (const sql::ResultColumn& col : code.columns) {
        c->columnNames.push_back(col.name);
        c->columnTypes.push_back(col.type);
    }
    c->rowType = code.rowType;
    c->open = true;
    return c;
}

void storeRow(Frame& f, std::vector<Value>& row, const std::vector<TargetPtr>& into)
{
    if (into.size() == 1 && into[0]->type && into[0]->type->kind == PlType::Record) {
        Value& rec = into[0]->ref(f);
        if (!rec.isRecord()) rec = initialValue(into[0]->type);
        Record& r = *rec.asRecord();
        if (r.fields.size() != row.size()) throw PlException(6504, "ORA-06504: PL/SQL: Return types of Result Set "
                                                                   "variables or query do not match");
        for (size_t i = 0; i < row.size(); ++i)
            r.fields[i] = convertTo(row[i], *r.type->fields[i].type, f.rt.nls());
        return;
    }
    if (into.size() != row.size())
        throw PlException(6504, "ORA-06504: PL/SQL: Return types of Result Set variables or query do not match");
    for (size_t i = 0; i < row.size(); ++i)
        into[i]->assign(f, row[i]);
}

Flow OpenEx::run(Frame& f) const
{
    openDeclared(f, *def, args);
    return {};
}

Flow OpenForEx::run(Frame& f) const
{
    Value& holder = variable->ref(f);
    if (query) {
        holder = Value::cursor(openQueryCursor(f, *query));
        return {};
    }
    std::vector<Value> values;
    for (const EvPtr& a : usingArgs)
        values.push_back(a->eval(f));
    const Value text = dynamicText->eval(f);
    holder = Value::cursor(openDynamicCursor(f, textOf(text, f.rt.nls()), values));
    return {};
}

Flow FetchEx::run(Frame& f) const
{
    CursorState& c = openCursorOf(def ? def->state->ref(f) : variable->ref(f));
    if (!bulk) {
        std::vector<Value> row;
        if (c.fetch(row)) storeRow(f, row, into);
        return {};
    }
    // BULK COLLECT: each target is a collection that receives a column (or the rows).
    std::int64_t max = INT64_MAX;
    if (limit) {
        const Value l = limit->eval(f);
        if (!l.isNull()) max = std::int64_t(numberOf(l).asDouble());
    }
    std::vector<Value*> targets;
    for (const TargetPtr& t : into) {
        Value& v = t->ref(f);
        v = initialValue(t->type);
        targets.push_back(&v);
    }
    std::vector<Value> row;
    std::int64_t n = 0;
    while (n < max && c.fetch(row)) {
        ++n;
        for (size_t i = 0; i < targets.size(); ++i) {
            Collection& coll = *targets[i]->asCollection();
            Value element = initialValue(coll.type->element);
            if (element.isRecord()) {
                for (size_t k = 0; k < row.size() && k < element.asRecord()->fields.size(); ++k)
                    element.asRecord()->fields[k] =
                        convertTo(row[k], *element.asRecord()->type->fields[k].type, f.rt.nls());
            } else if (i < row.size()) {
                element = convertTo(row[i], *coll.type->element, f.rt.nls());
            }
            coll.byInt[n] = std::move(element);
            coll.account(f.rt.memory());
        }
    }
    if (n < max) c.found = false;
    return {};
}

Flow CloseEx::run(Frame& f) const
{
    CursorState& c = openCursorOf(def ? def->state->ref(f) : variable->ref(f));
    c.close();
    return {};
}

Flow ForCursorEx::run(Frame& f) const
{
    std::shared_ptr<CursorState> c = def ? openDeclared(f, *def, args) : openQueryCursor(f, *query);
    struct Closer
    {
        CursorState& c;
        ~Closer() { c.close(); }
    } closer{*c};
    std::vector<Value> row;
    while (c->fetch(row)) {
        Value& rec = record->ref(f);
        rec = initialValue(record->type);
        Record& r = *rec.asRecord();
        for (size_t i = 0; i < row.size() && i < r.fields.size(); ++i)
            r.fields[i] = std::move(row[i]);
        Flow flow = runList(body, f);
        if (leavesLoop(flow, id)) return flow;
    }
    return {};
}

} // namespace inst::plsql
