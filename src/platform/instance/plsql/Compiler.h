#pragma once

#include "Ast.h"
#include "Diagnostics.h"
#include "Symbols.h"
#include "catalog/Catalog.h"
#include "sql/Translator.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace inst::plsql {

struct CursorDef;
struct SqlCode;
struct Handler;

// What compiling needs of the database: SQL name resolution as the unit's owner,
// other stored units' interfaces and the supplied packages.
class CompileEnv
{
public:
    virtual ~CompileEnv() = default;
    virtual sql::TranslateEnv& translateEnv() = 0;
    // The database context names resolve in: the owner's schema and rights.
    virtual sql::DbContext& db() = 0;
    // A stored package, procedure or function's public interface; nullptr when
    // its specification does not compile.
    virtual std::shared_ptr<UnitInterface> storedInterface(const CatObject& unit) = 0;
    // A supplied package (DBMS_OUTPUT, ...), or nullptr.
    virtual std::shared_ptr<UnitInterface> suppliedPackage(const std::string& name) = 0;
    // The STANDARD and DBMS_STANDARD routines (RAISE_APPLICATION_ERROR, ...), or nullptr.
    virtual RoutinePtr standardRoutine(const std::string& name) = 0;
};

// The product of compiling one unit.
struct CompiledUnit
{
    std::shared_ptr<Unit> ast; // the code refers into it
    std::string text;          // the text it was parsed from
    std::vector<CompileError> errors;
    bool ok() const { return errors.empty(); }

    std::shared_ptr<CodeBody> main;        // block, trigger body, package initialisation
    std::shared_ptr<UnitInterface> iface;  // package spec (its public symbols), procedure, function
    std::set<ObjId> dependencies;          // catalog objects the unit refers to
    std::vector<std::string> binds;        // client binds of an anonymous block, by index
    std::vector<bool> bindsWritten;        // those the block assigns
    int stateSlots = 0;                    // package: variables of spec and body together
    std::shared_ptr<Ev> when;              // trigger: the WHEN condition
    std::vector<std::string> rowColumns;   // trigger: the table's columns, :NEW / :OLD order
    RoutineBodies bodies;                  // last, so it goes first: the bodies refer into the rest
};

struct LoopLabel
{
    std::string name;
    int id = 0;
};

// Compiles one parsed unit into code, recording every error as the server
// would (the unit is still "created" when it has errors).
class Compiler
{
public:
    Compiler(CompileEnv& env, std::shared_ptr<Unit> unit, std::string text);
    ~Compiler();

    // The unit's id in the catalog (packages: where their state lives).
    void setUnitId(std::int64_t id, const std::string& owner, std::int64_t ownerId);
    // A package body compiles against its compiled specification.
    void setSpecification(std::shared_ptr<UnitInterface> spec);
    // A trigger's table.
    void setTriggerTable(const CatObject* table);
    // The numbering of lines (1 at this offset) for the error rows.
    void setNumberingBase(int offset) { numberingBase_ = offset; }

    CompiledUnit compile();

    // ---- used by the expression, statement and SQL compilers
    CompileEnv& env() { return env_; }
    Diagnostics& diagnostics() { return diag_; }
    CompiledUnit& result() { return out_; }
    const Unit& unit() const { return *unit_; }
    const std::string& text() const { return text_; }
    int newSlot();
    int level() const { return level_; }
    int newLoopId() { return ++loopIds_; }
    std::vector<LoopLabel>& loops() { return loops_; }
    // The type of the function being compiled (RETURN checks); null in procedures and blocks.
    TypeRef returnType() const { return returnType_; }
    bool inFunction() const { return inFunction_; }
    // Client bind variables: their index in the runtime's bind list.
    int bindIndex(const std::string& name);
    bool isTrigger() const { return unit_->kind == Unit::Trigger; }
    const CatObject* triggerTable() const { return triggerTable_; }
    std::int64_t unitId() const { return unitId_; }
    bool packageLevel() const { return packageLevel_; }

    TypeRef resolveType(const TypeSpec& spec, Scope& scope);
    // Compiles a block's declarations into the scope and their initialisation code.
    void declare(std::vector<DeclPtr>& decls, Scope& scope, ExList& init);
    ExPtr compileBlock(Block& b, Scope& parent);
    ExList compileStatements(StmtList& list, Scope& scope);
    std::vector<Handler> compileHandlers(std::vector<ExceptionHandler>& handlers, Scope& scope);
    // Gives the routine its body; the unit takes it back when it goes (see RoutineBodies).
    void compileRoutineBody(const RoutinePtr& routine, Subprogram& s, Scope& scope);
    // A variable declared in the scope with storage at the current level (or in the package).
    Symbol* declareVariable(Scope& scope, const std::string& name, int pos, TypeRef type, bool constant);
    TargetPtr targetFor(const Symbol& var) const;
    std::shared_ptr<CursorDef> compileCursor(const std::string& name, std::vector<Param>& params,
                                             sql::QueryPtr query, int queryPos, int queryEnd, Scope& scope);
    std::vector<ParamInfo> compileParams(std::vector<Param>& params, Scope& scope);
    void addDependency(const CatObject& obj) { out_.dependencies.insert(obj.id); }
    // STANDARD and DBMS_STANDARD routines as symbols (RAISE_APPLICATION_ERROR, ...).
    Symbol* standardSymbol(const std::string& name);

private:
    void compileAnonymous();
    void compileStandalone();
    void compilePackageSpec();
    void compilePackageBody();
    void compileTrigger();
    void declareRoutine(SubprogramDecl& d, Scope& scope);
    void checkPackageBodies(const Scope& spec, const Scope& body);
    // PLS-00328 for the forward declarations made since `from` (those of one declaration
    // section, not of the sections around it) that got no body.
    void reportForwardDeclarations(size_t from);
    std::shared_ptr<CodeBody> newCodeBody() const;

    CompileEnv& env_;
    std::shared_ptr<Unit> unit_;
    std::string text_;
    Diagnostics diag_;
    CompiledUnit out_;
    std::int64_t unitId_ = 0;
    std::string owner_;
    std::int64_t ownerId_ = -1;
    std::shared_ptr<UnitInterface> spec_;
    const CatObject* triggerTable_ = nullptr;
    int numberingBase_ = 0;

    std::unique_ptr<Scope> root_;
    int level_ = 0;
    int slots_ = 0;
    int loopIds_ = 0;
    std::vector<LoopLabel> loops_;
    TypeRef returnType_;
    bool inFunction_ = false;
    bool packageLevel_ = false;
    int packageSlots_ = 0;
    std::vector<std::shared_ptr<CodeBody>> pendingBodies_;
    std::vector<std::pair<RoutinePtr, int>> forwardDeclared_;
    std::map<std::string, std::unique_ptr<Symbol>> standard_;
};

} // namespace inst::plsql
