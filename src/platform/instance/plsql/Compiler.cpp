/*
 * Compiles a parsed PL/SQL unit into a CompiledUnit. compile() picks a method by unit kind, which
 * declares names in scopes, compiles blocks and routines into code bodies and gathers errors in
 * diag_. Much of the work hangs on shared counters and flags: packageLevel_ decides whether a
 * variable lives in package state or in a frame, level_ names the frame and slots_ counts its
 * slots. Routines nest, so compileRoutineBody saves that state and puts it back. Slot counts are
 * read only after the code that hands slots out has been compiled. Types are resolved from
 * declared names first, then from built-in types or the catalog.
 */
#include "Compiler.h"

#include "IntegerText.h"

#include "CompileExpr.h"
#include "Cursor.h"
#include "ExprNodes.h"
#include "SqlCode.h"
#include "StmtNodes.h"

namespace inst::plsql {

namespace {

// Joins the parts of a name with dots for messages: {"HR", "EMP"} gives HR.EMP, and an empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& names)
{
    std::string s;
    for (size_t i = 0; i < names.size(); ++i)
        s += (i ? "." : "") + names[i];
    return s;
}

// Tells whether a body fits an earlier declaration: both are functions or both procedures, with
// the same number of parameters, and each pair agrees in name and mode.
bool sameSignature(const Routine& a, const std::vector<ParamInfo>& params, bool isFunction)
{
    if (a.isFunction != isFunction || a.params.size() != params.size()) return false;
    for (size_t i = 0; i < params.size(); ++i)
        if (a.params[i].name != params[i].name || a.params[i].mode != params[i].mode) return false;
    return true;
}

// Declares a name of the scope; a second declaration of the name there is PLS-00371.
Symbol* declareOnce(Scope& scope, Symbol s)
{
    // Position and name are copied first, because the symbol has been moved away by the time the
    // error needs them.
    const int pos = s.pos;
    const std::string name = s.name;
    Symbol* declared = scope.declare(std::move(s));
    if (!declared) semanticError(pos, plsMessage(371, {name}));
    return declared;
}

// Callers finish building the type before they come here, so a type's own name is not yet declared
// while its parts are resolved.
void declareType(Scope& scope, const std::string& name, int pos, TypeRef type)
{
    Symbol s;
    s.kind = Symbol::Type;
    s.name = name;
    s.pos = pos;
    s.type = std::move(type);
    declareOnce(scope, std::move(s));
}

} // namespace

Compiler::Compiler(CompileEnv& env, std::shared_ptr<Unit> unit, std::string text)
    : env_(env), unit_(std::move(unit)), text_(std::move(text))
{
    // The result shares ownership of the parsed unit, as does each code body from newCodeBody.
    out_.ast = unit_;
}

Compiler::~Compiler() = default;

std::shared_ptr<CodeBody> Compiler::newCodeBody() const
{
    auto code = std::make_shared<CodeBody>();
    code->source = unit_;
    return code;
}

void Compiler::setUnitId(std::int64_t id, const std::string& owner, std::int64_t ownerId)
{
    unitId_ = id;
    owner_ = owner;
    ownerId_ = ownerId;
}

void Compiler::setSpecification(std::shared_ptr<UnitInterface> spec)
{
    spec_ = std::move(spec);
}

void Compiler::setTriggerTable(const CatObject* table)
{
    triggerTable_ = table;
}

int Compiler::newSlot()
{
    // The counter is both the next free slot and the number of slots used so far, which is why
    // callers can take slots_ as the frame size.
    return slots_++;
}

int Compiler::bindIndex(const std::string& name)
{
    // A bind named twice gets one index: :a, :b, :a give 0, 1, 0. The two lists grow together, so
    // an index is valid in both.
    for (size_t i = 0; i < out_.binds.size(); ++i)
        if (out_.binds[i] == name) return int(i);
    out_.binds.push_back(name);
    out_.bindsWritten.push_back(false);
    return int(out_.binds.size()) - 1;
}

Symbol* Compiler::standardSymbol(const std::string& name)
{
    // Symbols for STANDARD routines are made on first use and owned by this map, so the pointer
    // stays good as long as the compiler lives. An unknown name leaves an empty entry behind, and
    // the next lookup asks the environment again.
    auto& slot = standard_[name];
    if (!slot) {
        RoutinePtr r = env_.standardRoutine(name);
        if (!r) return nullptr;
        slot = std::make_unique<Symbol>();
        slot->kind = Symbol::Routines;
        slot->name = name;
        slot->routines.push_back(std::move(r));
    }
    return slot.get();
}

CompiledUnit Compiler::compile()
{
    out_.text = text_;
    root_ = std::make_unique<Scope>(nullptr, 0);
    switch (unit_->kind) {
    case Unit::AnonymousBlock:
        compileAnonymous();
        break;
    case Unit::Procedure:
    case Unit::Function:
        compileStandalone();
        break;
    case Unit::Package:
        compilePackageSpec();
        break;
    case Unit::PackageBody:
        compilePackageBody();
        break;
    case Unit::Trigger:
        compileTrigger();
        break;
    }
    // Errors are collected with text offsets and turned into numbered positions here, once the
    // whole unit has been compiled.
    out_.errors = diag_.numbered(SourceNumbering(text_, numberingBase_));
    // The result is moved out, so a compiler object serves for one compile only.
    return std::move(out_);
}

// ------------------------------------------------------------------ units

void Compiler::compileAnonymous()
{
    auto body = newCodeBody();
    body->body = compileBlock(*unit_->block, *root_);
    // Read after compileBlock, which hands out the slots. Taken earlier, the frame would be too
    // small for the block's variables.
    body->frameSize = slots_;
    out_.main = body;
}

void Compiler::compileStandalone()
{
    Subprogram& s = *unit_->subprogram;
    auto iface = std::make_shared<UnitInterface>();
    iface->id = unitId_;
    iface->owner = owner_;
    iface->name = unit_->name;
    iface->kind = unit_->kind;
    iface->scope = std::make_unique<Scope>(nullptr, 0);
    auto r = std::make_shared<Routine>();
    r->name = s.name;
    r->isFunction = s.isFunction;
    r->unitId = unitId_;
    r->qualifiedName = s.name;
    r->pos = s.pos;
    // Makes compileRoutineBody put the routine on level 1, as it does for a routine of a package.
    packageLevel_ = true;
    try {
        r->params = compileParams(s.params, *root_);
    } catch (const SemanticError& e) {
        // A bad parameter list leaves the routine without parameters, and its body is still
        // compiled so that its own errors show up too.
        diag_.itemIgnored(e, s.pos);
    }
    if (s.isFunction) {
        try {
            r->returnType = resolveType(*s.returnType, *root_);
        } catch (const SemanticError& e) {
            // The body still compiles, for its own errors, against a type that takes anything.
            diag_.itemIgnored(e, s.pos);
            r->returnType = anyType();
        }
    }
    Symbol sym;
    sym.kind = Symbol::Routines;
    sym.name = s.name;
    sym.pos = s.pos;
    sym.routines.push_back(r);
    // The root scope lets the body call itself, and the interface scope shows the routine to other
    // units. Both symbols hold the same Routine, so the code that compileRoutineBody sets at its
    // end is seen through either.
    root_->declare(sym);
    iface->scope->declare(sym);
    out_.iface = iface;
    compileRoutineBody(r, s, *root_);
}

void Compiler::compilePackageSpec()
{
    auto iface = std::make_shared<UnitInterface>();
    iface->id = unitId_;
    iface->owner = owner_;
    iface->name = unit_->name;
    iface->kind = Unit::Package;
    iface->scope = std::make_unique<Scope>(nullptr, 0);
    iface->scope->qualifier = unit_->name;
    // While this is set, declareVariable puts variables into package state instead of a frame. It
    // is cleared again once the declarations are done.
    packageLevel_ = true;
    auto init = newCodeBody();
    auto block = std::make_unique<BlockEx>();
    declare(unit_->block->decls, *iface->scope, block->init);
    packageLevel_ = false;
    // A constant alone does not give the package state; a variable that can change or a cursor
    // does.
    for (const Symbol* s : iface->scope->inOrder())
        if ((s->kind == Symbol::Variable && !s->constant) || s->kind == Symbol::Cursor) iface->hasState = true;
    // The body goes on numbering from this count, so it is taken only after every declaration has
    // its slot.
    iface->stateSlots = packageSlots_;
    init->body = std::move(block);
    init->frameSize = slots_;
    init->packageId = unitId_;
    init->unitName = owner_ + "." + unit_->name;
    out_.main = init;
    out_.iface = iface;
    out_.stateSlots = packageSlots_;
}

void Compiler::compilePackageBody()
{
    if (!spec_) {
        diag_.add(unit_->namePos, "PLS-00304: cannot compile body of '" + unit_->name + "' without its specification");
        return;
    }
    // The package's state and routines belong to the specification's object.
    unitId_ = spec_->id;
    // The body's slots follow those of the specification: if that one used slots 0 to 2, the first
    // variable of the body gets 3. Starting from 0 would make both parts share storage.
    packageSlots_ = spec_->stateSlots;
    // With the specification's scope as parent, the body sees all names declared there, also those
    // that other units cannot see from here on.
    Scope body(spec_->scope.get(), 0);
    body.qualifier = unit_->name;
    auto init = newCodeBody();
    auto block = std::make_unique<BlockEx>();
    packageLevel_ = true;
    declare(unit_->block->decls, body, block->init);
    // Must be cleared before the statements are compiled. Loop indexes and records declared from
    // there on belong in the frame of the initialization code and not in package state.
    packageLevel_ = false;
    // Comes after all declarations, because a routine of the specification may get its body
    // anywhere among them.
    checkPackageBodies(*spec_->scope, body);
    if (!unit_->block->body.empty()) block->body = compileStatements(unit_->block->body, body);
    block->handlers = compileHandlers(unit_->block->handlers, body);
    init->body = std::move(block);
    init->frameSize = slots_;
    init->packageId = unitId_;
    init->unitName = owner_ + "." + unit_->name;
    out_.main = init;
    out_.stateSlots = packageSlots_;
    for (const Symbol* s : body.inOrder())
        if (s->kind == Symbol::Variable || s->kind == Symbol::Cursor) spec_->hasState = true;
}

// Reports each routine of the specification that has no code and each cursor that has no query
// (PLS-00323), then the routines that the body itself declared ahead but did not define.
void Compiler::checkPackageBodies(const Scope& spec, const Scope& body)
{
    for (const Symbol* s : spec.inOrder()) {
        if (s->kind == Symbol::Routines) {
            for (const RoutinePtr& r : s->routines)
                if (!r->code)
                    diag_.add(unit_->namePos, plsMessage(323, {s->name}));
        }
        if (s->kind == Symbol::Cursor && !s->cursor->query)
            diag_.add(unit_->namePos, plsMessage(323, {s->name}));
    }
    reportForwardDeclarations(0);
    (void)body;
}

void Compiler::compileTrigger()
{
    const TriggerHeader& h = unit_->trigger;
    auto rowType = std::make_shared<PlType>();
    rowType->kind = PlType::Record;
    // The record gets one field per table column, in table order, and rowColumns gets the names in
    // that same order, so a field index also finds its column name. Without a table the record has
    // no fields.
    if (triggerTable_) {
        rowType->name = triggerTable_->name + "%ROWTYPE";
        for (const CatColumn& c : triggerTable_->columns) {
            rowType->fields.push_back({c.name, columnPlType(c.type), nullptr});
            out_.rowColumns.push_back(c.name);
        }
    }
    auto declareRow = [&](Scope& scope, const std::string& name, bool isNew) {
        Symbol s;
        s.kind = Symbol::Variable;
        s.name = name;
        s.type = rowType;
        s.loc.kind = VarLoc::Row;
        s.loc.newRow = isNew;
        // Only the new row of a BEFORE trigger can be assigned to; the old row is constant at any
        // timing.
        s.constant = !isNew || h.timing != TriggerHeader::Before;
        scope.declare(s);
    };
    if (h.forEachRow) {
        // The body writes the rows with a colon, as in :NEW.SAL, so the colon is part of the
        // declared name. A statement-level trigger declares neither row.
        declareRow(*root_, ":" + h.newName, true);
        declareRow(*root_, ":" + h.oldName, false);
        if (h.when) {
            // The WHEN condition writes the rows without a colon. It gets a scope of its own with
            // no parent, which keeps these bare names out of the trigger body.
            Scope whenScope(nullptr, 0);
            declareRow(whenScope, h.newName, true);
            declareRow(whenScope, h.oldName, false);
            try {
                out_.when = compileCondition(*this, *h.when, whenScope);
            } catch (const SemanticError& e) {
                diag_.add(e.offset, e.text);
            }
        }
    }
    auto body = newCodeBody();
    body->body = compileBlock(*unit_->block, *root_);
    body->frameSize = slots_;
    body->unitName = owner_ + "." + unit_->name;
    out_.main = body;
}

// ------------------------------------------------------------------ blocks

void Compiler::reportForwardDeclarations(size_t from)
{
    // The list works as a stack. Only entries from index `from` on belong to the block that has
    // just ended; the resize drops them and leaves those of the enclosing blocks for later.
    for (size_t i = from; i < forwardDeclared_.size(); ++i)
        if (!forwardDeclared_[i].first->code)
            diag_.add(forwardDeclared_[i].second, plsMessage(328, {forwardDeclared_[i].first->name}));
    forwardDeclared_.resize(from);
}

ExPtr Compiler::compileBlock(Block& b, Scope& parent)
{
    // A block opens a new scope but no new frame. It stays on the level of its routine, and its
    // variables take further slots there.
    Scope scope(&parent, level_);
    scope.qualifier = b.label;
    auto node = std::make_unique<BlockEx>();
    node->pos = b.pos;
    // Remembers how many forward declarations the enclosing blocks have open, so that the check
    // after the declarations touches only those of this block.
    const size_t enclosingForwards = forwardDeclared_.size();
    declare(b.decls, scope, node->init);
    reportForwardDeclarations(enclosingForwards);
    node->body = compileStatements(b.body, scope);
    // Handlers are compiled in the block's own scope, so they can use the variables and exceptions
    // it declares.
    node->handlers = compileHandlers(b.handlers, scope);
    return node;
}

std::vector<Handler> Compiler::compileHandlers(std::vector<ExceptionHandler>& handlers, Scope& scope)
{
    std::vector<Handler> out;
    for (ExceptionHandler& h : handlers) {
        Handler handler;
        for (size_t i = 0; i < h.names.size(); ++i) {
            const std::vector<std::string>& n = h.names[i];
            if (n.size() == 1 && n[0] == "OTHERS") {
                handler.others = true;
                continue;
            }
            // A declared exception wins over a predefined one of the same name, as it does for
            // RAISE. The name must be used up completely.
            NameRef ref = findName(*this, n, scope);
            if (ref.symbol && ref.next == n.size() && ref.symbol->kind == Symbol::Exception) {
                handler.defs.push_back(ref.symbol->exception);
            } else if (const int code = n.size() == 1 || (n.size() == 2 && n[0] == "STANDARD")
                                             ? predefinedExceptionCode(n.back())
                                             : 0) {
                handler.codes.push_back(code);
            } else {
                // The error is recorded and not thrown, so the other names and the body of the
                // handler are still compiled.
                diag_.add(h.namePos[i], plsMessage(201, {joined(n)}));
            }
        }
        handler.body = compileStatements(h.body, scope);
        out.push_back(std::move(handler));
    }
    return out;
}

// ------------------------------------------------------------------ declarations

Symbol* Compiler::declareVariable(Scope& scope, const std::string& name, int pos, TypeRef type, bool constant)
{
    Symbol s;
    s.kind = Symbol::Variable;
    s.name = name;
    s.pos = pos;
    s.type = std::move(type);
    s.constant = constant;
    // Storage is chosen by where the declaration stands. Package variables are found by package id
    // and slot and use a counter of their own; all others are found by frame level and slot.
    if (packageLevel_) {
        s.loc.kind = VarLoc::Package;
        s.loc.package = unitId_;
        s.loc.slot = packageSlots_++;
    } else {
        s.loc.kind = VarLoc::Frame;
        s.loc.level = level_;
        s.loc.slot = newSlot();
    }
    // The slot has already been taken when the name turns out to be a duplicate. It then stays
    // unused, which costs only space.
    return declareOnce(scope, std::move(s));
}

TargetPtr Compiler::targetFor(const Symbol& var) const
{
    TargetPtr t;
    // Builds a new node on each call, since the caller owns what it gets. The Row case always
    // throws, so `t` is set when the switch is left.
    switch (var.loc.kind) {
    case VarLoc::Frame:
        t = std::make_unique<FrameVar>(var.loc.level, var.loc.slot);
        break;
    case VarLoc::Package:
        t = std::make_unique<PackageVar>(var.loc.package, var.loc.slot);
        break;
    case VarLoc::Bind:
        t = std::make_unique<BindVar>(var.loc.slot);
        break;
    case VarLoc::Constant:
        t = std::make_unique<ConstTarget>(var.loc.value);
        break;
    case VarLoc::Row:
        // A whole :NEW record has no storage of its own; fields are read by column.
        semanticError(var.pos, plsMessage(382));
    }
    t->type = var.type;
    // Constants come out as read-only targets. Code that has to store into one itself, such as
    // compileCursor for its parameters, clears the flag afterwards.
    t->readOnly = var.constant;
    t->pos = var.pos;
    return t;
}

void Compiler::declare(std::vector<DeclPtr>& decls, Scope& scope, ExList& init)
{
    for (DeclPtr& dp : decls) {
        Decl& d = *dp;
        // The try sits inside the loop, so a bad declaration is recorded and skipped while the
        // ones after it are still declared.
        try {
            switch (d.kind) {
            case Decl::Variable: {
                auto& v = static_cast<VariableDecl&>(d);
                TypeRef type = resolveType(v.type, scope);
                if (type->kind == PlType::Exception) semanticError(v.type.pos, plsMessage(488, {joined(v.type.ref)}));
                if (v.notNull && !type->notNull) {
                    // Types are shared between variables, so NOT NULL is set on a copy. Setting it
                    // on the original would change every other variable of that type.
                    auto copy = std::make_shared<PlType>(*type);
                    copy->notNull = true;
                    type = copy;
                }
                if (v.constant && !v.init)
                    semanticError(v.pos, "PLS-00322: declaration of a constant '" + v.name +
                                             "' must contain an initialization assignment");
                if (type->notNull && !v.init)
                    semanticError(v.pos, "PLS-00218: a variable declared NOT NULL must have an initialization "
                                         "assignment");
                // The value is compiled before the name is declared, so in an inner block x NUMBER
                // := x takes its value from the outer x.
                EvPtr value = v.init ? compileExpr(*this, *v.init, scope) : nullptr;
                if (value) checkAssignable(*type, *value);
                Symbol* sym = declareVariable(scope, v.name, v.pos, type, v.constant);
                // A node is added also for a variable without an initial value; its `init` is then
                // null.
                auto ex = std::make_unique<InitEx>();
                ex->pos = v.pos;
                ex->target = targetFor(*sym);
                ex->init = std::move(value);
                init.push_back(std::move(ex));
                break;
            }
            case Decl::Cursor: {
                auto& c = static_cast<CursorDecl&>(d);
                // A cursor may first be declared without a query and get it later. The existing
                // definition is then filled in place, so code that already refers to it finds the
                // query.
                Symbol* existing = scope.find(c.name);
                if (existing && existing->kind == Symbol::Cursor && !existing->cursor->query && c.query) {
                    // The body of a cursor the package specification declared.
                    auto def =
                        compileCursor(c.name, c.params, std::move(c.query), c.queryPos, c.queryEnd, scope);
                    existing->cursor->query = def->query;
                    existing->cursor->rowType = def->rowType;
                    existing->cursor->forUpdate = def->forUpdate;
                    break;
                }
                if (!existing && spec_ && packageLevel_) {
                    Symbol* specCursor = spec_->scope->find(c.name);
                    if (specCursor && specCursor->kind == Symbol::Cursor && !specCursor->cursor->query) {
                        auto def = compileCursor(c.name, c.params, std::move(c.query), c.queryPos, c.queryEnd,
                                                 scope);
                        specCursor->cursor->query = def->query;
                        specCursor->cursor->rowType = def->rowType;
                        specCursor->cursor->forUpdate = def->forUpdate;
                        // The query was compiled against the parameters of this declaration, so
                        // their targets must move over with it. The old targets would point to
                        // slots the query does not read.
                        specCursor->cursor->params = def->params;
                        specCursor->cursor->paramTargets = std::move(def->paramTargets);
                        break;
                    }
                }
                auto def = compileCursor(c.name, c.params, std::move(c.query), c.queryPos, c.queryEnd, scope);
                // Only a cursor without a query needs its RETURN type here. With a query, the row
                // type comes from the columns it selects.
                if (c.returnType && !def->rowType) def->rowType = resolveType(*c.returnType, scope);
                Symbol s;
                s.kind = Symbol::Cursor;
                s.name = c.name;
                s.pos = c.pos;
                s.cursor = def;
                // The cursor's state lives where a variable of this scope would.
                Symbol* holder = declareVariable(scope, "%CURSOR " + c.name, c.pos, refCursorType(), false);
                def->state = targetFor(*holder);
                declareOnce(scope, std::move(s));
                break;
            }
            case Decl::RecordType: {
                auto& r = static_cast<RecordTypeDecl&>(d);
                auto t = std::make_shared<PlType>();
                t->kind = PlType::Record;
                t->name = r.name;
                for (RecordField& f : r.fields) {
                    TypeRef ft = resolveType(f.type, scope);
                    // A field name used twice in one record is PLS-00410. The whole type is then
                    // skipped, since it is declared only after the loop.
                    if (t->fieldIndex(f.name) >= 0) semanticError(f.pos, plsMessage(410));
                    std::shared_ptr<const Ev> init;
                    if (f.init) {
                        EvPtr value = compileExpr(*this, *f.init, scope);
                        checkAssignable(*ft, *value);
                        init = std::move(value);
                    }
                    t->fields.push_back({f.name, ft, std::move(init)});
                }
                declareType(scope, r.name, r.pos, t);
                break;
            }
            case Decl::TableType: {
                auto& tt = static_cast<TableTypeDecl&>(d);
                auto t = std::make_shared<PlType>();
                t->kind = PlType::Collection;
                t->name = tt.name;
                t->element = resolveType(tt.element, scope);
                t->indexed = tt.indexed;
                t->varrayLimit = tt.varrayLimit;
                if (tt.indexed) {
                    const TypeRef index = resolveType(tt.indexType, scope);
                    // Tells an index by text, such as VARCHAR2, from one by number. It matters
                    // only for an indexed table, so it is set only here.
                    t->indexByText = index->isCharacter();
                }
                declareType(scope, tt.name, tt.pos, t);
                break;
            }
            case Decl::RefCursorType:
            case Decl::Subtype: {
                TypeRef t;
                if (d.kind == Decl::RefCursorType) {
                    auto rc = std::make_shared<PlType>(*refCursorType());
                    rc->name = d.name;
                    t = rc;
                } else {
                    auto& st = static_cast<SubtypeDecl&>(d);
                    // A subtype is a copy of its base, so its own NOT NULL does not reach the
                    // base. If the base is already NOT NULL, the copy stays so.
                    auto sub = std::make_shared<PlType>(*resolveType(st.base, scope));
                    if (st.notNull) sub->notNull = true;
                    t = sub;
                }
                declareType(scope, d.name, d.pos, t);
                break;
            }
            case Decl::Exception: {
                Symbol s;
                s.kind = Symbol::Exception;
                s.name = d.name;
                s.pos = d.pos;
                // Each declaration makes its own definition, so exceptions of the same name in two
                // scopes are different ones.
                s.exception = std::make_shared<ExceptionDef>();
                s.exception->name = d.name;
                declareOnce(scope, std::move(s));
                break;
            }
            case Decl::ExceptionInit: {
                auto& ei = static_cast<ExceptionInitDecl&>(d);
                Symbol* s = scope.find(ei.name);
                if (!s || s->kind != Symbol::Exception) semanticError(ei.pos, plsMessage(201, {ei.name}));
                const std::optional<std::int64_t> code = integerOfText(ei.code);
                // Codes are stored without their sign: -20001 becomes 20001. The ANSI code 100 for
                // "no data found" is the exception and becomes 1403. Zero, other positive numbers,
                // values of -1000000 and below and text that is no integer give PLS-00701.
                if (code == 100)
                    s->exception->code = 1403;
                else if (code && *code < 0 && *code > -1000000)
                    s->exception->code = int(-*code);
                else
                    semanticError(ei.codePos, plsMessage(701, {ei.code}));
                break;
            }
            case Decl::Pragma:
                break;
            case Decl::Subprogram:
                declareRoutine(static_cast<SubprogramDecl&>(d), scope);
                break;
            }
        } catch (const SemanticError& e) {
            diag_.itemIgnored(e, d.pos);
        }
    }
}

void Compiler::declareRoutine(SubprogramDecl& d, Scope& scope)
{
    Subprogram& s = *d.sub;
    // Read once at the start and used below for the ids, the lookup in the specification and the
    // forward check.
    const bool atPackageLevel = packageLevel_;
    auto r = std::make_shared<Routine>();
    r->name = s.name;
    r->isFunction = s.isFunction;
    r->pos = s.pos;
    // A routine local to a block gets unit id 0 and its bare name. One at package level gets the
    // id of the unit and a name such as PKG.P.
    r->unitId = atPackageLevel ? unitId_ : 0;
    r->qualifiedName = atPackageLevel && !unit_->name.empty() ? unit_->name + "." + s.name : s.name;
    r->params = compileParams(s.params, scope);
    if (s.isFunction) r->returnType = resolveType(*s.returnType, scope);

    // A body for an earlier declaration (forward or in the package specification).
    RoutinePtr target;
    // A routine of the specification takes the body of this compile also when an earlier
    // compile of the body gave it one.
    auto findDeclared = [&](Symbol* sym, bool ofSpecification) {
        if (!sym || sym->kind != Symbol::Routines) return;
        for (const RoutinePtr& existing : sym->routines) {
            const bool open = !existing->code || (ofSpecification && !out_.bodies.holds(*existing));
            if (open && sameSignature(*existing, r->params, r->isFunction)) target = existing;
        }
    };
    Symbol* local = scope.find(s.name);
    // Routines may share a name as overloads, but a routine cannot share one with a variable,
    // type, cursor or exception of the same scope.
    if (local && local->kind != Symbol::Routines) semanticError(s.namePos, plsMessage(371, {s.name}));
    findDeclared(local, false);
    // The specification is searched only when the body's own scope has no match, and only for
    // routines at package level. A nested routine that happens to have the same name never fills a
    // public one.
    if (!target && spec_ && atPackageLevel) findDeclared(spec_->scope->find(s.name), true);
    if (!target) {
        target = r;
        if (local) {
            // The number of routines already under this name becomes the overload index: the
            // second one gets 1, the third 2.
            r->overload = int(local->routines.size());
            local->routines.push_back(r);
        } else {
            Symbol sym;
            sym.kind = Symbol::Routines;
            sym.name = s.name;
            sym.pos = s.pos;
            sym.routines.push_back(r);
            scope.declare(std::move(sym));
        }
    } else {
        target->params = r->params; // the body's defaults and vars
    }
    if (!s.body) {
        // A routine without a body is noted so that its absence can be reported when the
        // declarations end. In a package specification that is the normal form, so nothing is
        // noted there; checkPackageBodies does that check when the body is compiled.
        if (!atPackageLevel || spec_) forwardDeclared_.emplace_back(target, s.pos);
        return;
    }
    // The routine is already in scope at this point, so its body can call it recursively. If an
    // earlier declaration matched, that Routine gets the code and `r` is dropped.
    compileRoutineBody(target, s, scope);
}

std::vector<ParamInfo> Compiler::compileParams(std::vector<Param>& params, Scope& scope)
{
    std::vector<ParamInfo> out;
    for (Param& p : params) {
        ParamInfo info;
        info.name = p.name;
        info.mode = p.mode;
        info.type = resolveType(p.type, scope);
        // A formal parameter has no length of its own: a CHAR one holds what it is given,
        // not the one character a CHAR variable has by default.
        if (p.type.kind == TypeSpec::Scalar && p.type.scalar.length < 0 && info.type &&
            info.type->kind == PlType::Char) {
            // The type may be shared, so the length is removed on a copy.
            auto unconstrained = std::make_shared<PlType>(*info.type);
            unconstrained->length = -1;
            info.type = unconstrained;
        }
        info.defaultText = p.defaultText;
        // Compares with the parameters before it, so the second use of a name is the one reported
        // (PLS-00410).
        for (const ParamInfo& earlier : out)
            if (earlier.name == p.name) semanticError(p.pos, plsMessage(410));
        // Defaults are compiled in the enclosing scope, where the parameters are not declared, so
        // a default cannot refer to another parameter.
        if (p.defaultValue) info.defaultValue = compileExpr(*this, *p.defaultValue, scope);
        out.push_back(std::move(info));
    }
    return out;
}

void Compiler::compileRoutineBody(const RoutinePtr& routine, Subprogram& s, Scope& scope)
{
    Routine& r = *routine;
    // Routines are compiled in the middle of their enclosing block, so everything that describes
    // the current frame is saved here and put back after the body. A new piece of per-routine
    // state has to be added in both places.
    const int savedLevel = level_, savedSlots = slots_, savedLoopIds = loopIds_;
    const bool savedPackageLevel = packageLevel_, savedInFunction = inFunction_;
    TypeRef savedReturn = returnType_;
    std::vector<LoopLabel> savedLoops = std::move(loops_);
    // The body starts without open loops. Otherwise an EXIT in a local routine could name a loop
    // of the code around it.
    loops_.clear();
    // A routine of a package starts at level 1; a local one lies one level deeper than the code
    // that declares it. A routine nested in a package procedure is therefore on level 2.
    level_ = packageLevel_ ? 1 : level_ + 1;
    // Parameters are declared first, so they take the lowest slots: with two parameters these are
    // 0 and 1, and the first local variable gets 2.
    slots_ = 0;
    packageLevel_ = false;
    inFunction_ = s.isFunction;
    returnType_ = r.returnType;

    Scope params(&scope, level_);
    params.qualifier = s.name;
    // r.params was made from s.params, so the indexes agree. It can only be empty instead, when
    // compileStandalone could not compile the list.
    for (size_t i = 0; i < r.params.size(); ++i) {
        ParamInfo& p = r.params[i];
        try {
            // IN parameters are declared constant, so the body cannot assign to them. The slot is
            // noted in the parameter, which tells where its argument belongs in the frame.
            Symbol* sym = declareVariable(params, p.name, s.params[i].pos, p.type, p.mode == ParamMode::In);
            p.slot = sym->loc.slot;
        } catch (const SemanticError& e) {
            diag_.itemIgnored(e, s.params[i].pos);
        }
    }
    auto code = newCodeBody();
    code->level = level_;
    // The block gets its own scope below the parameters, so a local variable may have the name of
    // a parameter and then hides it.
    code->body = compileBlock(*s.body, params);
    code->frameSize = slots_;
    code->unitName = owner_.empty() ? std::string() : owner_ + "." + unit_->name;
    code->packageId = unit_->kind == Unit::PackageBody ? unitId_ : 0;
    // An owner id of -1 means that the code does not run with the rights of its owner: this holds
    // for anonymous blocks and for units without definer rights.
    code->ownerId = unit_->kind == Unit::AnonymousBlock || !unit_->definerRights ? -1 : ownerId_;
    code->ownerName = owner_;
    for (const DeclPtr& d : s.body->decls)
        if (d->kind == Decl::Pragma && d->name == "AUTONOMOUS_TRANSACTION") code->autonomous = true;

    level_ = savedLevel;
    slots_ = savedSlots;
    // Unlike the other counters this one is not set back, so loops compiled later do not reuse the
    // ids given out inside the routine.
    loopIds_ = std::max(loopIds_, savedLoopIds);
    packageLevel_ = savedPackageLevel;
    inFunction_ = savedInFunction;
    returnType_ = savedReturn;
    loops_ = std::move(savedLoops);
    // The code is attached last. A recursive call in the body was compiled while it was still null
    // and reaches it through the Routine.
    r.code = std::move(code);
    // declareRoutine asks this list whether a routine of the specification already got its body in
    // this compile, so an older body can be replaced but a new one is not.
    out_.bodies.add(routine);
}

std::shared_ptr<CursorDef> Compiler::compileCursor(const std::string& name, std::vector<Param>& params,
                                                   sql::QueryPtr query, int queryPos, int queryEnd,
                                                   Scope& scope)
{
    auto def = std::make_shared<CursorDef>();
    def->name = name;
    Scope paramScope(&scope, level_);
    // Types and defaults are resolved in the outer scope. Only the query below sees the
    // parameters, through paramScope.
    def->params = compileParams(params, scope);
    for (size_t i = 0; i < def->params.size(); ++i) {
        Symbol* sym = declareVariable(paramScope, def->params[i].name, params[i].pos, def->params[i].type, true);
        def->paramTargets.push_back(targetFor(*sym));
        // The parameters are constant for the query, but the arguments still have to be stored
        // into them, so these targets are made writable.
        def->paramTargets.back()->readOnly = false;
    }
    // A cursor declared without a query comes back with its parameters only; `query` and `rowType`
    // stay null until its body is found.
    if (!query) return def;
    // Must be read before the query is moved into the statement below.
    def->forUpdate = query->forUpdate != nullptr;
    auto stmt = std::make_unique<sql::SelectStmt>();
    stmt->pos = queryPos;
    stmt->query = std::move(query);
    def->query = compileSql(*this, std::move(stmt), paramScope, queryPos, queryEnd, def->forUpdate);
    def->rowType = def->query->rowType;
    return def;
}

// ------------------------------------------------------------------ types

TypeRef Compiler::resolveType(const TypeSpec& spec, Scope& scope)
{
    switch (spec.kind) {
    case TypeSpec::Scalar: {
        const sql::TypeName& t = spec.scalar;
        // Returns null for a name that is no built-in type, which becomes PLS-00201.
        TypeRef r = scalarType(t.name, t.length, t.precision, t.scale, t.charUnits);
        if (!r) semanticError(spec.pos, plsMessage(201, {t.name}));
        return r;
    }
    case TypeSpec::Named: {
        NameRef ref = findName(*this, spec.ref, scope);
        // Declared types come first, so a user's type hides a built-in one of the same name. Only
        // a single-part name is then tried as a built-in type, with -1 for each size that was not
        // given.
        if (ref.symbol && ref.next == spec.ref.size() && ref.symbol->kind == Symbol::Type) return ref.symbol->type;
        if (spec.ref.size() == 1)
            if (TypeRef r = scalarType(spec.ref[0], -1, -1, -1, false)) return r;
        // The name exists but is no type (PLS-00488); the line below is for a name that does not
        // exist at all (PLS-00201).
        if (ref.symbol && ref.next == spec.ref.size()) semanticError(spec.pos, plsMessage(488, {joined(spec.ref)}));
        semanticError(spec.pos, plsMessage(201, {joined(spec.ref)}));
    }
    case TypeSpec::TypeOf: {
        NameRef ref = findName(*this, spec.ref, scope);
        if (ref.symbol && spec.link.empty() && ref.symbol->kind == Symbol::Variable) {
            TypeRef t = ref.symbol->type;
            // The names that are left over after the variable walk down through record fields. For
            // rec.addr.zip%TYPE, `next` is 1 when rec is the variable, and the loop takes the type
            // of addr and then that of zip.
            for (size_t i = ref.next; i < spec.ref.size(); ++i) {
                const int field = t && t->kind == PlType::Record ? t->fieldIndex(spec.ref[i]) : -1;
                if (field < 0) semanticError(spec.pos, plsMessage(302, {spec.ref[i]}));
                t = t->fields[size_t(field)].type;
            }
            if (t->notNull) {
                // %TYPE takes the type of a variable but not its NOT NULL, so the flag is cleared
                // on a copy and the variable keeps it.
                auto copy = std::make_shared<PlType>(*t);
                copy->notNull = false;
                return copy;
            }
            return t;
        }
        if (spec.ref.size() >= 2) {
            // No variable fits, so the last name is read as a column and those before it as the
            // table: HR.EMP.SAL is column SAL of HR.EMP.
            std::vector<std::string> table(spec.ref.begin(), spec.ref.end() - 1);
            try {
                sql::Translator t(env_.translateEnv());
                t.setCurrentDb(&env_.db());
                auto rt = t.resolveTable(table, spec.link, spec.pos, "");
                if (rt.object) {
                    // The unit now depends on the table's definition, so the table is recorded
                    // before the column is looked up.
                    addDependency(*rt.object);
                    if (const CatColumn* col = rt.object->column(spec.ref.back())) return columnPlType(col->type);
                    semanticError(spec.pos, plsMessage(302, {spec.ref.back()}));
                }
            } catch (const OraError&) {
            }
        }
        semanticError(spec.pos, plsMessage(201, {joined(spec.ref)}));
    }
    case TypeSpec::RowTypeOf: {
        NameRef ref = findName(*this, spec.ref, scope);
        if (ref.symbol && spec.link.empty() && ref.next == spec.ref.size() && ref.symbol->kind == Symbol::Cursor) {
            // The cursor is known but has no row type yet, as when it was declared with neither a
            // query nor a RETURN type.
            if (!ref.symbol->cursor->rowType) semanticError(spec.pos, plsMessage(320));
            return ref.symbol->cursor->rowType;
        }
        try {
            sql::Translator t(env_.translateEnv());
            t.setCurrentDb(&env_.db());
            auto rt = t.resolveTable(spec.ref, spec.link, spec.pos, "");
            if (rt.object) {
                addDependency(*rt.object);
                auto rec = std::make_shared<PlType>();
                rec->kind = PlType::Record;
                rec->name = joined(spec.ref) + "%ROWTYPE";
                // The fields follow the table's column order and carry no default values.
                for (const CatColumn& c : rt.object->columns)
                    rec->fields.push_back({c.name, columnPlType(c.type), nullptr});
                return rec;
            }
        } catch (const OraError& e) {
            // ORA-00942 and ORA-00980 mean that no such table or synonym target exists, so they
            // end in the PLS-00201 below. Any other error is passed on with its own text.
            if (e.code() != 942 && e.code() != 980) semanticError(spec.pos, "PL/SQL: " + e.text());
        }
        semanticError(spec.pos, plsMessage(201, {joined(spec.ref)}));
    }
    }
    // Every case above returns or throws, so only a kind without a case gets here.
    semanticError(spec.pos, plsMessage(320));
}

} // namespace inst::plsql
