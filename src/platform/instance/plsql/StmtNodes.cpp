#include "StmtNodes.h"

#include "Runtime.h"

#include <cmath>

namespace inst::plsql {

namespace {

bool isTrue(const Value& v)
{
    const std::optional<bool> t = truthOf(v);
    return t && *t;
}

struct Predefined
{
    const char* name;
    int code;
};

const Predefined kPredefined[] = {
    {"NO_DATA_FOUND", 1403},       {"TOO_MANY_ROWS", 1422},          {"ZERO_DIVIDE", 1476},
    {"VALUE_ERROR", 6502},         {"INVALID_NUMBER", 1722},         {"DUP_VAL_ON_INDEX", 1},
    {"CURSOR_ALREADY_OPEN", 6511}, {"INVALID_CURSOR", 1001},         {"LOGIN_DENIED", 1017},
    {"NOT_LOGGED_ON", 1012},       {"PROGRAM_ERROR", 6501},          {"ROWTYPE_MISMATCH", 6504},
    {"STORAGE_ERROR", 6500},       {"TIMEOUT_ON_RESOURCE", 51},      {"COLLECTION_IS_NULL", 6531},
    {"SUBSCRIPT_BEYOND_COUNT", 6533}, {"SUBSCRIPT_OUTSIDE_LIMIT", 6532}, {"CASE_NOT_FOUND", 6592},
    {"SYS_INVALID_ROWID", 1410},   {"ACCESS_INTO_NULL", 6530},       {"SELF_IS_NULL", 30625},
};

} // namespace

int predefinedExceptionCode(const std::string& name)
{
    for (const Predefined& p : kPredefined)
        if (name == p.name) return p.code;
    return 0;
}

void raiseOra(int code, const std::vector<std::string>& args)
{
    throw PlException(code, oraError(code, args).text());
}

Flow AssignEx::run(Frame& f) const
{
    target->assign(f, value->eval(f));
    return {};
}

Flow EvalEx::run(Frame& f) const
{
    call->eval(f);
    return {};
}

namespace {

// A new record has its fields' defaults (records nested in it too).
void applyFieldDefaults(Value& record, Frame& f)
{
    if (!record.isRecord()) return;
    Record& r = *record.asRecord();
    for (size_t i = 0; i < r.fields.size(); ++i) {
        const RecordFieldType& field = r.type->fields[i];
        if (field.init)
            r.fields[i] = convertTo(field.init->eval(f), *field.type, f.rt.nls());
        else
            applyFieldDefaults(r.fields[i], f);
    }
}

} // namespace

Flow InitEx::run(Frame& f) const
{
    Value& slot = target->ref(f);
    if (init) {
        slot = convertTo(init->eval(f), *target->type, f.rt.nls());
    } else {
        slot = initialValue(target->type);
        applyFieldDefaults(slot, f);
    }
    return {};
}

Flow IfEx::run(Frame& f) const
{
    for (size_t i = 0; i < conditions.size(); ++i)
        if (isTrue(conditions[i]->eval(f))) return runList(branches[i], f);
    return runList(otherwise, f);
}

Flow CaseEx::run(Frame& f) const
{
    const Value subject = selector ? selector->eval(f) : Value();
    for (size_t i = 0; i < whens.size(); ++i) {
        const Value w = whens[i]->eval(f);
        const bool hit = selector ? !subject.isNull() && !w.isNull() && compareValues(subject, w, f.rt.nls()) == 0
                                  : isTrue(w);
        if (hit) return runList(branches[i], f);
    }
    if (!hasElse) raiseOra(6592);
    return runList(otherwise, f);
}

bool leavesLoop(Flow& flow, int loopId)
{
    switch (flow.kind) {
    case FlowKind::Normal:
        return false;
    case FlowKind::Exit:
        if (flow.loop == loopId) flow = {};
        return true;
    case FlowKind::Continue:
        if (flow.loop == loopId) {
            flow = {};
            return false;
        }
        return true;
    default:
        return true;
    }
}

Flow LoopEx::run(Frame& f) const
{
    while (true) {
        Flow flow = runList(body, f);
        if (leavesLoop(flow, id)) return flow;
    }
}

Flow WhileEx::run(Frame& f) const
{
    while (isTrue(condition->eval(f))) {
        Flow flow = runList(body, f);
        if (leavesLoop(flow, id)) return flow;
    }
    return {};
}

Flow ForRangeEx::run(Frame& f) const
{
    const Value lo = low->eval(f), hi = high->eval(f);
    if (lo.isNull() || hi.isNull()) raiseOra(6502, {"FOR loop index is null"});
    const std::int64_t a = std::llround(numberOf(lo).asDouble());
    const std::int64_t b = std::llround(numberOf(hi).asDouble());
    Value& slot = index->ref(f);
    for (std::int64_t i = reverse ? b : a; reverse ? i >= a : i <= b; reverse ? --i : ++i) {
        slot = Value::integer(i);
        Flow flow = runList(body, f);
        if (leavesLoop(flow, id)) return flow;
    }
    return {};
}

Flow ExitEx::run(Frame& f) const
{
    if (when && !isTrue(when->eval(f))) return {};
    return {kind, loop};
}

Flow ReturnEx::run(Frame& f) const
{
    if (value) f.result = value->eval(f);
    return {FlowKind::Return, 0};
}

Flow RaiseEx::run(Frame& f) const
{
    if (reraise) {
        for (Frame* x = &f; x; x = x->up)
            if (x->handling) {
                PlException again(x->handling->code(), x->handling->message(), x->handling->key());
                throw again;
            }
        raiseOra(6510);
    }
    if (def) {
        if (def->code) throw PlException(def->code, oraError(def->code).text(), def.get());
        throw PlException(1, "User-Defined Exception", def.get());
    }
    raiseOra(code);
}

bool Handler::matches(const PlException& e) const
{
    if (others) return true;
    for (const std::shared_ptr<const ExceptionDef>& d : defs) {
        if (e.key() == d.get()) return true;
        if (d->code && d->code == e.code() && !(e.key() && e.code() == 1)) return true;
    }
    if (e.key() && e.code() == 1) return false;
    for (int c : codes)
        if (c == e.code()) return true;
    return false;
}

Flow BlockEx::handle(Frame& f, const PlException& e) const
{
    for (const Handler& h : handlers) {
        if (!h.matches(e)) continue;
        const PlException* saved = f.handling;
        f.handling = &e;
        struct Restore
        {
            Frame& f;
            const PlException* saved;
            ~Restore() { f.handling = saved; }
        } restore{f, saved};
        return runList(h.body, f);
    }
    throw e;
}

Flow BlockEx::run(Frame& f) const
{
    runList(init, f);
    if (handlers.empty()) return runList(body, f);
    try {
        return runList(body, f);
    } catch (const PlException& e) {
        return handle(f, e);
    } catch (const OraError& e) {
        return handle(f, PlException(e));
    }
}

} // namespace inst::plsql
