#include "ExpectedSymbols.h"
#include "Parser.h"
#include "Tokens.h"

namespace inst::plsql {

using sql::ExprKind;
using sql::Tok;
using sql::Token;

namespace {

bool endsStatementList(const sql::TokenStream& ts)
{
    return ts.isWord("END") || ts.isWord("EXCEPTION") || ts.isWord("ELSIF") || ts.isWord("ELSE") ||
           ts.isWord("WHEN") || ts.atEnd();
}

template <typename T> std::unique_ptr<T> make(int pos)
{
    auto s = std::make_unique<T>();
    s->pos = pos;
    return s;
}

} // namespace

StmtList PlParser::parseStatements()
{
    StmtList list;
    do {
        list.push_back(parseStatement());
    } while (!endsStatementList(ts_));
    return list;
}

StmtPtr PlParser::parseStatement()
{
    const Nesting nesting(*this);
    std::string label;
    while (ts_.acceptOp("<<")) {
        label = identifier(kExpectIdentifier);
        expectOp(">>");
    }
    const Token& t = ts_.peek();
    const int pos = t.offset;
    StmtPtr s;
    if (t.kind == Tok::Ident) {
        const std::string& w = t.text;
        if (w == "NULL") {
            ts_.next();
            s = make<NullStmt>(pos);
            semicolon();
        } else if (w == "BEGIN" || w == "DECLARE") {
            auto b = make<BlockStmt>(pos);
            b->block = parseBlock(w == "DECLARE");
            b->block->label = label;
            semicolon();
            s = std::move(b);
        } else if (w == "IF") {
            s = parseIf();
        } else if (w == "CASE") {
            s = parseCase();
        } else if (w == "LOOP") {
            s = parseLoop(label);
        } else if (w == "WHILE") {
            s = parseWhile(label);
        } else if (w == "FOR") {
            s = parseFor(label);
        } else if (w == "EXIT") {
            s = parseExit(Stmt::Exit);
        } else if (w == "CONTINUE") {
            s = parseExit(Stmt::Continue);
        } else if (w == "RETURN") {
            s = parseReturn();
        } else if (w == "RAISE") {
            s = parseRaise();
        } else if (w == "OPEN") {
            s = parseOpen();
        } else if (w == "FETCH") {
            s = parseFetch();
        } else if (w == "CLOSE") {
            s = parseClose();
        } else if (w == "EXECUTE" && ts_.isWord("IMMEDIATE", 1)) {
            s = parseExecuteImmediate();
        } else if (w == "SELECT" || w == "WITH" || w == "INSERT" || w == "UPDATE" || w == "DELETE" ||
                   w == "MERGE" || w == "LOCK" || w == "COMMIT" || w == "ROLLBACK" || w == "SAVEPOINT" ||
                   (w == "SET" && ts_.isWord("TRANSACTION", 1))) {
            s = parseSqlStatement();
        } else if (sql::isReserved(w)) {
            error(kExpectStatement);
        }
    } else if (t.isOp("(") && (ts_.isWord("SELECT", 1) || ts_.isWord("WITH", 1))) {
        s = parseSqlStatement();
    } else if (t.kind != Tok::QuotedIdent && t.kind != Tok::Bind) {
        error(kExpectStatement);
    }
    if (!s) s = parseAssignOrCall();
    if (!label.empty() && s->label.empty()) s->label = label;
    return s;
}

// A name chain with calls and record fields: a(i).f, pkg.proc(x), :bind.
ExprPtr PlParser::target()
{
    const size_t start = ts_.position();
    ExprPtr e = expression();
    // The SQL parser stops before ".f" after a call: a field of an element.
    while ((e->kind == ExprKind::Call || (e->kind == ExprKind::Name && !e->args.empty())) && ts_.isOp(".") &&
           (ts_.peek(1).kind == Tok::Ident || ts_.peek(1).kind == Tok::QuotedIdent)) {
        ts_.next();
        auto field = std::make_unique<sql::Expr>();
        field->kind = ExprKind::Name;
        field->op.push_back('.');
        field->pos = e->pos;
        field->names.push_back(ts_.next().text);
        field->args.push_back(std::move(e));
        field->endPos = ts_.lastEnd();
        e = std::move(field);
    }
    const bool plain = e->kind == ExprKind::Name || e->kind == ExprKind::Call || e->kind == ExprKind::Bind;
    if (!plain) {
        // An operator where := or ; belongs: report it where the name ended.
        size_t i = start;
        const int end = e->args.empty() ? e->endPos : e->args[0]->endPos;
        while (ts_.at(i).kind != Tok::End && ts_.at(i).offset < end)
            ++i;
        errorAt(i, kExpectAfterName);
    }
    return e;
}

StmtPtr PlParser::parseAssignOrCall()
{
    const int pos = ts_.peek().offset;
    ExprPtr e = target();
    if (ts_.acceptOp(":=")) {
        auto s = make<AssignStmt>(pos);
        s->target = std::move(e);
        s->value = expression();
        semicolon();
        return s;
    }
    if (!ts_.isOp(";")) error(kExpectAfterName);
    ts_.next();
    auto s = make<CallStmt>(pos);
    s->call = std::move(e);
    return s;
}

StmtPtr PlParser::parseIf()
{
    auto s = make<IfStmt>(ts_.next().offset);
    do {
        s->conditions.push_back(expression());
        if (!ts_.acceptWord("THEN")) error(kExpectThen);
        s->branches.push_back(parseStatements());
    } while (ts_.acceptWord("ELSIF"));
    if (ts_.acceptWord("ELSE")) {
        s->hasElse = true;
        s->elseBranch = parseStatements();
    }
    expectWord("END");
    expectWord("IF");
    semicolon();
    return s;
}

StmtPtr PlParser::parseCase()
{
    auto s = make<CaseStmt>(ts_.next().offset);
    if (!ts_.isWord("WHEN")) s->selector = expression();
    if (!ts_.isWord("WHEN")) error(kExpectWhen);
    while (ts_.acceptWord("WHEN")) {
        s->whens.push_back(expression());
        if (!ts_.acceptWord("THEN")) error(kExpectThen);
        s->branches.push_back(parseStatements());
    }
    if (ts_.acceptWord("ELSE")) {
        s->hasElse = true;
        s->elseBranch = parseStatements();
    }
    expectWord("END");
    expectWord("CASE");
    if (!ts_.isOp(";")) parseEndName(std::string());
    semicolon();
    return s;
}

void PlParser::parseLoopEnd(const std::string& label)
{
    expectWord("END");
    expectWord("LOOP");
    if (!ts_.isOp(";")) parseEndName(label);
    semicolon();
}

StmtPtr PlParser::parseLoop(std::string label)
{
    auto s = make<LoopStmt>(ts_.next().offset);
    s->label = std::move(label);
    s->body = parseStatements();
    parseLoopEnd(s->label);
    return s;
}

StmtPtr PlParser::parseWhile(std::string label)
{
    auto s = make<WhileStmt>(ts_.next().offset);
    s->label = std::move(label);
    s->condition = expression();
    if (!ts_.acceptWord("LOOP")) error(kExpectLoop);
    s->body = parseStatements();
    parseLoopEnd(s->label);
    return s;
}

StmtPtr PlParser::parseFor(std::string label)
{
    const int pos = ts_.next().offset;
    const int varPos = ts_.peek().offset;
    // Loop variables may carry names that are reserved in SQL ("FOR row IN").
    const Token& v = ts_.peek();
    if (v.kind != Tok::Ident && v.kind != Tok::QuotedIdent) error(kExpectIdentifier);
    std::string var = ts_.next().text;
    if (!ts_.acceptWord("IN")) error(kExpectIn);
    const bool reverse = ts_.acceptWord("REVERSE");
    if (!reverse && ts_.isOp("(") && (ts_.isWord("SELECT", 1) || ts_.isWord("WITH", 1))) {
        auto s = make<ForCursorStmt>(pos);
        s->label = std::move(label);
        s->var = std::move(var);
        s->varPos = varPos;
        ts_.next();
        s->queryPos = ts_.peek().offset;
        s->query = sqlCall([&] { return sp_.parseQuery(); });
        s->queryEnd = ts_.lastEnd();
        expectOp(")");
        if (!ts_.acceptWord("LOOP")) error("loop");
        s->body = parseStatements();
        parseLoopEnd(s->label);
        return s;
    }
    ExprPtr low = expression();
    if (!reverse && !ts_.isOp("..") && (low->kind == ExprKind::Name || low->kind == ExprKind::Call) &&
        ts_.isWord("LOOP")) {
        auto s = make<ForCursorStmt>(pos);
        s->label = std::move(label);
        s->var = std::move(var);
        s->varPos = varPos;
        s->cursor = std::move(low);
        ts_.next();
        s->body = parseStatements();
        parseLoopEnd(s->label);
        return s;
    }
    auto s = make<ForRangeStmt>(pos);
    s->label = std::move(label);
    s->var = std::move(var);
    s->varPos = varPos;
    s->reverse = reverse;
    s->low = std::move(low);
    if (!ts_.acceptOp("..")) error(kExpectRange);
    s->high = expression();
    if (!ts_.acceptWord("LOOP")) error(kExpectLoop);
    s->body = parseStatements();
    parseLoopEnd(s->label);
    return s;
}

StmtPtr PlParser::parseExit(Stmt::Kind kind)
{
    auto s = std::make_unique<ExitStmt>(kind);
    s->pos = ts_.next().offset;
    const Token& t = ts_.peek();
    if ((t.kind == Tok::Ident && !sql::isReserved(t.text)) || t.kind == Tok::QuotedIdent) s->target = ts_.next().text;
    if (ts_.acceptWord("WHEN")) s->when = expression();
    semicolon();
    return s;
}

StmtPtr PlParser::parseReturn()
{
    auto s = make<ReturnStmt>(ts_.next().offset);
    if (!ts_.isOp(";")) s->value = expression();
    semicolon();
    return s;
}

StmtPtr PlParser::parseRaise()
{
    auto s = make<RaiseStmt>(ts_.next().offset);
    if (!ts_.isOp(";")) {
        s->namePos = ts_.peek().offset;
        s->exception = qualifiedName(kExpectIdentifier);
    }
    semicolon();
    return s;
}

StmtPtr PlParser::parseSqlStatement()
{
    auto s = make<SqlStmt>(ts_.peek().offset);
    if (ts_.isWord("SELECT") || ts_.isWord("WITH") || ts_.isOp("(")) {
        sp_.setAllowInto(true);
        auto q = std::make_unique<sql::SelectStmt>();
        q->pos = s->pos;
        q->query = sqlCall([&] { return sp_.parseQuery(); });
        sp_.setAllowInto(false);
        s->statement = std::move(q);
    } else {
        sp_.setAllowInto(false);
        s->statement = sqlCall([&] { return sp_.parseStatement(); });
    }
    s->endPos = ts_.lastEnd();
    semicolon();
    return s;
}

StmtPtr PlParser::parseOpen()
{
    const int pos = ts_.next().offset;
    ExprPtr cursor = target();
    if (!ts_.acceptWord("FOR")) {
        auto s = make<OpenStmt>(pos);
        s->cursor = std::move(cursor);
        semicolon();
        return s;
    }
    auto s = make<OpenForStmt>(pos);
    s->cursor = std::move(cursor);
    if (ts_.isWord("SELECT") || ts_.isWord("WITH") || (ts_.isOp("(") && ts_.isWord("SELECT", 1))) {
        s->queryPos = ts_.peek().offset;
        s->query = sqlCall([&] { return sp_.parseQuery(); });
        s->queryEnd = ts_.lastEnd();
    } else {
        s->dynamicText = expression();
        if (ts_.acceptWord("USING")) {
            do {
                ts_.acceptWord("IN");
                s->usingArgs.push_back(expression());
            } while (ts_.acceptOp(","));
        }
    }
    semicolon();
    return s;
}

std::vector<ExprPtr> PlParser::parseTargets()
{
    std::vector<ExprPtr> out;
    do {
        out.push_back(target());
    } while (ts_.acceptOp(","));
    return out;
}

StmtPtr PlParser::parseFetch()
{
    auto s = make<FetchStmt>(ts_.next().offset);
    s->cursor = target();
    if (ts_.acceptWord("BULK")) {
        expectWord("COLLECT");
        s->bulkCollect = true;
    }
    if (!ts_.acceptWord("INTO")) error(kExpectInto);
    s->into = parseTargets();
    if (s->bulkCollect && ts_.acceptWord("LIMIT")) s->limit = expression();
    semicolon();
    return s;
}

StmtPtr PlParser::parseClose()
{
    auto s = make<CloseStmt>(ts_.next().offset);
    s->cursor = target();
    semicolon();
    return s;
}

StmtPtr PlParser::parseExecuteImmediate()
{
    auto s = make<ExecuteImmediateStmt>(ts_.next().offset);
    ts_.next(); // IMMEDIATE
    s->text = expression();
    auto parseInto = [&] {
        if (ts_.acceptWord("BULK")) {
            expectWord("COLLECT");
            s->bulkCollect = true;
        }
        if (!ts_.acceptWord("INTO")) error(kExpectInto);
        s->into = parseTargets();
    };
    if (ts_.isWord("INTO") || ts_.isWord("BULK")) parseInto();
    if (ts_.acceptWord("USING")) {
        do {
            UsingArg a;
            if (ts_.acceptWord("IN"))
                a.mode = ts_.acceptWord("OUT") ? ParamMode::InOut : ParamMode::In;
            else if (ts_.acceptWord("OUT"))
                a.mode = ParamMode::Out;
            a.value = expression();
            s->usingArgs.push_back(std::move(a));
        } while (ts_.acceptOp(","));
    }
    if (ts_.acceptWord("RETURNING") || ts_.acceptWord("RETURN")) {
        if (!ts_.acceptWord("INTO")) error(kExpectInto);
        s->returningInto = parseTargets();
    }
    semicolon();
    return s;
}

} // namespace inst::plsql
