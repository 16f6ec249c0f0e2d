#pragma once

#include "Code.h"

#include <string>
#include <vector>

// Expression nodes evaluated natively: constants, variables and their parts,
// operators, CASE, cursor attributes and the STANDARD names of PL/SQL.
namespace inst::plsql {

struct ConstEv : Ev
{
    explicit ConstEv(Value v) : value(std::move(v)) {}
    Value eval(Frame&) const override { return value; }
    Value value;
};

// A constant of a supplied package: a target only to be read.
struct ConstTarget : Target
{
    explicit ConstTarget(Value v) : value(std::move(v)) { readOnly = true; }
    Value& ref(Frame&) const override { return scratch = value; }
    Value eval(Frame&) const override { return value; }
    Value value;
    mutable Value scratch;
};

// A variable of a frame (this routine's or an enclosing one's).
struct FrameVar : Target
{
    FrameVar(int level, int slot) : level(level), slot(slot) {}
    Value& ref(Frame& f) const override;
    Value eval(Frame& f) const override { return ref(f); }
    int level;
    int slot;
};

// A variable of a package's session state.
struct PackageVar : Target
{
    PackageVar(std::int64_t package, int slot) : package(package), slot(slot) {}
    Value& ref(Frame& f) const override;
    std::int64_t package;
    int slot;
};

// A client bind variable of the running anonymous block.
struct BindVar : Target
{
    explicit BindVar(int index) : index(index) {}
    Value& ref(Frame& f) const override;
    int index;
};

// A column of :NEW or :OLD in a row trigger.
struct RowVar : Target
{
    RowVar(bool newRow, int column) : newRow(newRow), column(column) {}
    Value& ref(Frame& f) const override;
    bool newRow;
    int column;
};

// A field of a record.
struct FieldTarget : Target
{
    FieldTarget(TargetPtr base, int index) : base(std::move(base)), index(index) {}
    Value& ref(Frame& f) const override;
    Value eval(Frame& f) const override;
    TargetPtr base;
    int index;
};

// An element of a collection: reading a missing one raises NO_DATA_FOUND, storing creates it.
struct ElementTarget : Target
{
    ElementTarget(TargetPtr base, EvPtr key) : base(std::move(base)), key(std::move(key)) {}
    Value& ref(Frame& f) const override;
    Value eval(Frame& f) const override;
    TargetPtr base;
    EvPtr key;
};

// COUNT, FIRST, LAST, EXISTS(i), NEXT(i), PRIOR(i), DELETE[(i)], EXTEND, TRIM of a collection.
struct CollectionMethod : Ev
{
    Value eval(Frame& f) const override;
    TargetPtr base;
    std::string method;
    EvPtr arg;
};

struct NegateEv : Ev
{
    Value eval(Frame& f) const override;
    EvPtr a;
};

struct ArithEv : Ev
{
    Value eval(Frame& f) const override;
    char op = '+';
    EvPtr a, b;
};

struct ConcatEv : Ev
{
    Value eval(Frame& f) const override;
    std::vector<EvPtr> parts;
};

struct CompareEv : Ev
{
    Value eval(Frame& f) const override;
    std::string op;
    EvPtr a, b;
};

struct LogicEv : Ev
{
    Value eval(Frame& f) const override;
    bool isAnd = true;
    std::vector<EvPtr> parts;
};

struct NotEv : Ev
{
    Value eval(Frame& f) const override;
    EvPtr a;
};

struct IsNullEv : Ev
{
    Value eval(Frame& f) const override;
    bool negated = false;
    EvPtr a;
};

struct LikeEv : Ev
{
    Value eval(Frame& f) const override;
    bool negated = false;
    EvPtr value, pattern, escape;
};

struct BetweenEv : Ev
{
    Value eval(Frame& f) const override;
    bool negated = false;
    EvPtr value, low, high;
};

struct InListEv : Ev
{
    Value eval(Frame& f) const override;
    bool negated = false;
    EvPtr value;
    std::vector<EvPtr> list;
};

// CASE [operand] WHEN ... THEN ... [ELSE ...] END
struct CaseEv : Ev
{
    Value eval(Frame& f) const override;
    EvPtr operand;
    std::vector<EvPtr> whens, thens;
    EvPtr otherwise;
};

// The value of an expression converted to a type (assignment, parameter, RETURN).
struct ConvertEv : Ev
{
    Value eval(Frame& f) const override;
    EvPtr a;
};

// SQLCODE and SQLERRM[(code)] of the exception being handled.
struct SqlcodeEv : Ev
{
    Value eval(Frame& f) const override;
};

struct SqlerrmEv : Ev
{
    Value eval(Frame& f) const override;
    EvPtr code;
};

// INSERTING, UPDATING[('COL')], DELETING in a trigger.
struct TriggerEventEv : Ev
{
    Value eval(Frame& f) const override;
    char event = 'I';
    std::string column;
};

// The text of SQLERRM for an ORA code without a raised exception.
std::string sqlerrmText(int sqlcode);

} // namespace inst::plsql
