#include "Calls.h"

#include "Runtime.h"
#include "StackDepth.h"
#include "UnitCache.h"
#include "engine/Session.h"

namespace inst::plsql {

namespace {

std::string backtraceLine(const CodeBody& code, int line)
{
    if (code.unitName.empty()) return "ORA-06512: at line " + std::to_string(line);
    return "ORA-06512: at \"" + code.unitName + "\", line " + std::to_string(line);
}

// Parameters are not constrained by the length or precision of their type.
Value parameterValue(const Value& v, const TypeRef& type, const fn::Nls& nls)
{
    if (!type || type->kind == PlType::Any || v.isNull()) return v.isNull() && type ? initialValue(type) : v;
    if (type->length >= 0 || type->precision >= 0 || type->scale != kNoScale) {
        PlType loose = *type;
        if (loose.kind == PlType::Varchar || loose.kind == PlType::Raw) loose.length = -1;
        loose.precision = -1;
        if (loose.kind == PlType::Number && loose.name != "INTEGER") loose.scale = kNoScale;
        loose.notNull = false;
        return convertTo(v, loose, nls);
    }
    return convertTo(v, *type, nls);
}

// The server's error stack keeps the innermost few thousand of the calls an error
// passed through; the calls further out add no line.
constexpr size_t kBacktraceLines = 3500;

void noteFrame(PlException& e, const CodeBody& code, int line)
{
    if (e.backtrace().size() < kBacktraceLines) e.backtrace().push_back(backtraceLine(code, line));
}

} // namespace

namespace {

// PRAGMA AUTONOMOUS_TRANSACTION: the body's transaction is its own.
Flow runAutonomous(const CodeBody& code, Frame& frame)
{
    Session& session = frame.rt.session();
    Session::SuspendedTransaction caller = session.suspendTransaction();
    Flow flow;
    try {
        flow = code.body->run(frame);
    } catch (...) {
        session.resumeTransaction(std::move(caller), false);
        throw;
    }
    session.resumeTransaction(std::move(caller), true);
    return flow;
}

} // namespace

Flow runBody(const CodeBody& code, Frame& frame)
{
    try {
        return code.autonomous ? runAutonomous(code, frame) : code.body->run(frame);
    } catch (PlException& e) {
        noteFrame(e, code, frame.line);
        throw;
    } catch (const OraError& e) {
        PlException p(e);
        noteFrame(p, code, frame.line);
        throw p;
    }
}

Value invokeRoutine(const Routine& called, std::vector<Value>& params, Frame& caller)
{
    Runtime& rt = caller.rt;
    // Deep recursion goes on on a fresh stack; beyond those it ends as on the server,
    // before it can overflow the stack.
    if (stackRunningLow()) {
        Value result;
        if (!runOnFreshStack([&] { result = invokeRoutine(called, params, caller); })) throw oraError(6500);
        return result;
    }
    if (called.native) return called.native(rt, params, caller);
    const Routine& r = rt.units().current(called);
    std::shared_ptr<CodeBody> code = r.code;
    if (!code) throw oraError(6508);
    Frame callee(rt, code->frameSize);
    callee.level = code->level;
    callee.up = code->level > 0 ? caller.atLevel(code->level - 1) : nullptr;
    if (callee.up && callee.up->level != code->level - 1) callee.up = nullptr;
    callee.package = code->packageId ? &rt.package(code->packageId) : nullptr;
    callee.code = code.get();
    for (size_t i = 0; i < r.params.size(); ++i) {
        const ParamInfo& p = r.params[i];
        if (p.slot < 0) continue;
        Value& slot = callee.vars[size_t(p.slot)];
        if (p.mode == ParamMode::Out)
            slot = initialValue(p.type);
        else
            slot = parameterValue(params[i], p.type, rt.nls());
    }
    RightsScope rights(rt, code->ownerId);
    const Flow flow = runBody(*code, callee);
    if (r.isFunction && flow.kind != FlowKind::Return)
        throw PlException(6503, "ORA-06503: PL/SQL: Function returned without value");
    for (size_t i = 0; i < r.params.size(); ++i)
        if (r.params[i].mode != ParamMode::In && r.params[i].slot >= 0)
            params[i] = std::move(callee.vars[size_t(r.params[i].slot)]);
    return r.isFunction ? std::move(callee.result) : Value();
}

Value CallEv::eval(Frame& f) const
{
    const Routine& r = *routine;
    std::vector<Value> params(r.params.size());
    for (size_t i = 0; i < r.params.size(); ++i) {
        const CallArg& a = args[i];
        switch (r.params[i].mode) {
        case ParamMode::In:
            if (a.value)
                params[i] = a.value->eval(f);
            else if (r.params[i].defaultValue)
                params[i] = r.params[i].defaultValue->eval(f);
            break;
        case ParamMode::InOut:
            params[i] = copyValue(a.target->eval(f));
            break;
        case ParamMode::Out:
            break;
        }
    }
    Value result = invokeRoutine(r, params, f);
    for (size_t i = 0; i < r.params.size(); ++i)
        if (r.params[i].mode != ParamMode::In && args[i].target) args[i].target->assign(f, params[i]);
    return result;
}

} // namespace inst::plsql
