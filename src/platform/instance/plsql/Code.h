#pragma once

#include "Ast.h"
#include "OraError.h"
#include "Types.h"
#include "Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The executable form of PL/SQL that the compiler builds: expression nodes that
// evaluate, targets that give a place to store, statement nodes that run, and
// the frames they run in.
namespace inst::plsql {

class Runtime;
struct Frame;
struct CodeBody;
struct Routine;

// ------------------------------------------------------------------ errors

// A PL/SQL exception on its way through the blocks. ORA errors carry their code
// and text; a user-declared exception carries its declaration (key) and code 1.
class PlException : public std::exception
{
public:
    PlException(int code, std::string message, const void* key = nullptr)
        : code_(code), message_(std::move(message)), key_(key)
    {
    }
    explicit PlException(const OraError& e) : code_(e.code()), message_(e.text()) {}

    int code() const { return code_; }
    const std::string& message() const { return message_; }
    const void* key() const { return key_; }
    const char* what() const noexcept override { return message_.c_str(); }
    // ORA-06512 lines, innermost first.
    std::vector<std::string>& backtrace() { return backtrace_; }
    const std::vector<std::string>& backtrace() const { return backtrace_; }
    // SQLCODE as PL/SQL sees it: +100 for NO_DATA_FOUND, +1 for user exceptions.
    int sqlcode() const;
    // The error the client receives when nothing handles it.
    OraError toOraError() const;

private:
    int code_;
    std::string message_;
    const void* key_ = nullptr; // set only for a user-declared exception
    std::vector<std::string> backtrace_;
};

// A user-declared exception (its identity) and the ORA code PRAGMA EXCEPTION_INIT gave it.
struct ExceptionDef
{
    std::string name;
    int code = 0; // 0: none (SQLCODE 1); else the ORA code (positive)
};

// ------------------------------------------------------------------ nodes

struct Ev
{
    virtual ~Ev() = default;
    virtual Value eval(Frame& f) const = 0;
    TypeRef type;
    int pos = -1;
};
using EvPtr = std::unique_ptr<Ev>;

// A place a value can be stored: a variable, field, element, OUT bind, :NEW column.
struct Target : Ev
{
    virtual Value& ref(Frame& f) const = 0;
    Value eval(Frame& f) const override { return ref(f); }
    // Stores with the conversion and constraints of the target's type.
    void assign(Frame& f, const Value& v) const;
    bool readOnly = false;
};
using TargetPtr = std::unique_ptr<Target>;

enum class FlowKind
{
    Normal,
    Exit,
    Continue,
    Return,
};

struct Flow
{
    FlowKind kind = FlowKind::Normal;
    int loop = 0; // EXIT / CONTINUE: the loop's id (0: the innermost)
};

struct Ex
{
    virtual ~Ex() = default;
    virtual Flow run(Frame& f) const = 0;
    int pos = -1;
    int line = 0; // in the unit's numbering, for ORA-06512
};
using ExPtr = std::unique_ptr<Ex>;
using ExList = std::vector<ExPtr>;

// Runs statements in order; stops at the first that leaves the list.
Flow runList(const ExList& list, Frame& f);

// ------------------------------------------------------------------ routines

struct ParamInfo
{
    std::string name;
    ParamMode mode = ParamMode::In;
    TypeRef type;
    std::shared_ptr<Ev> defaultValue; // empty: the argument is required
    std::string defaultText;
    int slot = -1;
};

class PackageState;

// Where a routine's code lives and what the call needs to run it.
struct CodeBody
{
    int frameSize = 0;
    int level = 0;          // static nesting: 0 for units, 1 for a subprogram local to them, ...
    ExPtr body;             // the routine's block
    std::string unitName;   // "OWNER.NAME" for ORA-06512; empty for anonymous blocks
    std::int64_t packageId = 0; // the package whose state the code uses
    std::int64_t ownerId = -1;  // definer's rights: the unit owner (-1: the caller's rights)
    std::string ownerName;
    bool autonomous = false;
    std::shared_ptr<const void> source; // the syntax tree the code points into
};

// A native routine of a supplied package: receives the argument values (OUT
// arguments as targets) and returns the function result.
using NativeRoutine = std::function<Value(Runtime& rt, std::vector<Value>& args, Frame& caller)>;

struct Routine
{
    std::string name;
    bool isFunction = false;
    std::vector<ParamInfo> params;
    TypeRef returnType;
    std::shared_ptr<CodeBody> code; // filled when the body is compiled (forward declarations)
    NativeRoutine native;
    std::int64_t unitId = 0;  // the stored unit (package spec or standalone) that holds it
    int overload = 0;         // its place among the routines of its name
    std::string qualifiedName; // for messages: PCK.PROC
    int pos = -1;
};
using RoutinePtr = std::shared_ptr<Routine>;

// The routines whose bodies one compile made. A body that calls its own routine (or
// a sibling that calls back) refers to it, a cycle of shared pointers; the compiled
// unit that owns this list takes such bodies back from their routines when it goes.
class RoutineBodies
{
public:
    RoutineBodies() = default;
    RoutineBodies(RoutineBodies&& other) noexcept : entries_(std::move(other.entries_)) { other.entries_.clear(); }
    RoutineBodies& operator=(RoutineBodies&& other) noexcept;
    RoutineBodies(const RoutineBodies&) = delete;
    RoutineBodies& operator=(const RoutineBodies&) = delete;
    ~RoutineBodies() { release(); }

    void add(RoutinePtr routine) { entries_.emplace_back(routine, routine->code.get()); }
    bool holds(const Routine& routine) const;

private:
    void release() noexcept;
    std::vector<std::pair<RoutinePtr, const CodeBody*>> entries_;
};

// ------------------------------------------------------------------ frames

struct TriggerRow;

struct Frame
{
    Frame(Runtime& rt, int size) : rt(rt), vars(size_t(size)) {}
    Runtime& rt;
    std::vector<Value> vars;
    Frame* up = nullptr;         // the frame of the enclosing subprogram (static link)
    int level = 0;
    PackageState* package = nullptr;
    const CodeBody* code = nullptr;
    TriggerRow* row = nullptr; // :NEW and :OLD while a row trigger runs
    int line = 0;              // the statement running, for ORA-06512
    Value result;              // a function's RETURN value
    // The exception a handler runs for (SQLCODE, SQLERRM, RAISE;).
    const PlException* handling = nullptr;

    Frame* atLevel(int target)
    {
        Frame* f = this;
        while (f && f->level > target)
            f = f->up;
        return f;
    }
};

} // namespace inst::plsql
