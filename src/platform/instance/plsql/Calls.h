#pragma once

#include "Code.h"

#include <vector>

namespace inst::plsql {

// One formal parameter's actual: a value for IN (none: the default), a target
// for OUT and IN OUT.
struct CallArg
{
    EvPtr value;
    TargetPtr target;
};

// A call of a PL/SQL or native routine; a procedure's result is NULL.
struct CallEv : Ev
{
    Value eval(Frame& f) const override;
    RoutinePtr routine;
    std::vector<CallArg> args;
};

// Runs a routine with the values of its parameters (OUT ones receive their
// results), as the frame of the caller calls it.
Value invokeRoutine(const Routine& r, std::vector<Value>& params, Frame& caller);

// Runs a code body in a fresh frame; adds the ORA-06512 line when an
// exception leaves it.
Flow runBody(const CodeBody& code, Frame& frame);

} // namespace inst::plsql
