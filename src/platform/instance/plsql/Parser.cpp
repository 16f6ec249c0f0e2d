#include "Parser.h"

#include "ExpectedSymbols.h"
#include "OraError.h"
#include "StackDepth.h"
#include "Tokens.h"

#include <algorithm>

namespace inst::plsql {

using sql::Tok;
using sql::Token;

const char* unitTypeName(Unit::Kind k)
{
    switch (k) {
    case Unit::Procedure:
        return "PROCEDURE";
    case Unit::Function:
        return "FUNCTION";
    case Unit::Package:
        return "PACKAGE";
    case Unit::PackageBody:
        return "PACKAGE BODY";
    case Unit::Trigger:
        return "TRIGGER";
    case Unit::AnonymousBlock:
        break;
    }
    return "ANONYMOUS BLOCK";
}

namespace {

// CREATE statements are cut into tokens before the kind is known; a trigger's
// row references need the trigger mode of the token preparation.
bool looksLikeTrigger(std::string_view text)
{
    try {
        const std::vector<Token> toks = sql::tokenize(text);
        for (size_t i = 0; i + 1 < toks.size() && i < 8; ++i)
            if (toks[i].isWord("TRIGGER")) return true;
    } catch (const OraError&) {
        // A text the lexer refuses (an unterminated literal) gets its error from the parse.
    }
    return false;
}

template <typename Parse> ParseResult parseWith(std::string_view text, bool trigger, Parse parse)
{
    ParseResult r;
    r.unit = std::make_unique<Unit>();
    try {
        PlParser p(text, trigger);
        parse(p, *r.unit);
    } catch (const SyntaxError& e) {
        r.error = e;
    } catch (const OraError& e) {
        // The lexer's own failures (an unterminated literal) end the text for PL/SQL.
        r.error = SyntaxError{e.offset() < 0 ? int(text.size()) : e.offset(),
                              encounteredMessage("end-of-file", kExpectAfterLiteral)};
    }
    return r;
}

} // namespace

ParseResult parseBlockText(std::string_view text)
{
    return parseWith(text, false, [](PlParser& p, Unit& u) { p.parseAnonymous(u); });
}

ParseResult parseCreateText(std::string_view text)
{
    return parseWith(text, looksLikeTrigger(text), [](PlParser& p, Unit& u) { p.parseCreate(u); });
}

PlParser::PlParser(std::string_view text, bool trigger)
    : text_(text), trigger_(trigger), ts_(text_, plsqlTokens(text_, trigger)), sp_(ts_)
{
}

// ------------------------------------------------------------------ helpers

size_t PlParser::tokenAt(int offset) const
{
    size_t i = 0;
    while (ts_.at(i).kind != Tok::End && ts_.at(i).offset + ts_.at(i).length <= offset)
        ++i;
    return i;
}

void PlParser::errorAt(size_t tokenIndex, std::string_view expected) const
{
    const Token& t = ts_.at(tokenIndex);
    throw SyntaxError{t.offset, encounteredMessage(symbolText(t), expected)};
}

void PlParser::error(std::string_view expected) const
{
    errorAt(ts_.position(), expected);
}

PlParser::Nesting::Nesting(PlParser& p) : p_(p)
{
    if (++p_.nesting_ > kMaxNesting || stackRunningLow()) {
        --p_.nesting_;
        throw SyntaxError{p_.ts_.peek().offset, kTooDeep};
    }
}

void PlParser::sqlFailure(const OraError& e) const
{
    const int offset = e.offset() >= 0 ? e.offset() : ts_.peek().offset;
    if (e.code() == 3095 || e.code() == 1778) throw SyntaxError{offset, kTooDeep};
    errorAt(tokenAt(offset), expectedForSqlError(e.code()));
}

ExprPtr PlParser::expression()
{
    return sqlCall([&] { return sp_.parseExpression(); });
}

std::string PlParser::identifier(std::string_view expected)
{
    const Token& t = ts_.peek();
    if (t.kind == Tok::QuotedIdent) return ts_.next().text;
    if (t.kind != Tok::Ident || sql::isReserved(t.text) || t.text.find('%') != std::string::npos) error(expected);
    return ts_.next().text;
}

std::vector<std::string> PlParser::qualifiedName(std::string_view expected)
{
    std::vector<std::string> names{identifier(expected)};
    while (ts_.isOp(".") && (ts_.peek(1).kind == Tok::Ident || ts_.peek(1).kind == Tok::QuotedIdent)) {
        ts_.next();
        names.push_back(identifier(expected));
    }
    return names;
}

void PlParser::semicolon()
{
    if (!ts_.acceptOp(";")) error(kExpectSemicolon);
}

void PlParser::expectWord(std::string_view w)
{
    if (ts_.acceptWord(w)) return;
    error(lowerSymbol(w));
}

void PlParser::expectOp(std::string_view op, const char* expected)
{
    if (ts_.acceptOp(op)) return;
    error(expected ? std::string_view(expected) : op);
}

void PlParser::expectEndOfText()
{
    if (!ts_.atEnd()) error(kExpectEndOfFile);
}

void PlParser::parseEndName(const std::string& name)
{
    // END [name]: the name, when given, must be the unit's or block's own.
    const Token& t = ts_.peek();
    if (t.kind == Tok::Ident || t.kind == Tok::QuotedIdent) {
        if (!name.empty() && t.text == name) {
            ts_.next();
            return;
        }
        if (t.kind == Tok::QuotedIdent || !sql::isReserved(t.text)) {
            ts_.next();
            return;
        }
    }
}

// ------------------------------------------------------------------ units

void PlParser::parseAnonymous(Unit& unit)
{
    unit.kind = Unit::AnonymousBlock;
    unit.sourcePos = ts_.peek().offset;
    std::string label;
    if (ts_.acceptOp("<<")) {
        label = identifier(kExpectIdentifier);
        expectOp(">>");
    }
    const bool declare = ts_.isWord("DECLARE");
    if (!declare && !ts_.isWord("BEGIN")) error(kExpectBlockStart);
    unit.block = parseBlock(declare);
    unit.block->label = label;
    semicolon();
    unit.endPos = ts_.lastEnd();
    expectEndOfText();
}

void PlParser::parseCreate(Unit& unit)
{
    expectWord("CREATE");
    unit.orReplace = ts_.acceptWords({"OR", "REPLACE"});
    if (!ts_.acceptWord("EDITIONABLE")) ts_.acceptWord("NONEDITIONABLE");
    unit.sourcePos = ts_.peek().offset;
    if (ts_.acceptWord("PROCEDURE")) {
        unit.kind = Unit::Procedure;
        parseSubprogramUnit(unit, false);
    } else if (ts_.acceptWord("FUNCTION")) {
        unit.kind = Unit::Function;
        parseSubprogramUnit(unit, true);
    } else if (ts_.acceptWords({"PACKAGE", "BODY"})) {
        unit.kind = Unit::PackageBody;
        parsePackage(unit, true);
    } else if (ts_.acceptWord("PACKAGE")) {
        unit.kind = Unit::Package;
        parsePackage(unit, false);
    } else if (ts_.acceptWord("TRIGGER")) {
        unit.kind = Unit::Trigger;
        parseTrigger(unit);
    } else {
        error(kExpectUnitKind);
    }
    unit.endPos = ts_.lastEnd();
    expectEndOfText();
}

void PlParser::parseSubprogramUnit(Unit& unit, bool isFunction)
{
    // Rewind to the keyword: the subprogram parser reads it with the name.
    ts_.rewind(ts_.position() - 1);
    unit.subprogram = parseSubprogram(true, false);
    Subprogram& s = *unit.subprogram;
    s.isFunction = isFunction;
    unit.name = s.name;
    unit.namePos = s.namePos;
    unit.definerRights = s.definerRights;
    if (!s.body) error(kExpectIsAs);
    semicolon();
}

void PlParser::parseAuthid(bool& definerRights)
{
    if (!ts_.acceptWord("AUTHID")) return;
    if (ts_.acceptWord("CURRENT_USER"))
        definerRights = false;
    else if (ts_.acceptWord("DEFINER"))
        definerRights = true;
    else
        error(kExpectAuthid);
}

void PlParser::parsePackage(Unit& unit, bool body)
{
    unit.namePos = ts_.peek().offset;
    std::vector<std::string> name = qualifiedName(kExpectIdentifier);
    if (name.size() > 2) errorAt(tokenAt(unit.namePos), kExpectIsAs);
    unit.name = name.back();
    if (name.size() == 2) unit.schema = name[0];
    if (!body) parseAuthid(unit.definerRights);
    if (!ts_.acceptWord("IS") && !ts_.acceptWord("AS")) error(kExpectIsAs);
    unit.block = std::make_unique<Block>();
    Block& b = *unit.block;
    b.pos = ts_.peek().offset;
    parseDeclarations(b.decls, !body);
    if (body && ts_.isWord("BEGIN")) {
        b.beginPos = ts_.next().offset;
        b.body = parseStatements();
        if (ts_.isWord("EXCEPTION")) parseBlockTail(b, unit.name);
    }
    b.endPos = ts_.peek().offset;
    expectWord("END");
    parseEndName(unit.name);
    semicolon();
}

void PlParser::parseTrigger(Unit& unit)
{
    TriggerHeader& h = unit.trigger;
    const int descStart = ts_.peek().offset;
    unit.namePos = descStart;
    std::vector<std::string> name = qualifiedName(kExpectIdentifier);
    if (name.size() > 2) errorAt(tokenAt(descStart), kExpectTriggerTiming);
    unit.name = name.back();
    if (name.size() == 2) unit.schema = name[0];
    if (ts_.acceptWord("BEFORE"))
        h.timing = TriggerHeader::Before;
    else if (ts_.acceptWord("AFTER"))
        h.timing = TriggerHeader::After;
    else if (ts_.acceptWords({"INSTEAD", "OF"}))
        h.timing = TriggerHeader::InsteadOf;
    else
        error(kExpectTriggerTiming);
    parseTriggerEvents(h);
    expectWord("ON");
    h.table = sqlCall([&] { return sp_.parseObjectName(false); });
    parseReferencing(h);
    if (ts_.acceptWord("FOR")) {
        expectWord("EACH");
        expectWord("ROW");
        h.forEachRow = true;
    }
    if (ts_.acceptWord("DISABLE"))
        h.enabled = false;
    else
        ts_.acceptWord("ENABLE");
    if (ts_.acceptWord("WHEN")) {
        expectOp("(");
        const int start = ts_.peek().offset;
        h.when = expression();
        h.whenText = ts_.textFrom(start);
        expectOp(")");
    }
    const int blockStart = ts_.peek().offset;
    std::string desc = text_.substr(size_t(descStart), size_t(blockStart - descStart));
    // Blanks before the block stay; the line break that ends the header is kept.
    while (!desc.empty() && (desc.back() == ' ' || desc.back() == '\t'))
        desc.pop_back();
    h.description = desc;
    if (!ts_.isWord("DECLARE") && !ts_.isWord("BEGIN")) error(kExpectTriggerBody);
    unit.bodyPos = blockStart;
    unit.block = parseBlock(ts_.isWord("DECLARE"));
    semicolon();
}

void PlParser::parseTriggerEvents(TriggerHeader& h)
{
    do {
        if (ts_.acceptWord("INSERT")) {
            h.onInsert = true;
        } else if (ts_.acceptWord("DELETE")) {
            h.onDelete = true;
        } else if (ts_.acceptWord("UPDATE")) {
            h.onUpdate = true;
            if (ts_.acceptWord("OF")) {
                do {
                    h.updateColumns.push_back(identifier(kExpectIdentifier));
                } while (ts_.acceptOp(","));
            }
        } else {
            error(kExpectTriggerEvent);
        }
    } while (ts_.acceptWord("OR"));
}

void PlParser::parseReferencing(TriggerHeader& h)
{
    const int start = ts_.peek().offset;
    if (!ts_.acceptWord("REFERENCING")) return;
    bool any = false;
    while (true) {
        std::string* slot = nullptr;
        if (ts_.acceptWord("NEW"))
            slot = &h.newName;
        else if (ts_.acceptWord("OLD"))
            slot = &h.oldName;
        else if (ts_.acceptWord("PARENT"))
            slot = nullptr;
        else
            break;
        ts_.acceptWord("AS");
        std::string n = identifier(kExpectIdentifier);
        if (slot) *slot = n;
        any = true;
    }
    if (!any) error(kExpectReferencing);
    h.referencingText = ts_.textFrom(start);
}

// ------------------------------------------------------------------ blocks

std::unique_ptr<Block> PlParser::parseBlock(bool declareKeyword)
{
    const Nesting nesting(*this);
    auto b = std::make_unique<Block>();
    b->pos = ts_.peek().offset;
    if (declareKeyword) {
        expectWord("DECLARE");
        parseDeclarations(b->decls, false);
    }
    b->beginPos = ts_.peek().offset;
    expectWord("BEGIN");
    b->body = parseStatements();
    parseBlockTail(*b, std::string());
    return b;
}

// [EXCEPTION handlers] END [name] -- without the final ";".
void PlParser::parseBlockTail(Block& b, const std::string& endName)
{
    if (ts_.acceptWord("EXCEPTION")) {
        if (!ts_.isWord("WHEN")) error(kExpectWhen);
        while (ts_.isWord("WHEN")) {
            ExceptionHandler h;
            h.pos = ts_.next().offset;
            do {
                h.namePos.push_back(ts_.peek().offset);
                if (ts_.acceptWord("OTHERS"))
                    h.names.push_back({"OTHERS"});
                else
                    h.names.push_back(qualifiedName(kExpectExceptionName));
            } while (ts_.acceptWord("OR"));
            expectWord("THEN");
            h.body = parseStatements();
            b.handlers.push_back(std::move(h));
        }
    }
    if (b.endPos < 0) b.endPos = ts_.peek().offset;
    expectWord("END");
    parseEndName(endName.empty() ? b.label : endName);
}

} // namespace inst::plsql
