#pragma once

#include "Code.h"

#include <vector>

// Statement nodes of the procedural part: assignments, calls, control flow,
// blocks with their handlers, RAISE and RETURN.
namespace inst::plsql {

struct NullEx : Ex
{
    Flow run(Frame&) const override { return {}; }
};

struct AssignEx : Ex
{
    Flow run(Frame& f) const override;
    TargetPtr target;
    EvPtr value;
};

// A procedure call (or any expression run for its effect).
struct EvalEx : Ex
{
    Flow run(Frame& f) const override;
    EvPtr call;
};

// Sets a declared variable to its initial value when its block starts.
struct InitEx : Ex
{
    Flow run(Frame& f) const override;
    TargetPtr target;
    EvPtr init; // empty: NULL, or an empty record / collection
};

struct IfEx : Ex
{
    Flow run(Frame& f) const override;
    std::vector<EvPtr> conditions;
    std::vector<ExList> branches;
    ExList otherwise;
};

struct CaseEx : Ex
{
    Flow run(Frame& f) const override;
    EvPtr selector;
    std::vector<EvPtr> whens;
    std::vector<ExList> branches;
    ExList otherwise;
    bool hasElse = false;
};

// What a loop does with the flow its body ended with: true to leave the loop.
bool leavesLoop(Flow& flow, int loopId);

struct LoopEx : Ex
{
    Flow run(Frame& f) const override;
    int id = 0;
    ExList body;
};

struct WhileEx : Ex
{
    Flow run(Frame& f) const override;
    int id = 0;
    EvPtr condition;
    ExList body;
};

struct ForRangeEx : Ex
{
    Flow run(Frame& f) const override;
    int id = 0;
    TargetPtr index;
    EvPtr low, high;
    bool reverse = false;
    ExList body;
};

struct ExitEx : Ex
{
    Flow run(Frame& f) const override;
    FlowKind kind = FlowKind::Exit;
    int loop = 0;
    EvPtr when;
};

struct ReturnEx : Ex
{
    Flow run(Frame& f) const override;
    EvPtr value; // converted to the function's type
};

// RAISE name, RAISE; (re-raise in a handler).
struct RaiseEx : Ex
{
    Flow run(Frame& f) const override;
    std::shared_ptr<const ExceptionDef> def; // a user exception
    int code = 0;                      // a predefined exception's ORA code
    bool reraise = false;
};

struct Handler
{
    bool others = false;
    std::vector<int> codes;                  // predefined exceptions and EXCEPTION_INIT codes
    std::vector<std::shared_ptr<const ExceptionDef>> defs; // user exceptions
    ExList body;
    bool matches(const PlException& e) const;
};

struct BlockEx : Ex
{
    Flow run(Frame& f) const override;
    ExList init; // declarations: their errors go to the enclosing block
    ExList body;
    std::vector<Handler> handlers;

private:
    Flow handle(Frame& f, const PlException& e) const;
};

// The ORA code of a predefined exception name (NO_DATA_FOUND, ...), or 0.
int predefinedExceptionCode(const std::string& name);
// Raises the ORA error as a PL/SQL exception with the server's text.
[[noreturn]] void raiseOra(int code, const std::vector<std::string>& args = {});

} // namespace inst::plsql
