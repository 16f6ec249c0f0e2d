/*
 * Turns the tokens of one DDL or administrative SQL statement into a statement object that the
 * caller owns. An entry method such as the one for CREATE takes the leading keywords and hands
 * over to a parser for that object kind. The token stream ts_ is the shared cursor: each helper
 * starts at the current token and leaves the cursor after what it took, so the order of tests
 * matters. Names, types, expressions and queries go to the parser p_. Physical options are mostly
 * read for syntax and dropped, and errors are raised by number through the stream.
 */
#include "DdlParser.h"

#include "OraError.h"

#include <cmath>

namespace inst::sql {

namespace {

// Tells whether a word opens a physical or storage option that skipPhysical can consume. The
// comparison is exact and in upper case, so it needs token text that is already folded. It also
// serves as a stop test: callers use it to decide that an identifier is an option and not an
// object name.
bool isPhysicalWord(const std::string& w)
{
    // A word added here without a branch in skipPhysical is consumed as a bare one-word option. If
    // it takes an argument it needs its own branch there, or the argument is left behind and stops
    // the option loop.
    static const char* const words[] = {
        "PCTFREE",    "PCTUSED",    "INITRANS",    "MAXTRANS",   "LOGGING",     "NOLOGGING",  "COMPRESS",
        "NOCOMPRESS", "CACHE",      "NOCACHE",     "PARALLEL",   "NOPARALLEL",  "MONITORING", "NOMONITORING",
        "FREELISTS",  "FREELIST",   "STORAGE",     "TABLESPACE", "ORGANIZATION", "SEGMENT",   "LOB",
        "NOSORT",     "REVERSE",    "ONLINE",      "COMPUTE",    "ROWDEPENDENCIES", "NOROWDEPENDENCIES",
        "OVERFLOW",   "PCTTHRESHOLD", "INCLUDING", "MAPPING",    "RESULT_CACHE", "VISIBLE",   "INVISIBLE",
        "LOCAL",      "GLOBAL",     "ESTIMATE",    "FLASHBACK",  "NOFLASHBACK", "INMEMORY",   "NO"};
    for (const char* s : words)
        if (w == s) return true;
    return false;
}

} // namespace

// Consumes a parenthesised group of unknown content, the outer parentheses included. Depth starts
// at 1 for the opening one: in "(a (b) c)" it goes 1, 2, 1, 0 and the loop stops just after the
// last parenthesis.
void DdlParser::skipBalanced()
{
    ts_.expectOp("(", 906);
    int depth = 1;
    while (depth > 0) {
        // Without this test an unclosed group would keep the loop running at the end of the input,
        // because depth would not reach zero.
        if (ts_.atEnd()) ts_.fail(907);
        const Token& t = ts_.next();
        if (t.isOp("(")) ++depth;
        if (t.isOp(")")) --depth;
    }
}

// Reads a number with an optional unit and returns the value as a whole count. "10K" gives 10 *
// 2^10 = 10240 and "1.5K" gives 1536. A plain number passes through unchanged, which is why the
// method also serves for values that are not sizes, such as a sample count or a STORAGE entry.
long long DdlParser::parseSize()
{
    if (ts_.peek().kind != Tok::Number) ts_.fail(922);
    long double v = numberLiteral();
    const Token& unit = ts_.peek();
    // K, M and G are accepted with or without a space before them, but T only when it touches the
    // number. In "5 T" the T stays in the stream for the caller.
    const bool attached = unit.kind == Tok::Ident && !unit.spaceBefore;
    if (unit.kind == Tok::Ident && (unit.text == "K" || unit.text == "M" || unit.text == "G" ||
                                    (attached && unit.text == "T"))) {
        // The unit is still read through the token reference here, so the shift is worked out
        // before the cursor moves on. Each unit is a power of two: 10, 20, 30 or 40 bits.
        const int shift = unit.text == "K" ? 10 : unit.text == "M" ? 20 : unit.text == "G" ? 30 : 40;
        v = std::ldexp(v, shift);
        ts_.next();
    }
    // Sizes are byte counts of 64 bits.
    if (double(v) >= 0x1p63) ts_.fail(1426);
    // The range check above comes first because llround has no defined result for a value that
    // does not fit. Fractions round to the nearest whole number, with halves going away from zero.
    return (long long)std::llround(double(v));
}

// Converts the current token to a number and steps past it. It does not look at the token kind, so
// callers first check for Tok::Number. The result is a long double so that values beyond 64 bits,
// such as sequence bounds, can pass; narrower limits are left to the caller.
long double DdlParser::numberLiteral()
{
    const std::string& text = ts_.peek().text;
    const long double v = std::strtold(text.c_str(), nullptr);
    // A literal too large for long double comes back from strtold as infinity and is rejected
    // here, before it can reach any later arithmetic or cast.
    if (!std::isfinite(v)) ts_.fail(1426);
    ts_.next();
    return v;
}

// Reads a STORAGE list such as "(INITIAL 64K NEXT 1M)" and appends one key and value pair for each
// entry, here INITIAL 65536 and NEXT 1048576. Entries follow each other without commas, "()" is
// accepted, and a repeated key is appended again, not merged. Entries already in the vector are
// kept.
void DdlParser::parseStorage(std::vector<std::pair<std::string, long long>>& out)
{
    ts_.expectOp("(", 906);
    while (!ts_.acceptOp(")")) {
        if (ts_.atEnd()) ts_.fail(907);
        const Token& t = ts_.next();
        if (t.kind != Tok::Ident) ts_.fail(922);
        std::string key = t.text;
        // These keys take a word as value, which has no place in a numeric pair, so the value
        // token is dropped together with the key.
        if (key == "BUFFER_POOL" || key == "FLASH_CACHE" || key == "CELL_FLASH_CACHE") {
            ts_.next();
            continue;
        }
        // FREELIST GROUPS is two words but one setting, so both are joined into one key.
        if (key == "FREELIST" && ts_.acceptWord("GROUPS")) key = "FREELIST GROUPS";
        if (ts_.acceptWord("UNLIMITED")) {
            // UNLIMITED is stored as -1, which parseSize cannot return because a number token
            // carries no sign.
            out.emplace_back(key, -1);
            continue;
        }
        if (key == "OPTIMAL" && ts_.acceptWord("NULL")) {
            // OPTIMAL NULL has its own marker value, so that a reader of the list can tell it from
            // a size and from UNLIMITED.
            out.emplace_back(key, StorageStmt::kStorageNull);
            continue;
        }
        if (ts_.peek().kind != Tok::Number) ts_.fail(922);
        out.emplace_back(key, parseSize());
    }
}

// Consumes a run of physical options in any order and stops at the first token that is not one.
// Each output pointer may be null, in which case the value is still parsed but dropped. Outputs
// are written only when their option occurs, so the caller's defaults survive, and a repeated
// option overwrites the earlier value. Consuming nothing is not an error; callers that need
// progress compare the stream position themselves.
void DdlParser::skipPhysical(std::string* tablespace, bool* organizationIndex, long long* initialExtent)
{
    // Only unquoted identifiers count as options, so a quoted name such as "CACHE" ends the run.
    while (ts_.peek().kind == Tok::Ident && isPhysicalWord(ts_.peek().text)) {
        const std::string w = ts_.next().text;
        if (w == "TABLESPACE") {
            std::string ts = p_.parseIdentifier(959);
            if (tablespace) *tablespace = ts;
        } else if (w == "STORAGE") {
            std::vector<std::pair<std::string, long long>> storage;
            parseStorage(storage);
            // Of the STORAGE entries only INITIAL is passed on. If it is given twice, the later
            // value wins because the list keeps source order.
            for (const auto& [key, value] : storage)
                if (key == "INITIAL" && initialExtent) *initialExtent = value;
        } else if (w == "ORGANIZATION") {
            // Only INDEX is reported to the caller. HEAP and EXTERNAL are accepted without setting
            // anything, so the flag keeps the value it came with.
            if (ts_.acceptWord("INDEX")) {
                if (organizationIndex) *organizationIndex = true;
            } else if (!ts_.acceptWord("HEAP")) {
                ts_.expectWord("EXTERNAL", 922);
            }
        } else if (w == "SEGMENT") {
            ts_.expectWord("CREATION", 922);
            if (!ts_.acceptWord("IMMEDIATE")) ts_.expectWord("DEFERRED", 922);
        } else if (w == "LOB") {
            // The form is LOB (columns) STORE AS, then an optional storage kind, an optional
            // segment name and an optional parameter group. Nothing of it is kept, and the groups
            // are skipped whole because their content has a grammar of its own.
            skipBalanced();
            ts_.expectWord("STORE", 922);
            ts_.expectWord("AS", 922);
            if (ts_.acceptWord("SECUREFILE") || ts_.acceptWord("BASICFILE")) {
            }
            if (ts_.peek().kind == Tok::Ident && !ts_.isOp("(")) ts_.next();
            if (ts_.isOp("(")) skipBalanced();
        } else if (w == "COMPRESS" || w == "PARALLEL" || w == "PCTFREE" || w == "PCTUSED" || w == "INITRANS" ||
                   w == "MAXTRANS" || w == "FREELISTS" || w == "PCTTHRESHOLD") {
            // The number is optional, so both "PARALLEL" and "PARALLEL 4" pass.
            if (ts_.peek().kind == Tok::Number) ts_.next();
            if (w == "COMPRESS" && ts_.acceptWord("FOR")) {
                // COMPRESS FOR can be followed by a varying number of words, so they are taken up
                // to the next physical option. The stop at AS matters for CREATE TABLE ...
                // COMPRESS FOR ... AS SELECT: without it the AS would be swallowed and the query
                // not found.
                while (ts_.peek().kind == Tok::Ident && !isPhysicalWord(ts_.peek().text) && !ts_.isWord("AS"))
                    ts_.next();
            }
        } else if (w == "FREELIST") {
            ts_.expectWord("GROUPS", 922);
            if (ts_.peek().kind == Tok::Number) ts_.next();
        } else if (w == "COMPUTE") {
            ts_.expectWord("STATISTICS", 922);
        } else if (w == "ESTIMATE") {
            ts_.expectWord("STATISTICS", 922);
        } else if (w == "INCLUDING") {
            // The column name must be followed by OVERFLOW, which is consumed here as part of this
            // option, although OVERFLOW alone is also in the word list.
            p_.parseIdentifier();
            ts_.expectWord("OVERFLOW", 922);
        } else if (w == "RESULT_CACHE") {
            skipBalanced();
        } else if (w == "LOCAL" || w == "GLOBAL") {
            // An index can carry a partition list in parentheses after LOCAL or GLOBAL; without
            // one the word stands alone.
            if (ts_.isOp("(")) skipBalanced();
        } else if (w == "FLASHBACK") {
            ts_.expectWord("ARCHIVE", 922);
            // The archive name is optional, so an identifier is taken as that name only if it does
            // not start the next physical option.
            if (ts_.peek().kind == Tok::Ident && !isPhysicalWord(ts_.peek().text)) ts_.next();
        } else if (w == "NO") {
            if (!ts_.acceptWord("INMEMORY")) ts_.expectWord("FLASHBACK", 922);
        } else if (w == "INMEMORY") {
        }
    }
}

// Returns the source text from the current token to the end and consumes all tokens on the way.
// The start offset has to be saved before the loop moves the cursor. The text is cut from the
// source, so spacing and letter case stay as written.
std::string DdlParser::restOfText()
{
    const int start = ts_.peek().offset;
    while (!ts_.atEnd())
        ts_.next();
    return std::string(ts_.text().substr(size_t(start)));
}

// Reads one password token. A quoted password comes from the token text, an unquoted word or
// number is cut from the source by offset and length. Any other token, a string literal included,
// fails with 988.
std::string DdlParser::parsePassword()
{
    const Token& t = ts_.peek();
    if (t.kind == Tok::QuotedIdent) return ts_.next().text;
    if (t.kind != Tok::Ident && t.kind != Tok::Number) ts_.fail(988);
    // Unquoted passwords keep the case they were typed in.
    const Token& tok = ts_.next();
    return std::string(ts_.text().substr(size_t(tok.offset), size_t(tok.length)));
}

// Reads a parenthesised list of one or more names in source order. Duplicates are kept, so a check
// for them belongs to the consumer.
std::vector<std::string> DdlParser::parseColumnList()
{
    std::vector<std::string> cols;
    ts_.expectOp("(", 906);
    do {
        cols.push_back(p_.parseIdentifier());
    } while (ts_.acceptOp(","));
    ts_.expectOp(")", 907);
    return cols;
}

// ---------------------------------------------------------------- CREATE

StatementPtr DdlParser::parseCreate()
{
    const int pos = ts_.peek().offset;
    ts_.expectWord("CREATE");
    // The multi-word tests here and below rely on acceptWords taking either the complete run or
    // nothing, so a failed test leaves the cursor in place for the next one.
    const bool orReplace = ts_.acceptWords({"OR", "REPLACE"});
    bool force = false;
    if (ts_.acceptWord("FORCE")) force = true;
    else ts_.acceptWord("NOFORCE");
    if (!ts_.acceptWord("EDITIONABLE")) ts_.acceptWord("NONEDITIONABLE");

    if (ts_.isWord("TABLE")) {
        ts_.next();
        return parseCreateTable(pos, false);
    }
    if (ts_.acceptWords({"GLOBAL", "TEMPORARY", "TABLE"})) return parseCreateTable(pos, true);
    if (ts_.acceptWord("VIEW")) return parseCreateView(pos, orReplace, force);
    if (ts_.acceptWord("INDEX")) return parseCreateIndex(pos, false, false);
    if (ts_.acceptWords({"UNIQUE", "INDEX"})) return parseCreateIndex(pos, true, false);
    if (ts_.acceptWords({"BITMAP", "INDEX"})) return parseCreateIndex(pos, false, true);
    if (ts_.acceptWord("SEQUENCE")) return parseSequence(pos, StmtKind::CreateSequence);
    if (ts_.acceptWord("SYNONYM")) return parseCreateSynonym(pos, orReplace, false);
    if (ts_.acceptWords({"PUBLIC", "SYNONYM"})) return parseCreateSynonym(pos, orReplace, true);
    if (ts_.acceptWord("USER")) return parseUser(pos, StmtKind::CreateUser);
    if (ts_.acceptWord("ROLE")) return parseCreateRole(pos);
    ts_.acceptWord("SHARED");
    if (ts_.acceptWords({"DATABASE", "LINK"})) return parseCreateDbLink(pos, false);
    if (ts_.acceptWords({"PUBLIC", "DATABASE", "LINK"})) return parseCreateDbLink(pos, true);
    if (ts_.acceptWord("PROCEDURE")) return plsqlUnit(pos, PlsqlStmt::CreateUnit, "PROCEDURE");
    if (ts_.acceptWord("FUNCTION")) return plsqlUnit(pos, PlsqlStmt::CreateUnit, "FUNCTION");
    // PACKAGE BODY has to be tried before PACKAGE, and TYPE BODY before TYPE. The other way round,
    // the single word would match first and BODY would be read as the object name.
    if (ts_.acceptWords({"PACKAGE", "BODY"})) return plsqlUnit(pos, PlsqlStmt::CreateUnit, "PACKAGE BODY");
    if (ts_.acceptWord("PACKAGE")) return plsqlUnit(pos, PlsqlStmt::CreateUnit, "PACKAGE");
    if (ts_.acceptWord("TRIGGER")) return plsqlUnit(pos, PlsqlStmt::CreateUnit, "TRIGGER");
    if (ts_.acceptWords({"TYPE", "BODY"})) return plsqlUnit(pos, PlsqlStmt::CreateUnit, "TYPE BODY");
    if (ts_.acceptWord("TYPE")) return plsqlUnit(pos, PlsqlStmt::CreateUnit, "TYPE");
    if (ts_.acceptWord("TABLESPACE")) return parseTablespace(pos, StmtKind::CreateTablespace, false);
    if (ts_.acceptWords({"TEMPORARY", "TABLESPACE"}))
        return parseTablespace(pos, StmtKind::CreateTablespace, true);
    // UNDO, BIGFILE and SMALLFILE are accepted as variants but not recorded; the result is the
    // same as for a plain CREATE TABLESPACE.
    if (ts_.acceptWords({"UNDO", "TABLESPACE"}) || ts_.acceptWords({"BIGFILE", "TABLESPACE"}) ||
        ts_.acceptWords({"SMALLFILE", "TABLESPACE"}))
        return parseTablespace(pos, StmtKind::CreateTablespace, false);
    if (ts_.acceptWords({"ROLLBACK", "SEGMENT"}) || ts_.acceptWords({"PUBLIC", "ROLLBACK", "SEGMENT"}))
        return parseRollbackSegment(pos, StmtKind::CreateRollbackSegment);
    // No return follows, so the method depends on fail leaving by other means than a normal
    // return.
    ts_.fail(901);
}

// Covers stored program units for CREATE, ALTER and DROP, and also ALTER VIEW. Only the name is
// parsed; the body has its own grammar, so the remaining tokens are just consumed and the text is
// kept for later treatment. The unit argument is a PlsqlStmt::Unit value passed as int.
StatementPtr DdlParser::plsqlUnit(int pos, int unit, std::string unitType)
{
    auto s = std::make_unique<PlsqlStmt>();
    s->pos = pos;
    s->unit = PlsqlStmt::Unit(unit);
    s->unitType = std::move(unitType);
    // With nothing after the keywords the name stays empty instead of failing here.
    if (!ts_.atEnd()) s->name = p_.parseObjectName(false);
    while (!ts_.atEnd())
        ts_.next();
    // This is the complete statement text from its first character, not only the part after the
    // name, so offsets into the source also fit this copy.
    s->text = std::string(ts_.text());
    return s;
}

// Looks at the current word without consuming it, so the caller can choose between a constraint
// and a column. An unquoted column name equal to one of these words is therefore read as a
// constraint.
bool DdlParser::startsOutOfLineConstraint() const
{
    return ts_.isWord("CONSTRAINT") || ts_.isWord("PRIMARY") || ts_.isWord("UNIQUE") || ts_.isWord("CHECK") ||
           ts_.isWord("FOREIGN");
}

// Parses the column and constraint list, then table options in any order, then an optional AS
// query. The list itself may be absent when a query supplies the columns, as in CREATE TABLE T AS
// SELECT.
StatementPtr DdlParser::parseCreateTable(int pos, bool temporary)
{
    auto s = std::make_unique<CreateTableStmt>();
    s->pos = pos;
    s->globalTemporary = temporary;
    s->name = p_.parseObjectName(false);
    if (ts_.acceptOp("(")) {
        do {
            if (startsOutOfLineConstraint())
                s->constraints.push_back(parseOutOfLineConstraint());
            else
                s->columns.push_back(parseColumnSpec(ts_.isOp(",", 1) || ts_.isOp(")", 1)));
        } while (ts_.acceptOp(","));
        ts_.expectOp(")", 907);
    }
    // Options may be mixed, so each pass first takes a run of physical ones and then tries one
    // logical option. The loop ends on the first pass where no logical option follows.
    while (true) {
        skipPhysical(&s->tablespace, &s->organizationIndex, &s->initialExtent);
        if (ts_.acceptWords({"ON", "COMMIT"})) {
            if (ts_.acceptWord("PRESERVE"))
                s->onCommitPreserve = true;
            else
                ts_.expectWord("DELETE", 922);
            ts_.expectWord("ROWS", 922);
            continue;
        }
        if (ts_.acceptWords({"ENABLE", "ROW", "MOVEMENT"}) || ts_.acceptWords({"DISABLE", "ROW", "MOVEMENT"}))
            continue;
        break;
    }
    if (ts_.acceptWord("AS")) s->asSelect = p_.parseQuery();
    // A table needs at least one column or a query, so a list holding only constraints is refused
    // when no query follows.
    if (s->columns.empty() && !s->asSelect) ts_.fail(906);
    // Columns without a type are valid only if a query provides the types. This check has to wait
    // until AS has been read, so the error is placed at the saved position of the column and not
    // at the cursor.
    for (const ColumnSpec& c : s->columns)
        if (c.type.empty() && !s->asSelect) ts_.failAt(902, c.pos);
    return s;
}

// Reads one column: name, optional type, optional DEFAULT, then any number of inline constraints.
// DEFAULT has to come before the constraints. With typeOptional set no type is read at all,
// because the caller has already seen that the column ends after its name.
ColumnSpec DdlParser::parseColumnSpec(bool typeOptional)
{
    ColumnSpec c;
    c.pos = ts_.peek().offset;
    c.name = p_.parseIdentifier();
    // Each of these words can follow a column name directly, so the type is left empty when one is
    // next. Otherwise parseTypeName would try to read, for example, NOT as a type.
    if (!typeOptional && !ts_.isWord("DEFAULT") && !ts_.isWord("CONSTRAINT") && !ts_.isWord("NOT") &&
        !ts_.isWord("NULL") && !ts_.isWord("PRIMARY") && !ts_.isWord("UNIQUE") && !ts_.isWord("REFERENCES") &&
        !ts_.isWord("CHECK"))
        c.type = p_.parseTypeName();
    if (ts_.acceptWord("DEFAULT")) {
        const int start = ts_.peek().offset;
        c.defaultExpr = p_.parseExpression();
        // The source text is stored beside the expression tree, so the default can later be shown
        // or saved as it was typed. It is taken right after the expression, while the cursor still
        // marks its end.
        c.defaultText = ts_.textFrom(start);
        c.hasDefault = true;
    }
    // All the work is in the condition: each call consumes one constraint and adds it to the
    // column, until a call finds none.
    while (parseInlineConstraint(c)) {
    }
    return c;
}

// Tries to read one constraint that belongs to a column. It returns false without consuming
// anything when the next token starts none, which is how the caller's loop ends. The type letter
// records the kind: N for NOT NULL, P primary key, U unique, R references, C check.
bool DdlParser::parseInlineConstraint(ColumnSpec& col)
{
    ConstraintSpec c;
    c.pos = ts_.peek().offset;
    if (ts_.acceptWord("CONSTRAINT")) c.name = p_.parseIdentifier();
    if (ts_.acceptWords({"NOT", "NULL"})) {
        c.type = 'N';
    } else if (ts_.acceptWord("NULL")) {
        // A plain NULL restricts nothing but is still added to the list, as type 0, so readers of
        // the list have to expect an entry of that type.
        c.type = 0;
    } else if (ts_.acceptWords({"PRIMARY", "KEY"})) {
        c.type = 'P';
    } else if (ts_.acceptWord("UNIQUE")) {
        c.type = 'U';
    } else if (ts_.acceptWord("REFERENCES")) {
        c.type = 'R';
        c.refTable = p_.parseObjectName(false);
        // The referenced columns are optional. An empty list means that none were named, and the
        // consumer has to work out which ones are meant.
        if (ts_.isOp("(")) c.refColumns = parseColumnList();
        if (ts_.acceptWords({"ON", "DELETE"})) {
            if (ts_.acceptWord("CASCADE"))
                c.deleteRule = "CASCADE";
            else if (ts_.acceptWords({"SET", "NULL"}))
                c.deleteRule = "SET NULL";
            else
                ts_.fail(905);
        }
    } else if (ts_.acceptWord("CHECK")) {
        c.type = 'C';
        ts_.expectOp("(", 906);
        const int start = ts_.peek().offset;
        c.check = p_.parseExpression();
        c.checkText = ts_.textFrom(start);
        ts_.expectOp(")", 907);
    } else {
        // Once CONSTRAINT and a name have been consumed there is no way back, so a missing
        // constraint body is an error here and not a quiet false.
        if (!c.name.empty()) ts_.fail(902);
        return false;
    }
    // An inline constraint covers just its own column. Putting that name in the list gives it the
    // same shape as a table-level constraint, so later code can treat both alike.
    c.columns.push_back(col.name);
    parseConstraintState(c);
    col.constraints.push_back(std::move(c));
    return true;
}

// Reads one table-level constraint, which names its columns itself. Call it only after
// startsOutOfLineConstraint has matched; anything else fails with 902. There is no NOT NULL form
// here, since that belongs to a column.
ConstraintSpec DdlParser::parseOutOfLineConstraint()
{
    ConstraintSpec c;
    c.pos = ts_.peek().offset;
    if (ts_.acceptWord("CONSTRAINT")) c.name = p_.parseIdentifier();
    if (ts_.acceptWords({"PRIMARY", "KEY"})) {
        c.type = 'P';
        c.columns = parseColumnList();
    } else if (ts_.acceptWord("UNIQUE")) {
        c.type = 'U';
        c.columns = parseColumnList();
    } else if (ts_.acceptWords({"FOREIGN", "KEY"})) {
        c.type = 'R';
        c.columns = parseColumnList();
        ts_.expectWord("REFERENCES");
        c.refTable = p_.parseObjectName(false);
        if (ts_.isOp("(")) c.refColumns = parseColumnList();
        if (ts_.acceptWords({"ON", "DELETE"})) {
            if (ts_.acceptWord("CASCADE"))
                c.deleteRule = "CASCADE";
            else if (ts_.acceptWords({"SET", "NULL"}))
                c.deleteRule = "SET NULL";
            else
                ts_.fail(905);
        }
    } else if (ts_.acceptWord("CHECK")) {
        c.type = 'C';
        ts_.expectOp("(", 906);
        const int start = ts_.peek().offset;
        c.check = p_.parseExpression();
        c.checkText = ts_.textFrom(start);
        ts_.expectOp(")", 907);
    } else {
        ts_.fail(902);
    }
    parseConstraintState(c);
    return c;
}

// Reads state words in any order until one does not fit, and changes only the fields that are
// named. A later word overrides an earlier one: "DISABLE ENABLE" ends as enabled. ENABLE and
// DISABLE do not touch validate, so the result depends on the defaults the ConstraintSpec started
// with.
void DdlParser::parseConstraintState(ConstraintSpec& c)
{
    while (true) {
        if (ts_.acceptWord("ENABLE")) {
            c.enabled = true;
        } else if (ts_.acceptWord("DISABLE")) {
            c.enabled = false;
        } else if (ts_.acceptWord("VALIDATE")) {
            c.validate = true;
        } else if (ts_.acceptWord("NOVALIDATE")) {
            c.validate = false;
        } else if (ts_.acceptWords({"NOT", "DEFERRABLE"})) {
            c.deferrable = false;
        } else if (ts_.acceptWord("DEFERRABLE")) {
            c.deferrable = true;
        } else if (ts_.acceptWords({"INITIALLY", "DEFERRED"})) {
            c.initiallyDeferred = true;
        } else if (ts_.acceptWords({"INITIALLY", "IMMEDIATE"})) {
            c.initiallyDeferred = false;
        } else if (ts_.acceptWord("RELY") || ts_.acceptWord("NORELY")) {
        } else if (ts_.acceptWords({"USING", "INDEX"})) {
            // Three forms can follow USING INDEX: a parenthesised CREATE INDEX, the name of an
            // existing index, or only physical options. In "USING INDEX TABLESPACE X" the word
            // TABLESPACE is physical, so no index name is taken and skipPhysical handles the rest.
            if (ts_.isOp("(")) {
                skipBalanced();
            } else if (ts_.peek().kind == Tok::QuotedIdent ||
                       (ts_.peek().kind == Tok::Ident && !isPhysicalWord(ts_.peek().text) &&
                        !isReserved(ts_.peek().text) && !ts_.isWord("ENABLE") && !ts_.isWord("DISABLE"))) {
                ObjectName n = p_.parseObjectName(false);
                // Only the index name is kept; a schema in front of it is parsed but dropped.
                c.usingIndex = n.name;
            }
            skipPhysical();
        } else if (ts_.acceptWords({"EXCEPTIONS", "INTO"})) {
            // The exceptions table is parsed for syntax only.
            p_.parseObjectName(false);
        } else {
            return;
        }
    }
}

// Reads an optional column alias list, the query and the trailing WITH restriction. The query is
// kept both as a tree and as source text.
StatementPtr DdlParser::parseCreateView(int pos, bool orReplace, bool force)
{
    auto s = std::make_unique<CreateViewStmt>();
    s->pos = pos;
    s->orReplace = orReplace;
    s->force = force;
    s->name = p_.parseObjectName(false);
    if (ts_.isOp("(")) s->columns = parseColumnList();
    ts_.expectWord("AS");
    const int start = ts_.peek().offset;
    s->query = p_.parseQuery();
    // The text is taken before the WITH clause is read, so it holds the query alone, without READ
    // ONLY or CHECK OPTION.
    s->queryText = ts_.textFrom(start);
    if (ts_.acceptWord("WITH")) {
        if (ts_.acceptWords({"READ", "ONLY"}))
            s->readOnly = true;
        else if (ts_.acceptWords({"CHECK", "OPTION"}))
            s->checkOption = true;
        else
            ts_.fail(922);
        // A restriction may be given a name, which is accepted and dropped.
        if (ts_.acceptWord("CONSTRAINT")) p_.parseIdentifier();
    }
    return s;
}

// Each key is parsed as a full expression, so a plain column and a function such as UPPER(NAME)
// take the same path. The source text of each key is stored next to its tree and excludes ASC or
// DESC.
StatementPtr DdlParser::parseCreateIndex(int pos, bool unique, bool bitmap)
{
    auto s = std::make_unique<CreateIndexStmt>();
    s->pos = pos;
    s->unique = unique;
    s->bitmap = bitmap;
    s->name = p_.parseObjectName(false);
    ts_.expectWord("ON", 969);
    s->table = p_.parseObjectName(false);
    ts_.expectOp("(", 906);
    do {
        IndexColumnSpec col;
        const int start = ts_.peek().offset;
        col.expr = p_.parseExpression();
        col.text = ts_.textFrom(start);
        // Ascending order is the default, so ASC only needs to be consumed.
        if (ts_.acceptWord("DESC"))
            col.desc = true;
        else
            ts_.acceptWord("ASC");
        s->columns.push_back(std::move(col));
    } while (ts_.acceptOp(","));
    ts_.expectOp(")", 907);
    skipPhysical(&s->tablespace);
    return s;
}

// Shared by CREATE and ALTER SEQUENCE; only the statement kind differs. Options come in any order
// up to the end of the input, a repeated option overwrites the earlier one, and options that are
// absent leave their fields at the defaults.
StatementPtr DdlParser::parseSequence(int pos, StmtKind kind)
{
    auto s = std::make_unique<SequenceStmt>(kind);
    s->pos = pos;
    s->name = p_.parseObjectName(false);
    // A sign is a separate token from the number, so "INCREMENT BY -5" arrives as "-" and "5" and
    // is put together here as -5.
    auto number = [&]() -> long double {
        const bool negative = ts_.acceptOp("-");
        ts_.acceptOp("+");
        if (ts_.peek().kind != Tok::Number) ts_.fail(936);
        const long double v = numberLiteral();
        return negative ? -v : v;
    };
    SequenceOptions& o = s->options;
    while (!ts_.atEnd()) {
        if (ts_.acceptWords({"START", "WITH"})) o.startWith = number();
        else if (ts_.acceptWords({"INCREMENT", "BY"})) o.incrementBy = number();
        else if (ts_.acceptWord("MINVALUE")) o.minValue = number();
        else if (ts_.acceptWord("MAXVALUE")) o.maxValue = number();
        else if (ts_.acceptWord("NOMINVALUE")) o.noMinValue = true;
        else if (ts_.acceptWord("NOMAXVALUE")) o.noMaxValue = true;
        else if (ts_.acceptWord("CYCLE")) o.cycle = true;
        else if (ts_.acceptWord("NOCYCLE")) o.cycle = false;
        else if (ts_.acceptWord("ORDER")) o.order = true;
        else if (ts_.acceptWord("NOORDER")) o.order = false;
        else if (ts_.acceptWord("NOCACHE")) o.cache = 0;
        else if (ts_.acceptWord("CACHE")) o.cache = (long long)number();
        else if (ts_.acceptWord("KEEP") || ts_.acceptWord("NOKEEP") || ts_.acceptWord("NOSCALE") ||
                 ts_.acceptWord("GLOBAL") || ts_.acceptWord("SESSION")) {
        } else
            ts_.fail(933);
    }
    return s;
}

StatementPtr DdlParser::parseCreateSynonym(int pos, bool orReplace, bool isPublic)
{
    auto s = std::make_unique<CreateSynonymStmt>();
    s->pos = pos;
    s->orReplace = orReplace;
    s->isPublic = isPublic;
    s->name = p_.parseObjectName(false);
    ts_.expectWord("FOR");
    s->target = p_.parseObjectName(true);
    return s;
}

// Handles CREATE USER and ALTER USER with the same clauses in any order; DEFAULT ROLE is open to
// ALTER only. The kind also selects the error number for a bad user name.
StatementPtr DdlParser::parseUser(int pos, StmtKind kind)
{
    auto s = std::make_unique<UserStmt>(kind);
    s->pos = pos;
    s->name = p_.parseIdentifier(kind == StmtKind::CreateUser ? 922 : 1918);
    // Tracks whether any clause was given. CREATE starts at true because its mandatory password is
    // checked separately at the end, while ALTER USER with a name and nothing else must fail.
    bool any = kind == StmtKind::CreateUser;
    while (!ts_.atEnd()) {
        any = true;
        if (ts_.acceptWord("IDENTIFIED")) {
            if (ts_.acceptWord("EXTERNALLY") || ts_.acceptWord("GLOBALLY")) {
                // An empty string is stored on purpose: it marks the password as present, so
                // external and global users pass the CREATE USER check below.
                s->password = std::string();
                continue;
            }
            ts_.expectWord("BY");
            // The token kind has to be looked at before parsePassword consumes it, because the
            // returned string no longer shows whether it was quoted.
            s->passwordQuoted = ts_.peek().kind == Tok::QuotedIdent;
            s->password = parsePassword();
            // The old password after REPLACE is consumed for syntax and not stored.
            if (ts_.acceptWord("REPLACE")) parsePassword();
        } else if (ts_.acceptWords({"DEFAULT", "TABLESPACE"})) {
            s->defaultTablespace = p_.parseIdentifier(959);
        } else if (ts_.acceptWords({"TEMPORARY", "TABLESPACE"})) {
            s->temporaryTablespace = p_.parseIdentifier(959);
        } else if (ts_.acceptWord("QUOTA")) {
            // Unlimited quota is recorded as -1. "QUOTA 10M ON X" stores 10 * 2^20 = 10485760 for
            // X. Each QUOTA clause adds an entry, so one statement can set several tablespaces.
            long long bytes = -1;
            if (!ts_.acceptWord("UNLIMITED")) bytes = parseSize();
            ts_.expectWord("ON", 969);
            s->quotas.emplace_back(p_.parseIdentifier(959), bytes);
        } else if (ts_.acceptWord("PROFILE")) {
            s->profile = p_.parseIdentifier();
        } else if (ts_.acceptWords({"PASSWORD", "EXPIRE"})) {
            s->expire = true;
        } else if (ts_.acceptWords({"ACCOUNT", "LOCK"})) {
            s->lock = true;
        } else if (ts_.acceptWords({"ACCOUNT", "UNLOCK"})) {
            s->lock = false;
        } else if (kind == StmtKind::AlterUser && ts_.acceptWords({"DEFAULT", "ROLE"})) {
            // Set for every form of the clause. With NONE the role list is empty and
            // defaultRoleAll is not set, so this flag is what tells DEFAULT ROLE NONE from a
            // statement without the clause.
            s->defaultRoleSet = true;
            if (ts_.acceptWord("ALL")) {
                s->defaultRoleAll = true;
                if (ts_.acceptWord("EXCEPT")) {
                    do {
                        p_.parseIdentifier();
                    } while (ts_.acceptOp(","));
                }
            } else if (!ts_.acceptWord("NONE")) {
                do {
                    s->defaultRoles.push_back(p_.parseIdentifier());
                } while (ts_.acceptOp(","));
            }
        } else {
            ts_.fail(922);
        }
    }
    if (kind == StmtKind::CreateUser && !s->password) ts_.fail(922);
    if (!any) ts_.fail(922);
    return s;
}

// Distinguishes NONE, ALL, ALL EXCEPT and a plain role list. The meaning of the roles vector
// depends on the all flag: with it the names are exclusions, without it they are the roles to
// enable.
StatementPtr DdlParser::parseSetRole()
{
    auto s = std::make_unique<SetRoleStmt>();
    s->pos = ts_.peek().offset;
    ts_.expectWord("SET");
    ts_.expectWord("ROLE");
    if (ts_.acceptWord("NONE")) {
        s->none = true;
        return s;
    }
    s->all = ts_.acceptWord("ALL");
    // ALL without EXCEPT ends the statement with an empty role list.
    if (s->all && !ts_.acceptWord("EXCEPT")) return s;
    do {
        s->roles.push_back(p_.parseIdentifier(922));
        // No role of the instance has a password of its own.
        if (!s->all && ts_.acceptWords({"IDENTIFIED", "BY"})) parsePassword();
    } while (ts_.acceptOp(","));
    return s;
}

// The password is filled only for IDENTIFIED BY. NOT IDENTIFIED has the same result as leaving the
// clause out.
StatementPtr DdlParser::parseCreateRole(int pos)
{
    auto s = std::make_unique<CreateRoleStmt>();
    s->pos = pos;
    s->name = p_.parseIdentifier(922);
    if (ts_.acceptWords({"NOT", "IDENTIFIED"})) {
    } else if (ts_.acceptWords({"IDENTIFIED", "BY"})) {
        s->password = parsePassword();
    }
    return s;
}

// Both CONNECT TO and USING are optional, but CONNECT TO demands a password. The connect text
// after USING must be a string literal and is stored without being examined here.
StatementPtr DdlParser::parseCreateDbLink(int pos, bool isPublic)
{
    auto s = std::make_unique<CreateDbLinkStmt>();
    s->pos = pos;
    s->isPublic = isPublic;
    s->name = p_.parseIdentifier(922);
    // A link name may have dotted parts. They are joined back into one string, so A, B and C
    // become "A.B.C" and are not split into schema and object.
    while (ts_.acceptOp("."))
        s->name += "." + p_.parseIdentifier(922);
    if (ts_.acceptWords({"CONNECT", "TO"})) {
        s->user = p_.parseIdentifier(922);
        ts_.expectWord("IDENTIFIED");
        ts_.expectWord("BY");
        s->password = parsePassword();
    }
    if (ts_.acceptWord("USING")) {
        if (ts_.peek().kind != Tok::String) ts_.fail(922);
        s->usingText = ts_.next().text;
    }
    return s;
}

// ---------------------------------------------------------------- ALTER

StatementPtr DdlParser::parseAlter()
{
    const int pos = ts_.peek().offset;
    ts_.expectWord("ALTER");
    if (ts_.acceptWord("TABLE")) return parseAlterTable(pos);
    if (ts_.acceptWord("INDEX")) return parseAlterIndex(pos);
    if (ts_.acceptWord("SEQUENCE")) return parseSequence(pos, StmtKind::AlterSequence);
    if (ts_.acceptWord("USER")) return parseUser(pos, StmtKind::AlterUser);
    if (ts_.acceptWord("SESSION")) return parseAlterSession(pos);
    if (ts_.acceptWord("SYSTEM")) return parseAlterSystem(pos);
    if (ts_.acceptWord("TABLESPACE")) return parseTablespace(pos, StmtKind::AlterTablespace, false);
    if (ts_.acceptWords({"ROLLBACK", "SEGMENT"})) return parseRollbackSegment(pos, StmtKind::AlterRollbackSegment);
    if (ts_.acceptWord("DATABASE")) return parseAlterDatabase(pos);
    if (ts_.acceptWord("VIEW")) return plsqlUnit(pos, PlsqlStmt::AlterUnit, "VIEW");
    if (ts_.acceptWord("PROCEDURE")) return plsqlUnit(pos, PlsqlStmt::AlterUnit, "PROCEDURE");
    if (ts_.acceptWord("FUNCTION")) return plsqlUnit(pos, PlsqlStmt::AlterUnit, "FUNCTION");
    if (ts_.acceptWord("PACKAGE")) return plsqlUnit(pos, PlsqlStmt::AlterUnit, "PACKAGE");
    if (ts_.acceptWord("TRIGGER")) return plsqlUnit(pos, PlsqlStmt::AlterUnit, "TRIGGER");
    if (ts_.acceptWord("TYPE")) return plsqlUnit(pos, PlsqlStmt::AlterUnit, "TYPE");
    ts_.failText(940, "invalid ALTER command");
}

// Parses a chain of clauses that follow one another without commas. Each pass of the loop builds
// one item and appends it at the bottom, so the items keep source order. Clauses that are valid
// but have no effect here become items with the Ignored action, so the statement does not count as
// empty.
StatementPtr DdlParser::parseAlterTable(int pos)
{
    auto s = std::make_unique<AlterTableStmt>();
    s->pos = pos;
    s->name = p_.parseObjectName(false);
    // Reads how DROP, ENABLE and DISABLE identify an existing constraint: by name, as the primary
    // key, or as the unique constraint over a given column list. Exactly one of name and type is
    // filled.
    auto constraintRef = [&](ConstraintRef& r) {
        if (ts_.acceptWord("CONSTRAINT")) {
            r.name = p_.parseIdentifier();
        } else if (ts_.acceptWords({"PRIMARY", "KEY"})) {
            r.type = 'P';
        } else if (ts_.acceptWord("UNIQUE")) {
            r.type = 'U';
            r.columns = parseColumnList();
        } else {
            ts_.fail(905);
        }
    };
    while (!ts_.atEnd()) {
        AlterTableItem item;
        item.pos = ts_.peek().offset;
        if (ts_.acceptWord("ADD")) {
            if (ts_.acceptOp("(")) {
                // The first element decides how the whole parenthesised list is read, as
                // constraints or as columns.
                if (startsOutOfLineConstraint()) {
                    do {
                        // Each constraint becomes an item of its own, while a list of columns
                        // shares one item. The continue then skips the shared append at the
                        // bottom, which would otherwise add the unused outer item.
                        AlterTableItem c;
                        c.action = AlterAction::AddConstraint;
                        c.pos = ts_.peek().offset;
                        c.constraint = parseOutOfLineConstraint();
                        s->items.push_back(std::move(c));
                    } while (ts_.acceptOp(","));
                    ts_.expectOp(")", 907);
                    continue;
                }
                item.action = AlterAction::AddColumns;
                do {
                    item.columns.push_back(parseColumnSpec(false));
                } while (ts_.acceptOp(","));
                ts_.expectOp(")", 907);
            } else if (startsOutOfLineConstraint()) {
                item.action = AlterAction::AddConstraint;
                item.constraint = parseOutOfLineConstraint();
            } else {
                item.action = AlterAction::AddColumns;
                ts_.acceptWord("COLUMN");
                item.columns.push_back(parseColumnSpec(false));
            }
        } else if (ts_.acceptWord("MODIFY")) {
            if (ts_.acceptWord("CONSTRAINT")) {
                item.target.name = p_.parseIdentifier();
                // A fresh ConstraintSpec serves only to collect the state words. If neither ENABLE
                // nor DISABLE is given, its default for enabled decides the action.
                ConstraintSpec state;
                parseConstraintState(state);
                item.action = state.enabled ? AlterAction::EnableConstraint : AlterAction::DisableConstraint;
                item.validate = state.validate;
            } else if (ts_.acceptWords({"PRIMARY", "KEY"})) {
                item.target.type = 'P';
                ConstraintSpec state;
                parseConstraintState(state);
                item.action = state.enabled ? AlterAction::EnableConstraint : AlterAction::DisableConstraint;
            } else {
                item.action = AlterAction::ModifyColumns;
                const bool paren = ts_.acceptOp("(");
                // Without parentheses exactly one column is read, because a comma continues the
                // list only inside them.
                do {
                    ColumnSpec c;
                    c.pos = ts_.peek().offset;
                    c.name = p_.parseIdentifier();
                    // MODIFY can change a column without repeating its type, so the type stays
                    // empty when a default, a constraint or a state word follows the name. In
                    // "MODIFY (A NOT NULL)" only the constraint is recorded.
                    if (ts_.peek().kind == Tok::Ident && !ts_.isWord("DEFAULT") && !ts_.isWord("NOT") &&
                        !ts_.isWord("NULL") && !ts_.isWord("CONSTRAINT") && !ts_.isWord("PRIMARY") &&
                        !ts_.isWord("UNIQUE") && !ts_.isWord("CHECK") && !ts_.isWord("REFERENCES") &&
                        !ts_.isWord("ENABLE") && !ts_.isWord("DISABLE"))
                        c.type = p_.parseTypeName();
                    if (ts_.acceptWord("DEFAULT")) {
                        const int start = ts_.peek().offset;
                        c.defaultExpr = p_.parseExpression();
                        c.defaultText = ts_.textFrom(start);
                        c.hasDefault = true;
                    }
                    while (true) {
                        // NULL is caught before parseInlineConstraint would take it. The entry
                        // gets type 0 and the name "NULL", which marks an explicit request to make
                        // the column nullable; the inline parser would leave the name empty.
                        if (ts_.isWord("NULL")) {
                            ts_.next();
                            ConstraintSpec nullable;
                            nullable.type = 0;
                            nullable.columns.push_back(c.name);
                            nullable.name = "NULL";
                            c.constraints.push_back(std::move(nullable));
                            continue;
                        }
                        if (!parseInlineConstraint(c)) break;
                    }
                    item.columns.push_back(std::move(c));
                } while (paren && ts_.acceptOp(","));
                if (paren) ts_.expectOp(")", 907);
            }
        } else if (ts_.acceptWord("DROP")) {
            if (ts_.acceptWord("COLUMN")) {
                item.action = AlterAction::DropColumns;
                item.names.push_back(p_.parseIdentifier());
            } else if (ts_.isOp("(")) {
                item.action = AlterAction::DropColumns;
                item.names = parseColumnList();
            } else if (ts_.acceptWords({"UNUSED", "COLUMNS"})) {
                item.action = AlterAction::Ignored;
            } else {
                item.action = AlterAction::DropConstraint;
                constraintRef(item.target);
            }
            while (true) {
                // The two-word form is tried first. If CASCADE alone matched first, CONSTRAINTS
                // would be left over and end the option loop.
                if (ts_.acceptWords({"CASCADE", "CONSTRAINTS"}) || ts_.acceptWord("CASCADE"))
                    item.cascade = true;
                else if (ts_.acceptWords({"KEEP", "INDEX"}))
                    item.keepIndex = true;
                else if (ts_.acceptWords({"DROP", "INDEX"}) || ts_.acceptWord("ONLINE"))
                    continue;
                else if (ts_.acceptWord("CHECKPOINT")) {
                    if (ts_.peek().kind == Tok::Number) ts_.next();
                } else
                    break;
            }
        } else if (ts_.acceptWords({"SET", "UNUSED"})) {
            // SET UNUSED is recorded as a real drop of the columns, so later code sees no
            // difference between the two.
            item.action = AlterAction::DropColumns;
            if (ts_.acceptWord("COLUMN"))
                item.names.push_back(p_.parseIdentifier());
            else
                item.names = parseColumnList();
            if (ts_.acceptWords({"CASCADE", "CONSTRAINTS"})) item.cascade = true;
        } else if (ts_.acceptWord("RENAME")) {
            if (ts_.acceptWord("COLUMN")) {
                item.action = AlterAction::RenameColumn;
                // For both renames of a part, names holds the old name first and the new one
                // second. RENAME TO stores just one entry, the new table name.
                item.names.push_back(p_.parseIdentifier());
                ts_.expectWord("TO");
                item.names.push_back(p_.parseIdentifier());
            } else if (ts_.acceptWord("CONSTRAINT")) {
                item.action = AlterAction::RenameConstraint;
                item.names.push_back(p_.parseIdentifier());
                ts_.expectWord("TO");
                item.names.push_back(p_.parseIdentifier());
            } else {
                ts_.expectWord("TO");
                item.action = AlterAction::RenameTo;
                item.names.push_back(p_.parseObjectName(false).name);
            }
        } else if (ts_.isWord("ENABLE") || ts_.isWord("DISABLE")) {
            // The word has to be kept as a flag because the cursor moves past it, and validation
            // words may stand between it and the target.
            const bool enable = ts_.next().text == "ENABLE";
            if (ts_.acceptWord("VALIDATE"))
                item.validate = true;
            else if (ts_.acceptWord("NOVALIDATE"))
                item.validate = false;
            if (ts_.acceptWords({"ALL", "TRIGGERS"})) {
                item.action = enable ? AlterAction::EnableAllTriggers : AlterAction::DisableAllTriggers;
            } else if (ts_.acceptWords({"TABLE", "LOCK"}) || ts_.acceptWords({"ROW", "MOVEMENT"})) {
                item.action = AlterAction::Ignored;
            } else {
                item.action = enable ? AlterAction::EnableConstraint : AlterAction::DisableConstraint;
                constraintRef(item.target);
                while (true) {
                    if (ts_.acceptWord("CASCADE"))
                        item.cascade = true;
                    else if (ts_.acceptWords({"KEEP", "INDEX"}))
                        item.keepIndex = true;
                    else if (ts_.acceptWords({"DROP", "INDEX"}))
                        continue;
                    else if (ts_.acceptWords({"USING", "INDEX"})) {
                        if (ts_.isOp("(")) skipBalanced();
                        skipPhysical();
                    } else if (ts_.acceptWords({"EXCEPTIONS", "INTO"}))
                        p_.parseObjectName(false);
                    else
                        break;
                }
            }
        } else if (ts_.acceptWord("MOVE")) {
            item.action = AlterAction::Ignored;
            skipPhysical();
        } else if (ts_.acceptWords({"ALLOCATE", "EXTENT"})) {
            item.action = AlterAction::Ignored;
            if (ts_.isOp("(")) skipBalanced();
        } else if (ts_.acceptWords({"DEALLOCATE", "UNUSED"})) {
            item.action = AlterAction::Ignored;
            if (ts_.acceptWord("KEEP")) parseSize();
        } else if (ts_.acceptWords({"SHRINK", "SPACE"})) {
            item.action = AlterAction::Ignored;
            ts_.acceptWord("COMPACT");
            ts_.acceptWord("CASCADE");
        } else if (ts_.peek().kind == Tok::Ident && isPhysicalWord(ts_.peek().text)) {
            item.action = AlterAction::Ignored;
            skipPhysical();
        } else if (ts_.acceptWords({"READ", "ONLY"}) || ts_.acceptWords({"READ", "WRITE"})) {
            item.action = AlterAction::Ignored;
        } else {
            // The error depends on progress: an unknown first clause is an invalid option, while
            // unknown text after a good clause is reported as a statement that did not end
            // properly.
            if (s->items.empty()) ts_.failText(1735, "invalid ALTER TABLE option");
            ts_.fail(933);
        }
        s->items.push_back(std::move(item));
    }
    // ALTER TABLE with only a name does not enter the loop, so it is refused here.
    if (s->items.empty()) ts_.fail(922);
    return s;
}

// Recognises a rename, a rebuild, UNUSABLE, and a group of forms that are accepted without setting
// anything. Fields of the other forms stay at their defaults, so the consumer reads the action
// from whichever field is set.
StatementPtr DdlParser::parseAlterIndex(int pos)
{
    auto s = std::make_unique<AlterIndexStmt>();
    s->pos = pos;
    s->name = p_.parseObjectName(false);
    if (ts_.acceptWords({"RENAME", "TO"})) {
        s->renameTo = p_.parseIdentifier();
    } else if (ts_.acceptWord("REBUILD")) {
        s->rebuild = true;
        while (!ts_.atEnd()) {
            if (ts_.acceptWord("ONLINE") || ts_.acceptWord("NOLOGGING") || ts_.acceptWord("LOGGING") ||
                ts_.acceptWord("REVERSE") || ts_.acceptWord("NOREVERSE")) {
                continue;
            }
            // skipPhysical does not complain when it finds nothing, so comparing positions is the
            // only sign of an unknown word. Without the check such a word would make this loop run
            // for ever.
            const size_t before = ts_.position();
            skipPhysical();
            if (ts_.position() == before) ts_.fail(922);
        }
    } else if (ts_.acceptWord("UNUSABLE")) {
        s->unusable = true;
    } else if (ts_.acceptWord("COALESCE") || ts_.acceptWords({"MONITORING", "USAGE"}) ||
               ts_.acceptWords({"NOMONITORING", "USAGE"})) {
    } else {
        const size_t before = ts_.position();
        skipPhysical();
        if (ts_.position() == before) ts_.fail(922);
    }
    return s;
}

// Collects "name = value" pairs, which follow one another without commas. The other accepted forms
// return with an empty settings list, and the consumer can treat that as nothing to do.
StatementPtr DdlParser::parseAlterSession(int pos)
{
    auto s = std::make_unique<AlterSessionStmt>();
    s->pos = pos;
    if (ts_.acceptWord("ENABLE") || ts_.acceptWord("DISABLE") || ts_.acceptWord("FORCE")) {
        // The details of these forms are not examined; the tokens are consumed so that the input
        // counts as fully read.
        while (!ts_.atEnd())
            ts_.next();
        return s;
    }
    if (ts_.acceptWords({"CLOSE", "DATABASE", "LINK"})) {
        p_.parseIdentifier();
        while (ts_.acceptOp("."))
            p_.parseIdentifier();
        return s;
    }
    ts_.expectWord("SET", 922);
    while (!ts_.atEnd()) {
        const Token& name = ts_.peek();
        if (name.kind != Tok::Ident) ts_.fail(922);
        const std::string param = ts_.next().text;
        ts_.expectOp("=", 922);
        const Token& v = ts_.peek();
        // A bind variable gets its own error number, separate from the general one for a wrong
        // value.
        if (v.kind == Tok::Bind) ts_.fail(1027);
        std::string value;
        bool quoted = false;
        if (v.kind == Tok::String || v.kind == Tok::QuotedIdent) {
            quoted = true;
            value = ts_.next().text;
        } else if (v.kind == Tok::Ident || v.kind == Tok::Number) {
            value = ts_.next().text;
        } else if (v.isOp("-") && ts_.peek(1).kind == Tok::Number) {
            // A negative number is two tokens, so the sign is consumed first and put back in front
            // of the digits.
            ts_.next();
            value = "-" + ts_.next().text;
        } else {
            ts_.fail(922);
        }
        s->settings.emplace_back(param, value);
        // valueQuoted runs parallel to settings, so both must be appended together. The flag is
        // needed because the value text alone no longer shows whether quotes were used.
        s->valueQuoted.push_back(quoted);
    }
    if (s->settings.empty()) ts_.fail(922);
    return s;
}

// Parses SET, session control and a few instance commands. Only the recognised actions set the
// action field; commands that are merely accepted leave it at its default.
StatementPtr DdlParser::parseAlterSystem(int pos)
{
    auto s = std::make_unique<AlterSystemStmt>();
    s->pos = pos;
    if (ts_.acceptWord("SET")) {
        s->action = AlterSystemStmt::SetParameter;
        if (ts_.peek().kind != Tok::Ident) ts_.fail(922);
        s->parameter = ts_.next().text;
        ts_.expectOp("=", 922);
        const Token& v = ts_.peek();
        if (v.kind == Tok::Bind) ts_.fail(1027);
        if (v.kind == Tok::String || v.kind == Tok::QuotedIdent || v.kind == Tok::Ident || v.kind == Tok::Number)
            s->value = ts_.next().text;
        else
            ts_.fail(922);
        // A parameter can take a list. The parts are joined into one string with commas and no
        // spaces, so "A, B" becomes "A,B".
        while (ts_.acceptOp(",")) {
            const Token& more = ts_.next();
            s->value += "," + more.text;
        }
        // SCOPE, SID, COMMENT and DEFERRED may come in any order. Only the scope is kept; the rest
        // is consumed for syntax.
        while (!ts_.atEnd()) {
            if (ts_.acceptWord("SCOPE")) {
                ts_.expectOp("=", 922);
                s->scope = p_.parseIdentifier(922);
            } else if (ts_.acceptWord("SID")) {
                ts_.expectOp("=", 922);
                ts_.next();
            } else if (ts_.acceptWord("COMMENT")) {
                ts_.expectOp("=", 922);
                ts_.next();
            } else if (ts_.acceptWord("DEFERRED")) {
            } else {
                ts_.fail(922);
            }
        }
        return s;
    }
    // Looked at before the pair is consumed, since afterwards the two commands can no longer be
    // told apart.
    const bool kill = ts_.isWord("KILL");
    if (ts_.acceptWords({"KILL", "SESSION"}) || ts_.acceptWords({"DISCONNECT", "SESSION"})) {
        s->action = kill ? AlterSystemStmt::KillSession : AlterSystemStmt::DisconnectSession;
        if (ts_.peek().kind != Tok::String) ts_.failText(26, "missing or invalid session ID");
        // The session identifier is kept as the raw string; splitting and checking it is left to
        // the consumer.
        s->value = ts_.next().text;
        if (ts_.acceptWord("IMMEDIATE")) s->immediate = true;
        ts_.acceptWord("POST_TRANSACTION");
        return s;
    }
    if (ts_.acceptWords({"ENABLE", "RESTRICTED", "SESSION"})) {
        s->action = AlterSystemStmt::EnableRestricted;
        return s;
    }
    if (ts_.acceptWords({"DISABLE", "RESTRICTED", "SESSION"})) {
        s->action = AlterSystemStmt::DisableRestricted;
        return s;
    }
    if (ts_.acceptWord("CHECKPOINT") || ts_.acceptWords({"SWITCH", "LOGFILE"}) || ts_.acceptWord("FLUSH") ||
        ts_.acceptWords({"ARCHIVE", "LOG"}) || ts_.acceptWord("REGISTER")) {
        while (!ts_.atEnd())
            ts_.next();
        return s;
    }
    ts_.failText(2065, "illegal option for ALTER SYSTEM");
}

// Serves CREATE and ALTER TABLESPACE, which share the file specification but little else. CREATE
// takes any number of options in any order, ALTER takes one action, stored as text in the action
// field.
StatementPtr DdlParser::parseTablespace(int pos, StmtKind kind, bool temporary)
{
    auto s = std::make_unique<StorageStmt>(kind);
    s->pos = pos;
    s->temporary = temporary;
    s->name = p_.parseIdentifier(959);
    // Reads one or more files separated by commas. The vectors files and sizes stay index-aligned
    // because every file adds one entry to each, with 0 when no SIZE is given. The autoextend
    // settings have one slot for the statement, so the last file that names them wins.
    auto fileSpecs = [&] {
        do {
            if (ts_.peek().kind != Tok::String) ts_.fail(922);
            s->files.push_back(ts_.next().text);
            long long size = 0;
            if (ts_.acceptWord("SIZE")) size = parseSize();
            s->sizes.push_back(size);
            ts_.acceptWord("REUSE");
            if (ts_.acceptWords({"AUTOEXTEND", "ON"})) {
                s->autoextend = true;
                if (ts_.acceptWord("NEXT")) s->next = parseSize();
                // An unlimited maximum is stored as -1, as for quotas and STORAGE entries.
                if (ts_.acceptWord("MAXSIZE")) s->maxSize = ts_.acceptWord("UNLIMITED") ? -1 : parseSize();
            } else if (ts_.acceptWords({"AUTOEXTEND", "OFF"})) {
                s->autoextend = false;
            }
        } while (ts_.acceptOp(","));
    };
    if (kind == StmtKind::CreateTablespace) {
        if (ts_.acceptWord("DATAFILE") || ts_.acceptWord("TEMPFILE")) fileSpecs();
        while (!ts_.atEnd()) {
            if (ts_.acceptWords({"DEFAULT", "STORAGE"}) || ts_.acceptWord("STORAGE")) {
                parseStorage(s->storage);
            } else if (ts_.acceptWords({"MINIMUM", "EXTENT"})) {
                // Stored as one more entry in the storage list, under a two-word key that no
                // STORAGE group can produce itself.
                s->storage.emplace_back("MINIMUM EXTENT", parseSize());
            } else if (ts_.acceptWord("PERMANENT")) {
                // PERMANENT and TEMPORARY as trailing options override what the words before
                // TABLESPACE had set.
                s->temporary = false;
            } else if (ts_.acceptWord("TEMPORARY")) {
                s->temporary = true;
            } else if (ts_.acceptWord("ONLINE")) {
                s->action = "ONLINE";
            } else if (ts_.acceptWord("OFFLINE")) {
                s->action = "OFFLINE";
            } else if (ts_.acceptWord("LOGGING") || ts_.acceptWord("NOLOGGING")) {
            } else if (ts_.acceptWord("BLOCKSIZE")) {
                parseSize();
            } else if (ts_.acceptWords({"EXTENT", "MANAGEMENT"})) {
                if (ts_.acceptWord("LOCAL")) {
                    if (ts_.acceptWord("AUTOALLOCATE")) {
                    } else if (ts_.acceptWord("UNIFORM")) {
                        if (ts_.acceptWord("SIZE")) parseSize();
                    }
                } else {
                    ts_.expectWord("DICTIONARY", 922);
                }
            } else if (ts_.acceptWords({"SEGMENT", "SPACE", "MANAGEMENT"})) {
                if (!ts_.acceptWord("AUTO")) ts_.expectWord("MANUAL", 922);
            } else {
                ts_.fail(922);
            }
        }
        return s;
    }
    // ALTER TABLESPACE
    if (ts_.acceptWord("ADD")) {
        if (!ts_.acceptWord("DATAFILE")) ts_.expectWord("TEMPFILE", 922);
        s->action = "ADD DATAFILE";
        fileSpecs();
    } else if (ts_.acceptWord("OFFLINE")) {
        s->action = "OFFLINE";
        // At most one of the three modes is consumed, and none is needed. The mode is not
        // recorded.
        if (!ts_.acceptWord("NORMAL") && !ts_.acceptWord("TEMPORARY")) ts_.acceptWord("IMMEDIATE");
    } else if (ts_.acceptWord("ONLINE")) {
        s->action = "ONLINE";
    } else if (ts_.acceptWords({"READ", "ONLY"})) {
        s->action = "READ ONLY";
    } else if (ts_.acceptWords({"READ", "WRITE"})) {
        s->action = "READ WRITE";
    } else if (ts_.acceptWords({"DEFAULT", "STORAGE"})) {
        s->action = "DEFAULT STORAGE";
        parseStorage(s->storage);
    } else if (ts_.acceptWords({"RENAME", "TO"})) {
        s->action = "RENAME";
        // For a rename the tablespace field carries the new name, while name remains the old one.
        s->tablespace = p_.parseIdentifier(922);
    } else if (ts_.acceptWord("COALESCE") || ts_.acceptWords({"BEGIN", "BACKUP"}) ||
               ts_.acceptWords({"END", "BACKUP"}) || ts_.acceptWord("LOGGING") || ts_.acceptWord("NOLOGGING")) {
        // NONE marks commands that are valid but need no work, which keeps them apart from an
        // unset action.
        s->action = "NONE";
    } else if (ts_.acceptWords({"MINIMUM", "EXTENT"})) {
        s->action = "NONE";
        parseSize();
    } else {
        ts_.fail(922);
    }
    return s;
}

// Shared by CREATE and ALTER ROLLBACK SEGMENT. ONLINE, OFFLINE and SHRINK are tested together with
// the kind, so the same words in a CREATE fall through to the error.
StatementPtr DdlParser::parseRollbackSegment(int pos, StmtKind kind)
{
    auto s = std::make_unique<StorageStmt>(kind);
    s->pos = pos;
    s->name = p_.parseIdentifier(922);
    while (!ts_.atEnd()) {
        if (ts_.acceptWord("TABLESPACE")) {
            s->tablespace = p_.parseIdentifier(959);
        } else if (ts_.acceptWord("STORAGE")) {
            parseStorage(s->storage);
        } else if (kind == StmtKind::AlterRollbackSegment && ts_.acceptWord("ONLINE")) {
            s->action = "ONLINE";
        } else if (kind == StmtKind::AlterRollbackSegment && ts_.acceptWord("OFFLINE")) {
            s->action = "OFFLINE";
        } else if (kind == StmtKind::AlterRollbackSegment && ts_.acceptWord("SHRINK")) {
            s->action = "SHRINK";
            // The target size is optional and read for syntax only.
            if (ts_.acceptWord("TO")) parseSize();
        } else {
            ts_.fail(922);
        }
    }
    return s;
}

// Only the form for one named file is parsed in detail. For RESIZE the new size is the single
// entry in sizes, matching the single entry in files. Any other ALTER DATABASE is consumed to the
// end and marked NONE.
StatementPtr DdlParser::parseAlterDatabase(int pos)
{
    auto s = std::make_unique<StorageStmt>(StmtKind::AlterDatabase);
    s->pos = pos;
    if (ts_.acceptWord("DATAFILE") || ts_.acceptWord("TEMPFILE")) {
        if (ts_.peek().kind != Tok::String) ts_.fail(922);
        s->files.push_back(ts_.next().text);
        if (ts_.acceptWord("RESIZE")) {
            s->action = "RESIZE";
            s->sizes.push_back(parseSize());
        } else if (ts_.acceptWords({"AUTOEXTEND", "ON"})) {
            s->action = "AUTOEXTEND ON";
            s->autoextend = true;
            if (ts_.acceptWord("NEXT")) s->next = parseSize();
            if (ts_.acceptWord("MAXSIZE")) s->maxSize = ts_.acceptWord("UNLIMITED") ? -1 : parseSize();
        } else if (ts_.acceptWords({"AUTOEXTEND", "OFF"})) {
            s->action = "AUTOEXTEND OFF";
        } else if (ts_.acceptWord("OFFLINE")) {
            s->action = "OFFLINE";
            ts_.acceptWord("DROP");
        } else if (ts_.acceptWord("ONLINE")) {
            s->action = "ONLINE";
        } else {
            ts_.fail(922);
        }
        return s;
    }
    s->action = "NONE";
    while (!ts_.atEnd())
        ts_.next();
    return s;
}

// ---------------------------------------------------------------- DROP and the rest

StatementPtr DdlParser::parseDrop()
{
    const int pos = ts_.peek().offset;
    ts_.expectWord("DROP");
    auto s = std::make_unique<DropStmt>();
    s->pos = pos;
    if (ts_.acceptWord("PROCEDURE")) return plsqlUnit(pos, PlsqlStmt::DropUnit, "PROCEDURE");
    if (ts_.acceptWord("FUNCTION")) return plsqlUnit(pos, PlsqlStmt::DropUnit, "FUNCTION");
    if (ts_.acceptWords({"PACKAGE", "BODY"})) return plsqlUnit(pos, PlsqlStmt::DropUnit, "PACKAGE BODY");
    if (ts_.acceptWord("PACKAGE")) return plsqlUnit(pos, PlsqlStmt::DropUnit, "PACKAGE");
    if (ts_.acceptWord("TRIGGER")) return plsqlUnit(pos, PlsqlStmt::DropUnit, "TRIGGER");
    if (ts_.acceptWords({"TYPE", "BODY"})) return plsqlUnit(pos, PlsqlStmt::DropUnit, "TYPE BODY");
    if (ts_.acceptWord("TYPE")) return plsqlUnit(pos, PlsqlStmt::DropUnit, "TYPE");
    // PUBLIC is read before the type because several branches below are closed once it has been
    // seen.
    if (ts_.acceptWord("PUBLIC")) s->isPublic = true;
    if (ts_.acceptWord("TABLE")) s->objectType = "TABLE";
    else if (!s->isPublic && ts_.acceptWord("VIEW")) s->objectType = "VIEW";
    else if (!s->isPublic && ts_.acceptWord("INDEX")) s->objectType = "INDEX";
    else if (!s->isPublic && ts_.acceptWord("SEQUENCE")) s->objectType = "SEQUENCE";
    else if (ts_.acceptWord("SYNONYM")) s->objectType = "SYNONYM";
    else if (!s->isPublic && ts_.acceptWord("USER")) s->objectType = "USER";
    else if (!s->isPublic && ts_.acceptWord("ROLE")) s->objectType = "ROLE";
    else if (ts_.acceptWords({"DATABASE", "LINK"})) s->objectType = "DATABASE LINK";
    else if (!s->isPublic && ts_.acceptWord("TABLESPACE")) s->objectType = "TABLESPACE";
    else if (ts_.acceptWords({"ROLLBACK", "SEGMENT"})) s->objectType = "ROLLBACK SEGMENT";
    else ts_.failText(950, "invalid DROP option");
    

    // These objects do not belong to a schema, so a single identifier is read instead of an object
    // name. The position has to be filled in by hand here, which parseObjectName is not called to
    // do.
    if (s->objectType == "USER" || s->objectType == "ROLE" || s->objectType == "TABLESPACE" ||
        s->objectType == "ROLLBACK SEGMENT") {
        s->name.pos = ts_.peek().offset;
        s->name.name = p_.parseIdentifier(s->objectType == "USER" ? 1918 : 922);
    } else if (s->objectType == "DATABASE LINK") {
        s->name.pos = ts_.peek().offset;
        s->name.name = p_.parseIdentifier(2024);
        while (ts_.acceptOp("."))
            s->name.name += "." + p_.parseIdentifier(2024);
    } else {
        s->name = p_.parseObjectName(false);
    }
    // The options are not tied to the object type; any of them is accepted after any name. Whether
    // a flag makes sense for the type is for the consumer to decide.
    while (!ts_.atEnd()) {
        if (ts_.acceptWords({"CASCADE", "CONSTRAINTS"}) || ts_.acceptWord("CASCADE")) s->cascade = true;
        else if (ts_.acceptWord("PURGE")) s->purge = true;
        else if (ts_.acceptWord("FORCE")) s->force = true;
        else if (ts_.acceptWords({"INCLUDING", "CONTENTS"})) {
            s->includingContents = true;
            if (ts_.acceptWords({"AND", "DATAFILES"})) s->andDatafiles = true;
            else if (ts_.acceptWords({"KEEP", "DATAFILES"})) {
            }
        } else if (ts_.acceptWord("ONLINE")) {
        } else
            ts_.fail(933);
    }
    return s;
}

// Only the table name matters for the result. Storage and log options are checked for valid
// wording and then ignored, in any number and order.
StatementPtr DdlParser::parseTruncate()
{
    const int pos = ts_.peek().offset;
    ts_.expectWord("TRUNCATE");
    ts_.expectWord("TABLE");
    auto s = std::make_unique<TruncateStmt>();
    s->pos = pos;
    s->name = p_.parseObjectName(false);
    while (!ts_.atEnd()) {
        if (ts_.acceptWords({"DROP", "STORAGE"}) || ts_.acceptWords({"REUSE", "STORAGE"}) ||
            ts_.acceptWords({"DROP", "ALL", "STORAGE"}) || ts_.acceptWords({"PRESERVE", "MATERIALIZED", "VIEW", "LOG"}) ||
            ts_.acceptWords({"PURGE", "MATERIALIZED", "VIEW", "LOG"}) || ts_.acceptWord("CASCADE"))
            continue;
        ts_.fail(933);
    }
    return s;
}

// Reads the statement form of RENAME, with both names kept as object names. ALTER TABLE ... RENAME
// TO is parsed separately and keeps only the bare new name.
StatementPtr DdlParser::parseRename()
{
    const int pos = ts_.peek().offset;
    ts_.expectWord("RENAME");
    auto s = std::make_unique<RenameStmt>();
    s->pos = pos;
    s->from = p_.parseObjectName(false);
    ts_.expectWord("TO");
    s->to = p_.parseObjectName(false);
    return s;
}

// Comments go to a table, a materialized view or a column. The first two give the same result,
// with onColumn left at its default.
StatementPtr DdlParser::parseComment()
{
    const int pos = ts_.peek().offset;
    ts_.expectWord("COMMENT");
    ts_.expectWord("ON", 969);
    auto s = std::make_unique<CommentStmt>();
    s->pos = pos;
    if (ts_.acceptWord("TABLE") || ts_.acceptWords({"MATERIALIZED", "VIEW"})) {
        s->table = p_.parseObjectName(false);
    } else if (ts_.acceptWord("COLUMN")) {
        s->onColumn = true;
        s->table.pos = ts_.peek().offset;
        // The dotted name is collected first, because only the number of parts shows what the
        // first one is. In A.B.C the schema is A, the table B and the column C; in B.C there is no
        // schema. One part, or more than three, is refused at the start of the name.
        std::vector<std::string> parts;
        parts.push_back(p_.parseIdentifier());
        while (ts_.acceptOp("."))
            parts.push_back(p_.parseIdentifier());
        if (parts.size() < 2 || parts.size() > 3) ts_.failAt(1747, s->table.pos);
        s->column = parts.back();
        s->table.name = parts[parts.size() - 2];
        if (parts.size() == 3) s->table.schema = parts[0];
    } else {
        ts_.fail(905);
    }
    ts_.expectWord("IS");
    if (ts_.peek().kind != Tok::String) ts_.failText(1780, "string literal required");
    s->text = ts_.next().text;
    return s;
}

// Handles both statements, which differ in the word before the grantees (TO or FROM) and in the
// trailing options. Any first word other than GRANT is taken as REVOKE, so the caller must have
// checked it.
StatementPtr DdlParser::parseGrantOrRevoke()
{
    const int pos = ts_.peek().offset;
    const bool grant = ts_.next().text == "GRANT";
    auto s = std::make_unique<GrantStmt>(grant ? StmtKind::Grant : StmtKind::Revoke);
    s->pos = pos;
    // privileges or roles: runs of words up to "," / ON / TO / FROM
    do {
        std::string priv;
        std::vector<std::string> cols;
        // Gathers the words of one privilege, joined by single blanks: CREATE, ANY and TABLE
        // become "CREATE ANY TABLE". Roles take the same path, as the grammar does not tell them
        // apart here.
        while (true) {
            const Token& t = ts_.peek();
            // The end of the input has to be tested in this loop, because no separator would
            // otherwise stop a list that breaks off.
            if (t.kind == Tok::End) ts_.fail(990);
            // ON starts the object, except in the system privilege ON COMMIT REFRESH.
            const bool objectOn = t.isWord("ON") && !(priv.empty() && ts_.peek(1).isWord("COMMIT"));
            if (t.isOp(",") || objectOn || (grant && t.isWord("TO")) || (!grant && t.isWord("FROM"))) break;
            if (t.isOp("(")) {
                // A column list, as in UPDATE (A, B), is set aside and does not become part of the
                // privilege text. The continue is needed to fetch a new current token.
                cols = parseColumnList();
                continue;
            }
            if (t.kind != Tok::Ident && t.kind != Tok::QuotedIdent) ts_.fail(990);
            if (!priv.empty()) priv += ' ';
            priv += ts_.next().text;
        }
        if (priv.empty()) ts_.fail(990);
        // The long spelling is reduced to ALL, so consumers have one form to compare with.
        if (priv == "ALL PRIVILEGES") priv = "ALL";
        s->privileges.push_back(priv);
        // privilegeColumns is index-aligned with privileges. A privilege without a column list
        // adds an empty entry to keep it so.
        s->privilegeColumns.push_back(std::move(cols));
    } while (ts_.acceptOp(","));
    if (ts_.acceptWord("ON")) {
        if (ts_.acceptWord("DIRECTORY") || ts_.acceptWord("JAVA")) {
        }
        s->object = p_.parseObjectName(false);
    }
    if (grant)
        ts_.expectWord("TO");
    else
        ts_.expectWord("FROM");
    do {
        // Grantees are taken straight from the tokens, so any word is accepted as a name, quoted
        // or not.
        const Token& t = ts_.peek();
        if (t.kind != Tok::Ident && t.kind != Tok::QuotedIdent) ts_.failText(987, "missing or invalid username(s)");
        s->grantees.push_back(ts_.next().text);
    } while (ts_.acceptOp(","));
    // Each option is tied to its statement: the WITH options to GRANT, CASCADE CONSTRAINTS and
    // FORCE to REVOKE. One used in the wrong statement ends in the error.
    while (!ts_.atEnd()) {
        if (grant && ts_.acceptWords({"WITH", "ADMIN", "OPTION"})) s->withAdmin = true;
        else if (grant && ts_.acceptWords({"WITH", "GRANT", "OPTION"})) s->withGrant = true;
        else if (grant && ts_.acceptWords({"WITH", "HIERARCHY", "OPTION"})) {
        } else if (!grant && ts_.acceptWords({"CASCADE", "CONSTRAINTS"})) s->cascadeConstraints = true;
        else if (!grant && ts_.acceptWord("FORCE")) {
        } else
            ts_.fail(933);
    }
    return s;
}

// Reads the object and one action. VALIDATE STRUCTURE has options of its own and returns by
// itself; the statistics actions share the FOR clauses at the end.
StatementPtr DdlParser::parseAnalyze()
{
    const int pos = ts_.peek().offset;
    ts_.expectWord("ANALYZE");
    auto s = std::make_unique<AnalyzeStmt>();
    s->pos = pos;
    if (ts_.acceptWord("TABLE")) s->objectType = "TABLE";
    else if (ts_.acceptWord("INDEX")) s->objectType = "INDEX";
    else if (ts_.acceptWord("CLUSTER")) s->objectType = "CLUSTER";
    else ts_.fail(905);
    s->name = p_.parseObjectName(false);
    if (ts_.acceptWord("COMPUTE")) {
        s->action = AnalyzeStmt::ComputeStatistics;
        ts_.expectWord("STATISTICS");
    } else if (ts_.acceptWord("ESTIMATE")) {
        s->action = AnalyzeStmt::EstimateStatistics;
        ts_.expectWord("STATISTICS");
        if (ts_.acceptWord("SAMPLE")) {
            // The sample amount is a plain number, so parseSize serves to read it. Amount and unit
            // are both dropped.
            parseSize();
            if (!ts_.acceptWord("ROWS")) ts_.expectWord("PERCENT");
        }
    } else if (ts_.acceptWord("DELETE")) {
        s->action = AnalyzeStmt::DeleteStatistics;
        ts_.expectWord("STATISTICS");
    } else if (ts_.acceptWords({"VALIDATE", "STRUCTURE"})) {
        s->action = AnalyzeStmt::ValidateStructure;
        while (!ts_.atEnd()) {
            if (ts_.acceptWord("CASCADE")) s->cascade = true;
            else if (ts_.acceptWord("INTO")) s->into = p_.parseObjectName(false);
            else if (ts_.acceptWord("ONLINE") || ts_.acceptWord("OFFLINE") || ts_.acceptWord("FAST")) {
            } else
                ts_.fail(933);
        }
        return s;
    } else {
        ts_.fail(905);
    }
    while (!ts_.atEnd()) {
        // FOR TABLE / FOR ALL [INDEXED] COLUMNS [SIZE n] / FOR ALL INDEXES
        if (ts_.acceptWord("FOR")) {
            // A FOR clause is skipped word by word up to the next FOR or the end, so several
            // clauses can follow each other. Anything that does not start with FOR is an error.
            while (!ts_.atEnd() && !ts_.isWord("FOR"))
                ts_.next();
        } else {
            ts_.fail(933);
        }
    }
    return s;
}

// Wraps the explained statement in an ExplainPlanStmt, with the optional statement identifier and
// target table in front of it.
StatementPtr DdlParser::parseExplain()
{
    const int pos = ts_.peek().offset;
    ts_.expectWord("EXPLAIN");
    ts_.expectWord("PLAN");
    auto s = std::make_unique<ExplainPlanStmt>();
    s->pos = pos;
    if (ts_.acceptWord("SET")) {
        ts_.expectWord("STATEMENT_ID");
        ts_.expectOp("=", 927);
        if (ts_.peek().kind != Tok::String) ts_.fail(936);
        s->statementId = ts_.next().text;
    }
    if (ts_.acceptWord("INTO")) s->into = p_.parseObjectName(true);
    ts_.expectWord("FOR");
    // The explained statement starts here and not at EXPLAIN. The offset is used for its position
    // and for cutting out its text.
    const int start = ts_.peek().offset;
    // Queries can start with SELECT, WITH or a parenthesis. parseQuery yields a query and not a
    // statement, so it is put into a SelectStmt; everything else goes to parseDml.
    if (ts_.isWord("SELECT") || ts_.isWord("WITH") || ts_.isOp("(")) {
        auto sel = std::make_unique<SelectStmt>();
        sel->pos = start;
        sel->query = p_.parseQuery();
        s->statement = std::move(sel);
    } else {
        s->statement = p_.parseDml();
    }
    s->statementText = ts_.textFrom(start);
    return s;
}

} // namespace inst::sql
