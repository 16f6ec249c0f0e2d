#pragma once

#include "Code.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace inst::plsql {

struct CursorDef;
struct UnitInterface;

// Where a variable's value lives at run time.
struct VarLoc
{
    enum Kind
    {
        Frame,   // a slot of the frame at a static level
        Package, // a slot of a package's session state
        Bind,    // a client bind variable of the anonymous block
        Row,     // a column of :NEW or :OLD of a row trigger
        Constant, // a constant of a supplied package
    } kind = Frame;
    int level = 0;
    int slot = -1;
    std::int64_t package = 0;
    std::string bind;
    bool newRow = true;
    Value value; // Constant
};

struct Symbol
{
    enum Kind
    {
        Variable,
        Cursor,
        Type,
        Exception,
        Routines,
        Package, // a package reachable by its name (stored or supplied)
    } kind = Variable;
    std::string name;
    int pos = -1;
    // Variable (also a FOR loop's index or record, a parameter)
    TypeRef type;
    bool constant = false;
    VarLoc loc;
    // Cursor
    std::shared_ptr<CursorDef> cursor;
    // Exception
    std::shared_ptr<ExceptionDef> exception;
    // Routines: the overloads of one name
    std::vector<RoutinePtr> routines;
    // Package
    std::shared_ptr<const UnitInterface> package;
};

// One declaration scope: a block, a subprogram's parameters, a package.
class Scope
{
public:
    Scope(Scope* parent, int level) : parent_(parent), level_(level) {}

    Scope* parent() const { return parent_; }
    int level() const { return level_; }
    // The name that qualifies this scope's symbols: a block label, a subprogram's name.
    std::string qualifier;

    Symbol* find(const std::string& name) const;
    Symbol* lookup(const std::string& name) const;
    // nullptr when the name is already declared here.
    Symbol* declare(Symbol s);
    const std::vector<Symbol*>& inOrder() const { return order_; }

private:
    Scope* parent_;
    int level_;
    std::unordered_map<std::string, std::unique_ptr<Symbol>> table_;
    std::vector<Symbol*> order_;
};

// What other units see of a stored package, procedure or function.
struct UnitInterface
{
    std::int64_t id = 0;
    std::string owner, name;
    Unit::Kind kind = Unit::Package;
    std::unique_ptr<Scope> scope; // public symbols
    int stateSlots = 0;           // package variables of the spec
    bool hasState = false;        // package variables or cursors: ORA-04068 applies
    bool supplied = false;
    bool grantedToPublic = true; // supplied packages: EXECUTE granted to PUBLIC
};

} // namespace inst::plsql
