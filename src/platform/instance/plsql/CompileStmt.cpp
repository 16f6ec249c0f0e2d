/*
 * Turns parsed PL/SQL statements into executable nodes. Compiler::compileStatements walks a
 * statement list, hands each statement to a StatementCompiler and stamps the resulting node with
 * its line. That class dispatches on the statement kind, checks what can be known at compile time
 * and goes back to the Compiler for nested bodies and blocks, so the two recurse into each other.
 * They share the Compiler's stack of open loops, which EXIT and CONTINUE search. A failed check
 * leaves as a SemanticError and is caught once per statement, so the statements after it still
 * compile.
 */
#include "CompileExpr.h"
#include "Compiler.h"
#include "CursorNodes.h"
#include "Dynamic.h"
#include "ExprNodes.h"
#include "SqlNodes.h"
#include "StmtNodes.h"

namespace inst::plsql {

using sql::ExprKind;

namespace {

// Makes an empty node that carries the statement's source offset. The methods below start from it,
// so a node has a position even before its parts are filled in.
template <typename T> std::unique_ptr<T> node(const Stmt& s)
{
    auto n = std::make_unique<T>();
    n->pos = s.pos;
    return n;
}

// Compiles one statement against one scope. It keeps only references, so the Compiler and the
// Scope must outlive it; compileStatements builds a fresh one for each statement and drops it at
// once.
class StatementCompiler
{
public:
    StatementCompiler(Compiler& c, Scope& scope) : c_(c), scope_(scope) {}

    // The static_casts rely on the parser giving each Stmt the kind that matches its real class. A
    // new kind needs both its class and a case here.
    ExPtr compile(Stmt& s)
    {
        switch (s.kind) {
        case Stmt::Null:
            return node<NullEx>(s);
        case Stmt::Assign:
            return assign(static_cast<AssignStmt&>(s));
        case Stmt::Call: {
            auto n = node<EvalEx>(s);
            n->call = compileProcedureCall(c_, *static_cast<CallStmt&>(s).call, scope_);
            return n;
        }
        case Stmt::If:
            return ifStatement(static_cast<IfStmt&>(s));
        case Stmt::Case:
            return caseStatement(static_cast<CaseStmt&>(s));
        case Stmt::Loop:
            return loop(static_cast<LoopStmt&>(s));
        case Stmt::While:
            return whileLoop(static_cast<WhileStmt&>(s));
        case Stmt::ForRange:
            return forRange(static_cast<ForRangeStmt&>(s));
        case Stmt::ForCursor:
            return forCursor(static_cast<ForCursorStmt&>(s));
        case Stmt::Exit:
        case Stmt::Continue:
            return exitStatement(static_cast<ExitStmt&>(s));
        case Stmt::Return:
            return returnStatement(static_cast<ReturnStmt&>(s));
        case Stmt::Raise:
            return raise(static_cast<RaiseStmt&>(s));
        case Stmt::Block: {
            ExPtr b = c_.compileBlock(*static_cast<BlockStmt&>(s).block, scope_);
            // compileBlock has set the offset of the block itself; the offset of the statement
            // replaces it, because compileStatements derives the line from the statement too.
            b->pos = s.pos;
            return b;
        }
        case Stmt::Sql:
            return compileSqlStatement(c_, static_cast<SqlStmt&>(s), scope_);
        case Stmt::Open:
            return open(static_cast<OpenStmt&>(s));
        case Stmt::OpenFor:
            return openFor(static_cast<OpenForStmt&>(s));
        case Stmt::Fetch:
            return fetch(static_cast<FetchStmt&>(s));
        case Stmt::Close:
            return close(static_cast<CloseStmt&>(s));
        case Stmt::ExecuteImmediate:
            return executeImmediate(static_cast<ExecuteImmediateStmt&>(s));
        }
        // Reached only by a kind that has no case above; it yields the same node as a NULL
        // statement.
        return node<NullEx>(s);
    }

private:
    ExList body(StmtList& list, Scope& scope) { return c_.compileStatements(list, scope); }

    ExPtr assign(AssignStmt& s)
    {
        auto n = node<AssignEx>(s);
        n->target = compileTarget(c_, *s.target, scope_);
        n->value = compileExpr(c_, *s.value, scope_);
        // The check is skipped when the target's type is not known at compile time, and then
        // nothing is verified here.
        if (n->target->type) checkAssignable(*n->target->type, *n->value);
        return n;
    }

    ExPtr ifStatement(IfStmt& s)
    {
        auto n = node<IfEx>(s);
        // Conditions and branches are parallel lists: branch i belongs to condition i, so both
        // must grow in the same step.
        for (size_t i = 0; i < s.conditions.size(); ++i) {
            n->conditions.push_back(compileCondition(c_, *s.conditions[i], scope_));
            n->branches.push_back(body(s.branches[i], scope_));
        }
        if (s.hasElse) n->otherwise = body(s.elseBranch, scope_);
        return n;
    }

    ExPtr caseStatement(CaseStmt& s)
    {
        auto n = node<CaseEx>(s);
        if (s.selector) n->selector = compileExpr(c_, *s.selector, scope_);
        for (size_t i = 0; i < s.whens.size(); ++i) {
            // With a selector each WHEN is a value of any type to compare with it. Without one
            // each WHEN must be a BOOLEAN expression, so compileCondition raises PLS-00382 for
            // anything else.
            n->whens.push_back(s.selector ? compileExpr(c_, *s.whens[i], scope_)
                                          : compileCondition(c_, *s.whens[i], scope_));
            n->branches.push_back(body(s.branches[i], scope_));
        }
        // Kept apart from the statement list, because an ELSE whose statements all failed to
        // compile leaves `otherwise` empty and would look like no ELSE at all.
        n->hasElse = s.hasElse;
        if (s.hasElse) n->otherwise = body(s.elseBranch, scope_);
        return n;
    }

    // Runs `compileBody` with the loop's label known to EXIT and CONTINUE.
    template <typename F> int withLoop(const std::string& label, F&& compileBody)
    {
        // The id, not the label, ties an EXIT node to its loop, so unlabelled loops and loops that
        // share a label stay distinct.
        const int id = c_.newLoopId();
        c_.loops().push_back({label, id});
        // A destructor takes the label off again, so the stack is also right when compileBody
        // throws. A label left behind would let a later EXIT name a loop that has ended.
        struct Pop
        {
            Compiler& c;
            ~Pop() { c.loops().pop_back(); }
        } pop{c_};
        compileBody(id);
        return id;
    }

    ExPtr loop(LoopStmt& s)
    {
        auto n = node<LoopEx>(s);
        n->id = withLoop(s.label, [&](int) { n->body = body(s.body, scope_); });
        return n;
    }

    ExPtr whileLoop(WhileStmt& s)
    {
        auto n = node<WhileEx>(s);
        // The condition is compiled before the loop goes on the stack, as it is not part of the
        // body.
        n->condition = compileCondition(c_, *s.condition, scope_);
        n->id = withLoop(s.label, [&](int) { n->body = body(s.body, scope_); });
        return n;
    }

    ExPtr forRange(ForRangeStmt& s)
    {
        auto n = node<ForRangeEx>(s);
        // Both bounds are compiled in the outer scope, before the index exists. In FOR i IN i..10
        // the lower bound is therefore an i declared outside the loop.
        n->low = compileExpr(c_, *s.low, scope_);
        n->high = compileExpr(c_, *s.high, scope_);
        n->reverse = s.reverse;
        // The inner scope stays on the current level, so the index takes a slot in the frame of
        // the enclosing routine. The loop label becomes the qualifier, which lets the body write
        // label.i.
        Scope inner(&scope_, c_.level());
        inner.qualifier = s.label;
        // The index is declared constant, so targetFor marks it read-only for the body.
        Symbol* index = c_.declareVariable(inner, s.var, s.varPos, integerType(), true);
        n->index = c_.targetFor(*index);
        n->id = withLoop(s.label, [&](int) { n->body = body(s.body, inner); });
        return n;
    }

    ExPtr forCursor(ForCursorStmt& s)
    {
        auto n = node<ForCursorEx>(s);
        TypeRef rowType;
        // An inline query is compiled here and the node owns the result. Otherwise a declared
        // cursor is named and the node shares its definition. Both ways yield the row type that
        // the loop record needs.
        if (s.query) {
            auto stmt = std::make_unique<sql::SelectStmt>();
            stmt->pos = s.queryPos;
            stmt->query = std::move(s.query);
            n->query = compileSql(c_, std::move(stmt), scope_, s.queryPos, s.queryEnd);
            rowType = n->query->rowType;
        } else {
            const sql::Expr& ce = *s.cursor;
            NameRef ref = findName(c_, ce.names, scope_);
            // The name must be used up completely by the cursor. A name that resolves to something
            // else gives PLS-00456, one that resolves to nothing PLS-00201.
            if (!ref.symbol || ref.symbol->kind != Symbol::Cursor || ref.next != ce.names.size())
                semanticError(ce.pos, plsMessage(ref.symbol ? 456 : 201, {ce.names.back()}));
            n->def = ref.symbol->cursor;
            for (sql::ExprPtr& a : s.cursor->args)
                n->args.push_back(compileExpr(c_, *a, scope_));
            if (n->args.size() > n->def->params.size()) semanticError(ce.pos, plsMessage(306, {ce.names.back()}));
            rowType = n->def->rowType;
        }
        Scope inner(&scope_, c_.level());
        inner.qualifier = s.label;
        // The record is new for this loop and not constant, so the body may assign to its fields.
        // It hides an outer variable of the same name.
        Symbol* record = c_.declareVariable(inner, s.var, s.varPos, rowType, false);
        n->record = c_.targetFor(*record);
        n->id = withLoop(s.label, [&](int) { n->body = body(s.body, inner); });
        return n;
    }

    ExPtr exitStatement(ExitStmt& s)
    {
        auto n = node<ExitEx>(s);
        n->kind = s.kind == Stmt::Exit ? FlowKind::Exit : FlowKind::Continue;
        std::vector<LoopLabel>& loops = c_.loops();
        // This must come before back(), which is undefined on an empty vector.
        if (loops.empty()) semanticError(s.pos, plsMessage(376));
        n->loop = loops.back().id;
        if (!s.target.empty()) {
            // The search runs from the innermost loop outwards, so where nested loops share a
            // label the nearest one is taken.
            auto it = std::find_if(loops.rbegin(), loops.rend(), [&](const LoopLabel& l) { return l.name == s.target; });
            if (it == loops.rend()) semanticError(s.pos, plsMessage(201, {s.target}));
            n->loop = it->id;
        }
        if (s.when) n->when = compileCondition(c_, *s.when, scope_);
        return n;
    }

    ExPtr returnStatement(ReturnStmt& s)
    {
        auto n = node<ReturnEx>(s);
        // A function must return a value (PLS-00503) and anything else must not (PLS-00372).
        if (c_.inFunction()) {
            if (!s.value) semanticError(s.pos, plsMessage(503));
            EvPtr v = compileExpr(c_, *s.value, scope_);
            checkAssignable(*c_.returnType(), *v);
            // checkAssignable only tells whether the types fit. The conversion node brings the
            // value to the declared return type, so a NUMBER returned from a VARCHAR2 function
            // reaches the caller as text.
            auto conv = std::make_unique<ConvertEv>();
            conv->type = c_.returnType();
            conv->pos = v->pos;
            conv->a = std::move(v);
            n->value = std::move(conv);
        } else if (s.value) {
            semanticError(s.pos, plsMessage(372));
        }
        return n;
    }

    ExPtr raise(RaiseStmt& s)
    {
        auto n = node<RaiseEx>(s);
        if (s.exception.empty()) {
            n->reraise = true;
            return n;
        }
        // Declared exceptions are looked up before the predefined ones, so a user's own
        // NO_DATA_FOUND hides the built-in one.
        NameRef ref = findName(c_, s.exception, scope_);
        if (ref.symbol && ref.symbol->kind == Symbol::Exception && ref.next == s.exception.size()) {
            n->def = ref.symbol->exception;
            return n;
        }
        // A predefined exception has no symbol, only an error code, where 0 means that the name is
        // unknown. It may be written alone or behind STANDARD.
        if (const int code = predefinedExceptionCode(s.exception.back()); code && (s.exception.size() == 1 ||
                                                                                   s.exception[0] == "STANDARD")) {
            n->code = code;
            return n;
        }
        std::string name;
        for (const std::string& part : s.exception)
            name += (name.empty() ? "" : ".") + part;
        semanticError(s.namePos, plsMessage(201, {name}));
    }

    // The cursor an OPEN, FETCH or CLOSE names: a declared cursor or a cursor variable.
    void cursorOf(sql::Expr& e, std::shared_ptr<CursorDef>& def, TargetPtr& variable)
    {
        // On return exactly one of `def` and `variable` is set; every other outcome throws. A Call
        // is a cursor with arguments, such as c(10), and can only be a declared cursor.
        if (e.kind == ExprKind::Name || e.kind == ExprKind::Call) {
            NameRef ref = findName(c_, e.names, scope_);
            if (ref.symbol && ref.symbol->kind == Symbol::Cursor && ref.next == e.names.size()) {
                def = ref.symbol->cursor;
                return;
            }
            if (e.kind == ExprKind::Name && ref.symbol && ref.symbol->kind == Symbol::Variable &&
                ref.symbol->type->kind == PlType::RefCursor) {
                variable = compileTarget(c_, e, scope_);
                return;
            }
            // A single unknown name is reported as undeclared (PLS-00201) instead of as a wrong
            // kind of object (PLS-00456).
            if (e.kind == ExprKind::Name && e.names.size() == 1 && !ref.symbol) {
                semanticError(e.pos, plsMessage(201, {e.names[0]}));
            }
        }
        if (e.kind == ExprKind::Bind) {
            variable = compileTarget(c_, e, scope_);
            return;
        }
        semanticError(e.pos, plsMessage(456, {sourceText(c_, e)}));
    }

    ExPtr open(OpenStmt& s)
    {
        auto n = node<OpenEx>(s);
        TargetPtr variable;
        cursorOf(*s.cursor, n->def, variable);
        // A cursor variable has no query of its own, so a plain OPEN refuses it; openFor is the
        // form that supplies one.
        if (!n->def) semanticError(s.cursor->pos, plsMessage(456, {sourceText(c_, *s.cursor)}));
        if (s.cursor->kind == ExprKind::Call) {
            const CursorDef& def = *n->def;
            std::vector<sql::ExprPtr>& actuals = s.cursor->args;
            // One entry per formal parameter, null until an argument fills it. For parameters (a,
            // b, c) and OPEN x(1, c => 3), entries 0 and 2 are set and b stays null.
            n->args.resize(def.params.size());
            size_t positional = 0;
            for (sql::ExprPtr& a : actuals) {
                size_t at = positional;
                if (!a->argName.empty()) {
                    // The size of the list stands for "not found". A named argument without a
                    // matching parameter and a surplus positional one thus fail the same range
                    // check below.
                    at = def.params.size();
                    for (size_t i = 0; i < def.params.size(); ++i)
                        if (def.params[i].name == a->argName) at = i;
                } else {
                    ++positional;
                }
                if (at >= def.params.size()) semanticError(s.cursor->pos, plsMessage(306, {def.name}));
                n->args[at] = compileExpr(c_, *a, scope_);
            }
        }
        // Each parameter without an argument must have a default. An empty `args` means that no
        // arguments were recorded, so then every parameter needs one.
        for (size_t i = 0; i < n->def->params.size(); ++i)
            if (!n->args.empty() ? !n->args[i] && !n->def->params[i].defaultValue : !n->def->params[i].defaultValue)
                semanticError(s.cursor->pos, plsMessage(306, {n->def->name}));
        return n;
    }

    ExPtr openFor(OpenForStmt& s)
    {
        auto n = node<OpenForEx>(s);
        n->variable = compileTarget(c_, *s.cursor, scope_);
        // A target of unknown type or of type Any passes, because what it holds is only known when
        // the statement runs.
        if (n->variable->type && n->variable->type->kind != PlType::RefCursor && n->variable->type->kind != PlType::Any)
            semanticError(s.cursor->pos, plsMessage(382));
        if (s.query) {
            auto stmt = std::make_unique<sql::SelectStmt>();
            stmt->pos = s.queryPos;
            stmt->query = std::move(s.query);
            n->query = compileSql(c_, std::move(stmt), scope_, s.queryPos, s.queryEnd);
        } else {
            n->dynamicText = compileExpr(c_, *s.dynamicText, scope_);
            for (sql::ExprPtr& a : s.usingArgs)
                n->usingArgs.push_back(compileExpr(c_, *a, scope_));
        }
        return n;
    }

    ExPtr fetch(FetchStmt& s)
    {
        auto n = node<FetchEx>(s);
        cursorOf(*s.cursor, n->def, n->variable);
        for (sql::ExprPtr& t : s.into)
            n->into.push_back(compileTarget(c_, *t, scope_));
        n->bulk = s.bulkCollect;
        if (s.limit) n->limit = compileExpr(c_, *s.limit, scope_);
        // The column count can be compared only for a declared cursor whose row type is known.
        // With three columns, two targets give PLS-00394, while one record target takes the whole
        // row and passes here. BULK COLLECT is left out of the check.
        if (n->def && n->def->rowType && !n->bulk) {
            const size_t columns = n->def->rowType->fields.size();
            const bool oneRecord = n->into.size() == 1 && n->into[0]->type &&
                                   n->into[0]->type->kind == PlType::Record;
            if (!oneRecord && n->into.size() != columns) semanticError(s.pos, plsMessage(394));
        }
        return n;
    }

    ExPtr close(CloseStmt& s)
    {
        auto n = node<CloseEx>(s);
        cursorOf(*s.cursor, n->def, n->variable);
        return n;
    }

    ExPtr executeImmediate(ExecuteImmediateStmt& s)
    {
        auto n = node<ExecuteImmediateEx>(s);
        n->text = compileExpr(c_, *s.text, scope_);
        for (sql::ExprPtr& t : s.into)
            n->into.push_back(compileTarget(c_, *t, scope_));
        for (UsingArg& a : s.usingArgs) {
            // Both lists have an entry for each USING argument, so index i means the same argument
            // in both. IN fills only the value, OUT only the target, and IN OUT compiles the
            // expression twice to fill both.
            n->usingValues.push_back(a.mode == ParamMode::Out ? nullptr : compileExpr(c_, *a.value, scope_));
            n->usingOut.push_back(a.mode == ParamMode::In ? nullptr : compileTarget(c_, *a.value, scope_));
        }
        for (sql::ExprPtr& t : s.returningInto)
            n->returningInto.push_back(compileTarget(c_, *t, scope_));
        return n;
    }

    Compiler& c_;
    Scope& scope_;
};

} // namespace

ExList Compiler::compileStatements(StmtList& list, Scope& scope)
{
    ExList out;
    // Built once for the list, then used to turn each statement's offset into a line.
    SourceNumbering numbering(text_, numberingBase_);
    for (StmtPtr& s : list) {
        try {
            ExPtr e = StatementCompiler(*this, scope).compile(*s);
            int column = 0;
            // The line is set here and not in node(), so it covers nodes from compileSqlStatement
            // and compileBlock as well. The column is not kept.
            numbering.locate(s->pos, e->line, column);
            out.push_back(std::move(e));
        } catch (const SemanticError& e) {
            // The failed statement is left out of the result. Its error is recorded with a flag
            // for embedded SQL, and the loop goes on, so one compile can report several errors.
            diag_.statementIgnored(e, s->pos, s->kind == Stmt::Sql);
        }
    }
    return out;
}

} // namespace inst::plsql
