#include "Code.h"

#include "Runtime.h"

#include <algorithm>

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

RoutineBodies& RoutineBodies::operator=(RoutineBodies&& other) noexcept
{
    if (this != &other) {
        release();
        entries_ = std::move(other.entries_);
        other.entries_.clear();
    }
    return *this;
}

bool RoutineBodies::holds(const Routine& routine) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first.get() == &routine; });
}

void RoutineBodies::release() noexcept
{
    // A later compile (a package body compiled again) may have given the routine a new body.
    for (auto& [routine, body] : entries_)
        if (routine->code.get() == body) routine->code.reset();
    entries_.clear();
}

} // namespace inst::plsql
