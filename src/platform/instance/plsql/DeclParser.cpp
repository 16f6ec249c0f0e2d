#include "ExpectedSymbols.h"
#include "IntegerText.h"
#include "Parser.h"

#include <limits>

namespace inst::plsql {

using sql::Tok;
using sql::Token;

namespace {

// Type names that open a scalar type (also reserved ones such as DATE or CHAR).
bool isScalarTypeWord(const std::string& w)
{
    static const char* const words[] = {
        "VARCHAR2",      "VARCHAR",     "CHAR",        "NCHAR",     "NVARCHAR2",    "STRING",   "CHARACTER",
        "NUMBER",        "INTEGER",     "INT",         "SMALLINT",  "DECIMAL",      "DEC",      "NUMERIC",
        "FLOAT",         "REAL",        "DOUBLE",      "BINARY_INTEGER", "PLS_INTEGER", "NATURAL", "NATURALN",
        "POSITIVE",      "POSITIVEN",   "SIGNTYPE",    "SIMPLE_INTEGER", "BINARY_FLOAT", "BINARY_DOUBLE",
        "BOOLEAN",       "DATE",        "TIMESTAMP",   "LONG",      "RAW",          "CLOB",     "NCLOB",
        "BLOB",          "ROWID",       "UROWID",      "SYS_REFCURSOR"};
    for (const char* x : words)
        if (w == x) return true;
    return false;
}

bool startsSection(const sql::TokenStream& ts)
{
    return ts.isWord("BEGIN") || ts.isWord("END");
}

} // namespace

TypeSpec PlParser::parseType()
{
    TypeSpec t;
    t.pos = ts_.peek().offset;
    const Token& first = ts_.peek();
    const bool followedByName = ts_.isOp(".", 1) || ts_.isOp("%", 1) || ts_.isOp("@", 1);
    if (first.kind == Tok::Ident && isScalarTypeWord(first.text) && !followedByName) {
        t.kind = TypeSpec::Scalar;
        t.scalar = sqlCall([&] { return sp_.parseTypeName(); });
        if (t.scalar.name == "TIMESTAMP" || t.scalar.name == "INTERVAL") {
            // WITH [LOCAL] TIME ZONE was read by the SQL parser when present.
        }
        return t;
    }
    // A reserved word names no type (RETURN AND IS ...).
    if ((first.kind != Tok::Ident || sql::isReserved(first.text)) && first.kind != Tok::QuotedIdent) error(kExpectType);
    t.ref.push_back(ts_.next().text);
    while (ts_.isOp(".") && (ts_.peek(1).kind == Tok::Ident || ts_.peek(1).kind == Tok::QuotedIdent)) {
        ts_.next();
        t.ref.push_back(ts_.next().text);
    }
    if (ts_.acceptOp("@")) {
        if (ts_.peek().kind != Tok::Ident && ts_.peek().kind != Tok::QuotedIdent) error(kExpectIdentifier);
        t.link = ts_.next().text;
        while (ts_.isOp(".") && ts_.peek(1).kind == Tok::Ident) {
            ts_.next();
            t.link += "." + ts_.next().text;
        }
    }
    if (ts_.acceptOp("%")) {
        if (ts_.acceptWord("TYPE"))
            t.kind = TypeSpec::TypeOf;
        else if (ts_.acceptWord("ROWTYPE"))
            t.kind = TypeSpec::RowTypeOf;
        else
            error("type rowtype");
    } else {
        if (!t.link.empty()) error("%");
        t.kind = TypeSpec::Named;
    }
    return t;
}

void PlParser::parseDeclarations(std::vector<DeclPtr>& out, bool packageSpec)
{
    while (!startsSection(ts_)) {
        if (ts_.atEnd()) error(kExpectDeclaration);
        out.push_back(parseDeclaration(packageSpec));
    }
}

DeclPtr PlParser::parseDeclaration(bool packageSpec)
{
    if (ts_.isWord("CURSOR")) return parseCursorDecl();
    if (ts_.isWord("TYPE") && ts_.isWord("IS", 2)) return parseTypeDecl();
    if (ts_.isWord("SUBTYPE")) return parseSubtypeDecl();
    if (ts_.isWord("PRAGMA")) return parsePragma();
    if (ts_.isWord("PROCEDURE") || ts_.isWord("FUNCTION")) {
        auto d = std::make_unique<SubprogramDecl>();
        d->pos = ts_.peek().offset;
        d->sub = parseSubprogram(false, packageSpec);
        d->name = d->sub->name;
        semicolon();
        return d;
    }
    return parseVariableDecl();
}

DeclPtr PlParser::parseVariableDecl()
{
    const int pos = ts_.peek().offset;
    std::string name = identifier(kExpectDeclaration);
    if (ts_.acceptWord("EXCEPTION")) {
        auto d = std::make_unique<ExceptionDecl>();
        d->name = std::move(name);
        d->pos = pos;
        semicolon();
        return d;
    }
    auto d = std::make_unique<VariableDecl>();
    d->name = std::move(name);
    d->pos = pos;
    d->constant = ts_.acceptWord("CONSTANT");
    d->type = parseType();
    if (ts_.acceptWord("NOT")) {
        expectWord("NULL");
        d->notNull = true;
    }
    if (ts_.acceptOp(":=") || ts_.acceptWord("DEFAULT")) d->init = expression();
    semicolon();
    return d;
}

DeclPtr PlParser::parseCursorDecl()
{
    auto d = std::make_unique<CursorDecl>();
    d->pos = ts_.next().offset;
    d->name = identifier(kExpectIdentifier);
    if (ts_.isOp("(")) d->params = parseParams(true);
    if (ts_.acceptWord("RETURN")) d->returnType = std::make_unique<TypeSpec>(parseType());
    if (ts_.acceptWord("IS")) {
        d->queryPos = ts_.peek().offset;
        d->query = sqlCall([&] { return sp_.parseQuery(); });
        d->queryEnd = ts_.lastEnd();
    } else if (!d->returnType) {
        error("( ; is return");
    }
    semicolon();
    return d;
}

DeclPtr PlParser::parseTypeDecl()
{
    const int pos = ts_.next().offset;
    std::string name = identifier(kExpectIdentifier);
    expectWord("IS");
    if (ts_.acceptWord("RECORD")) {
        auto d = std::make_unique<RecordTypeDecl>();
        d->pos = pos;
        d->name = std::move(name);
        expectOp("(");
        do {
            RecordField f;
            f.pos = ts_.peek().offset;
            f.name = identifier(kExpectIdentifier);
            f.type = parseType();
            if (ts_.acceptWord("NOT")) {
                expectWord("NULL");
                f.notNull = true;
            }
            if (ts_.acceptOp(":=") || ts_.acceptWord("DEFAULT")) f.init = expression();
            d->fields.push_back(std::move(f));
        } while (ts_.acceptOp(","));
        expectOp(")", ") ,");
        semicolon();
        return d;
    }
    if (ts_.acceptWord("TABLE") || ts_.isWord("VARRAY") || ts_.isWord("VARYING")) {
        auto d = std::make_unique<TableTypeDecl>();
        d->pos = pos;
        d->name = std::move(name);
        if (ts_.acceptWord("VARRAY") || ts_.acceptWords({"VARYING", "ARRAY"})) {
            expectOp("(");
            const std::optional<std::int64_t> limit =
                ts_.peek().kind == Tok::Number ? integerOfText(ts_.peek().text) : std::nullopt;
            if (!limit || *limit < 1 || *limit > std::numeric_limits<int>::max()) error("<an integer>");
            d->varrayLimit = int(*limit);
            ts_.next();
            expectOp(")");
        }
        expectWord("OF");
        d->element = parseType();
        if (ts_.acceptWord("NOT")) {
            expectWord("NULL");
            d->notNull = true;
        }
        if (d->varrayLimit < 0 && ts_.acceptWord("INDEX")) {
            expectWord("BY");
            d->indexed = true;
            d->indexType = parseType();
        }
        semicolon();
        return d;
    }
    if (ts_.acceptWord("REF")) {
        expectWord("CURSOR");
        auto d = std::make_unique<RefCursorTypeDecl>();
        d->pos = pos;
        d->name = std::move(name);
        if (ts_.acceptWord("RETURN")) d->returnType = std::make_unique<TypeSpec>(parseType());
        semicolon();
        return d;
    }
    error(kExpectTypeBody);
}

DeclPtr PlParser::parseSubtypeDecl()
{
    auto d = std::make_unique<SubtypeDecl>();
    d->pos = ts_.next().offset;
    d->name = identifier(kExpectIdentifier);
    expectWord("IS");
    d->base = parseType();
    if (ts_.acceptWord("NOT")) {
        expectWord("NULL");
        d->notNull = true;
    }
    semicolon();
    return d;
}

DeclPtr PlParser::parsePragma()
{
    const int pos = ts_.next().offset;
    const std::string kind = identifier(kExpectIdentifier);
    if (kind == "EXCEPTION_INIT") {
        auto d = std::make_unique<ExceptionInitDecl>();
        d->pos = pos;
        expectOp("(");
        d->name = identifier(kExpectIdentifier);
        expectOp(",");
        d->codePos = ts_.peek().offset;
        const bool negative = ts_.acceptOp("-");
        if (!negative) ts_.acceptOp("+");
        if (ts_.peek().kind != Tok::Number) error("<a number>");
        d->code = (negative ? "-" : "") + ts_.next().text;
        expectOp(")");
        semicolon();
        return d;
    }
    auto d = std::make_unique<PragmaDecl>();
    d->pos = pos;
    d->name = kind;
    if (ts_.acceptOp("(")) {
        int depth = 1;
        while (depth > 0) {
            if (ts_.atEnd()) error(")");
            if (ts_.isOp("(")) ++depth;
            if (ts_.isOp(")")) --depth;
            ts_.next();
        }
    }
    semicolon();
    return d;
}

std::shared_ptr<Subprogram> PlParser::parseSubprogram(bool allowQualifiedName, bool packageSpec)
{
    auto s = std::make_shared<Subprogram>();
    s->pos = ts_.peek().offset;
    s->isFunction = ts_.isWord("FUNCTION");
    ts_.next();
    s->namePos = ts_.peek().offset;
    std::vector<std::string> name = allowQualifiedName ? qualifiedName(kExpectIdentifier)
                                                       : std::vector<std::string>{identifier(kExpectIdentifier)};
    if (name.size() > 2) errorAt(tokenAt(s->namePos), kExpectIsAs);
    s->name = name.back();
    if (ts_.isOp("(")) s->params = parseParams(false);
    if (s->isFunction) {
        expectWord("RETURN");
        s->returnType = std::make_unique<TypeSpec>(parseType());
    }
    for (bool more = true; more;) {
        more = false;
        if (ts_.isWord("AUTHID")) {
            parseAuthid(s->definerRights);
            more = true;
        }
        for (const char* w : {"DETERMINISTIC", "PIPELINED", "PARALLEL_ENABLE", "RESULT_CACHE"})
            if (ts_.acceptWord(w)) more = true;
    }
    if (ts_.isOp(";")) return s; // a declaration (package spec or forward declaration)
    if (packageSpec) error(kExpectSemicolon);
    if (!ts_.acceptWord("IS") && !ts_.acceptWord("AS")) error(kExpectIsAs);
    auto b = std::make_unique<Block>();
    b->pos = ts_.peek().offset;
    parseDeclarations(b->decls, false);
    b->beginPos = ts_.peek().offset;
    expectWord("BEGIN");
    b->body = parseStatements();
    parseBlockTail(*b, s->name);
    s->body = std::move(b);
    s->endPos = ts_.lastEnd();
    return s;
}

std::vector<Param> PlParser::parseParams(bool cursorParams)
{
    std::vector<Param> params;
    expectOp("(");
    do {
        Param p;
        p.pos = ts_.peek().offset;
        p.name = identifier(kExpectIdentifier);
        if (ts_.acceptWord("IN")) {
            p.mode = ts_.acceptWord("OUT") ? ParamMode::InOut : ParamMode::In;
        } else if (ts_.acceptWord("OUT")) {
            p.mode = ParamMode::Out;
        }
        if (cursorParams && p.mode != ParamMode::In) errorAt(ts_.position() - 1, kExpectType);
        p.noCopy = ts_.acceptWord("NOCOPY");
        p.type = parseType();
        if (ts_.acceptOp(":=") || ts_.acceptWord("DEFAULT")) {
            const int start = ts_.peek().offset;
            p.defaultValue = expression();
            p.defaultText = ts_.textFrom(start);
        }
        params.push_back(std::move(p));
    } while (ts_.acceptOp(","));
    expectOp(")", ") , default := character");
    return params;
}

} // namespace inst::plsql
