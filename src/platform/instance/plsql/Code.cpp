#include "Code.h"

#include "Runtime.h"

namespace inst::plsql {

int PlException::sqlcode() const
{
    if (key_ && code_ == 1) return 1;
    if (code_ == 1403) return 100;
    return -code_;
}

OraError PlException::toOraError() const
{
    std::string text = key_ && code_ == 1 ? "ORA-06510: PL/SQL: unhandled user-defined exception" : message_;
    for (const std::string& line : backtrace_)
        text += "\n" + line;
    return OraError(key_ && code_ == 1 ? 6510 : code_, text);
}

void Target::assign(Frame& f, const Value& v) const
{
    Value& slot = ref(f);
    slot = type ? convertTo(v, *type, f.rt.nls()) : copyValue(v);
}

Flow runList(const ExList& list, Frame& f)
{
    for (const ExPtr& e : list) {
        f.line = e->line;
        const Flow flow = e->run(f);
        if (flow.kind != FlowKind::Normal) return flow;
    }
    return {};
}

} // namespace inst::plsql
