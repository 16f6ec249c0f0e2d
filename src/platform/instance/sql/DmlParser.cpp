/*
 * Turns the token stream of a data-changing, LOCK TABLE or transaction-control statement into a
 * statement node, by recursive descent with one or two tokens of lookahead. Each statement parser
 * records the offset of its first token in pos, reads its clauses strictly in grammar order and
 * returns the node, leaving any tokens after the last clause unread. They share the stream ts_, so
 * a helper must consume exactly its own clause. A syntax error leaves through ts_.fail or an
 * expect call with an error number, and no partial node is returned.
 */
#include "OraError.h"
#include "Parser.h"

namespace inst::sql {

// Only looks at the leading keyword; the chosen parser consumes it again through expectWord, so it
// must still be unread here. The function has no return after the last line and relies on fail
// never returning.
StatementPtr SqlParser::parseDml()
{
    if (ts_.isWord("INSERT")) return parseInsert();
    if (ts_.isWord("UPDATE")) return parseUpdate();
    if (ts_.isWord("DELETE")) return parseDelete();
    if (ts_.isWord("MERGE")) return parseMerge();
    ts_.fail(900);
}

// Returns an empty string, with nothing consumed, when no alias follows. A quoted name is taken
// whatever it spells, while an unquoted word that may begin the next clause has to be refused: in
// DELETE FROM t RETURNING the last word is not an alias. LOG is refused only before ERRORS, so it
// still works as an alias elsewhere.
std::string SqlParser::parseDmlAlias()
{
    const Token& t = ts_.peek();
    if (t.kind == Tok::QuotedIdent) return ts_.next().text;
    if (t.kind == Tok::Ident && !isReserved(t.text) && t.text != "RETURNING" && t.text != "RETURN" &&
        !(t.text == "LOG" && ts_.isWord("ERRORS", 1)))
        return ts_.next().text;
    return {};
}

// Leaves r untouched when the clause is absent. Once the keyword is read, INTO is mandatory, and
// the two lists are collected in source order, so RETURNING a, b INTO :x, :y gives two entries in
// each.
void SqlParser::parseReturning(Returning& r)
{
    if (!ts_.acceptWord("RETURNING") && !ts_.acceptWord("RETURN")) return;
    do {
        r.exprs.push_back(parseExpression());
    } while (ts_.acceptOp(","));
    if (ts_.acceptWord("BULK")) {
        ts_.expectWord("COLLECT");
        r.bulkCollect = true;
    }
    ts_.expectWord("INTO", 925);
    do {
        r.into.push_back(parseExpression());
    } while (ts_.acceptOp(","));
}

StatementPtr SqlParser::parseInsert()
{
    auto s = std::make_unique<InsertStmt>();
    s->pos = ts_.peek().offset;
    ts_.expectWord("INSERT");
    ts_.expectWord("INTO", 925);
    s->table = parseObjectName(true);
    s->alias = parseDmlAlias();
    // A bracket followed by SELECT or WITH belongs to a query, not to a column list, so it stays
    // unread for parseQuery below. Without a list, columns stays empty.
    if (ts_.isOp("(") && !(ts_.isWord("SELECT", 1) || ts_.isWord("WITH", 1))) {
        ts_.next();
        do {
            std::string col = parseIdentifier();
            // t.col is accepted; the qualifier must name the target.
            while (ts_.acceptOp("."))
                col = parseIdentifier();
            s->columns.push_back(std::move(col));
            // Tested before the loop condition so that a missing separator, as in (a b), is
            // reported as 917 instead of the 907 of expectOp.
            if (!ts_.isOp(",") && !ts_.isOp(")")) ts_.fail(917);
        } while (ts_.acceptOp(","));
        ts_.expectOp(")", 907);
    }
    if (ts_.acceptWord("VALUES")) {
        ts_.expectOp("(", 906);
        do {
            // DEFAULT is not an expression of its own, so it becomes a bare node of kind Default
            // carrying only its position.
            if (ts_.isWord("DEFAULT")) {
                auto d = std::make_unique<Expr>();
                d->kind = ExprKind::Default;
                d->pos = ts_.next().offset;
                s->values.push_back(std::move(d));
            } else {
                s->values.push_back(parseExpression());
            }
            if (!ts_.isOp(",") && !ts_.isOp(")")) ts_.fail(917);
        } while (ts_.acceptOp(","));
        ts_.expectOp(")", 907);
    } else if (ts_.isWord("SELECT") || ts_.isWord("WITH") || ts_.isOp("(")) {
        s->query = parseQuery();
    } else {
        ts_.fail(926);
    }
    parseReturning(s->returning);
    return s;
}

// Returns at least one clause. SET (a, b) = (SELECT x, y FROM s), c = DEFAULT gives two: the first
// has two columns sharing one Subquery value, the second has one column and a Default node.
std::vector<SetClause> SqlParser::parseSetList()
{
    std::vector<SetClause> sets;
    do {
        SetClause sc;
        sc.pos = ts_.peek().offset;
        if (ts_.acceptOp("(")) {
            do {
                sc.columns.push_back(parseIdentifier());
            } while (ts_.acceptOp(","));
            ts_.expectOp(")", 907);
            ts_.expectOp("=", 927);
            // Taken before the bracket is consumed, so the subquery's position is that of its
            // opening bracket.
            const int pos = ts_.peek().offset;
            ts_.expectOp("(", 906);
            auto sub = std::make_unique<Expr>();
            sub->kind = ExprKind::Subquery;
            sub->pos = pos;
            sub->query = parseQuery();
            ts_.expectOp(")", 907);
            sc.value = std::move(sub);
        } else {
            std::string col = parseIdentifier();
            while (ts_.acceptOp("."))
                col = parseIdentifier();
            sc.columns.push_back(std::move(col));
            ts_.expectOp("=", 927);
            if (ts_.isWord("DEFAULT")) {
                auto d = std::make_unique<Expr>();
                d->kind = ExprKind::Default;
                d->pos = ts_.next().offset;
                sc.value = std::move(d);
            } else {
                sc.value = parseExpression();
            }
        }
        sets.push_back(std::move(sc));
    } while (ts_.acceptOp(","));
    return sets;
}

StatementPtr SqlParser::parseUpdate()
{
    auto s = std::make_unique<UpdateStmt>();
    s->pos = ts_.peek().offset;
    ts_.expectWord("UPDATE");
    s->table = parseObjectName(true);
    s->alias = parseDmlAlias();
    ts_.expectWord("SET", 971);
    s->sets = parseSetList();
    // At most one of currentOf and where is filled; with no WHERE both stay empty.
    if (ts_.acceptWord("WHERE")) {
        if (ts_.acceptWords({"CURRENT", "OF"}))
            s->currentOf = parseIdentifier();
        else
            s->where = parseExpression();
    }
    parseReturning(s->returning);
    return s;
}

StatementPtr SqlParser::parseDelete()
{
    auto s = std::make_unique<DeleteStmt>();
    s->pos = ts_.peek().offset;
    ts_.expectWord("DELETE");
    // FROM is optional, so the result is deliberately ignored and DELETE t parses like DELETE FROM
    // t.
    ts_.acceptWord("FROM");
    s->table = parseObjectName(true);
    s->alias = parseDmlAlias();
    if (ts_.acceptWord("WHERE")) {
        if (ts_.acceptWords({"CURRENT", "OF"}))
            s->currentOf = parseIdentifier();
        else
            s->where = parseExpression();
    }
    parseReturning(s->returning);
    return s;
}

StatementPtr SqlParser::parseMerge()
{
    auto s = std::make_unique<MergeStmt>();
    s->pos = ts_.peek().offset;
    ts_.expectWord("MERGE");
    ts_.expectWord("INTO", 925);
    s->target = parseObjectName(true);
    // USING is no reserved word, but here it begins the source: the target has no alias.
    if (!ts_.isWord("USING")) s->alias = parseDmlAlias();
    ts_.expectWord("USING");
    s->source = parseTablePrimary();
    ts_.expectWord("ON", 969);
    // The brackets are read here, so one pair must enclose the whole condition. After ON (a = b)
    // AND c = d the word AND stops the WHEN loop before it starts, and the final check raises 905.
    ts_.expectOp("(", 906);
    s->on = parseExpression();
    ts_.expectOp(")", 907);
    while (ts_.acceptWord("WHEN")) {
        const bool notMatched = ts_.acceptWord("NOT");
        ts_.expectWord("MATCHED");
        ts_.expectWord("THEN");
        if (!notMatched) {
            ts_.expectWord("UPDATE");
            ts_.expectWord("SET", 971);
            s->updateSets = parseSetList();
            if (ts_.acceptWord("WHERE")) s->updateWhere = parseExpression();
            // DELETE WHERE is accepted only as the tail of the matched branch, after its SET list
            // and optional WHERE.
            if (ts_.acceptWord("DELETE")) {
                ts_.expectWord("WHERE");
                s->deleteWhere = parseExpression();
            }
        } else {
            ts_.expectWord("INSERT");
            if (ts_.acceptOp("(")) {
                do {
                    std::string col = parseIdentifier();
                    while (ts_.acceptOp("."))
                        col = parseIdentifier();
                    s->insertColumns.push_back(std::move(col));
                } while (ts_.acceptOp(","));
                ts_.expectOp(")", 907);
            }
            ts_.expectWord("VALUES", 926);
            ts_.expectOp("(", 906);
            do {
                s->insertValues.push_back(parseExpression());
            } while (ts_.acceptOp(","));
            ts_.expectOp(")", 907);
            if (ts_.acceptWord("WHERE")) s->insertWhere = parseExpression();
        }
    }
    // Both lists are read by loops that add at least one entry, so two empty lists mean that no
    // WHEN branch was present.
    if (s->updateSets.empty() && s->insertValues.empty()) ts_.fail(905);
    return s;
}

StatementPtr SqlParser::parseLockTable()
{
    auto s = std::make_unique<LockTableStmt>();
    s->pos = ts_.peek().offset;
    ts_.expectWord("LOCK");
    ts_.expectWord("TABLE");
    do {
        s->tables.push_back(parseObjectName(true));
    } while (ts_.acceptOp(","));
    ts_.expectWord("IN");
    std::string mode;
    // Joins the words before MODE with single spaces, so IN ROW SHARE MODE gives "ROW SHARE" for
    // the comparison below. The end test stops the loop on truncated input, leaving expectWord to
    // report the missing MODE. IN MODE gives an empty string, which fails the comparison.
    while (!ts_.atEnd() && !ts_.isWord("MODE")) {
        const Token& t = ts_.next();
        if (t.kind != Tok::Ident) ts_.fail(905);
        if (!mode.empty()) mode += ' ';
        mode += t.text;
    }
    ts_.expectWord("MODE");
    if (mode != "EXCLUSIVE" && mode != "SHARE" && mode != "ROW SHARE" && mode != "ROW EXCLUSIVE" &&
        mode != "SHARE UPDATE" && mode != "SHARE ROW EXCLUSIVE")
        ts_.fail(905);
    s->mode = mode;
    if (ts_.acceptWord("NOWAIT")) {
        s->wait.nowait = true;
    } else if (ts_.acceptWord("WAIT")) {
        s->wait.seconds = parseWaitSeconds();
    }
    return s;
}

StatementPtr SqlParser::parseTransaction()
{
    // Saved before any keyword is consumed, because every branch below needs the offset of the
    // first word.
    const int pos = ts_.peek().offset;
    if (ts_.acceptWord("COMMIT")) {
        auto s = std::make_unique<TransactionStmt>(StmtKind::Commit);
        s->pos = pos;
        ts_.acceptWord("WORK");
        // The text must be a string literal, but it is read past and not kept in the node.
        if (ts_.acceptWord("COMMENT")) {
            if (ts_.peek().kind != Tok::String) ts_.fail(936);
            ts_.next();
        }
        if (ts_.acceptWord("WRITE")) {
            // Options may come in any order, and the last of WAIT and NOWAIT wins. IMMEDIATE and
            // BATCH are consumed without effect: WRITE BATCH NOWAIT takes two rounds, sets nowait,
            // and the third round breaks.
            for (;;) {
                if (ts_.acceptWord("NOWAIT"))
                    s->nowait = true;
                else if (ts_.acceptWord("WAIT"))
                    s->nowait = false;
                else if (!ts_.acceptWord("IMMEDIATE") && !ts_.acceptWord("BATCH"))
                    break;
            }
        }
        return s;
    }
    if (ts_.acceptWord("ROLLBACK")) {
        ts_.acceptWord("WORK");
        // Both forms share StmtKind::Rollback; a filled savepoint marks the partial one. The word
        // SAVEPOINT is optional before the name.
        if (ts_.acceptWord("TO")) {
            auto s = std::make_unique<TransactionStmt>(StmtKind::Rollback);
            s->pos = pos;
            ts_.acceptWord("SAVEPOINT");
            s->savepoint = parseIdentifier();
            return s;
        }
        auto s = std::make_unique<TransactionStmt>(StmtKind::Rollback);
        s->pos = pos;
        return s;
    }
    if (ts_.acceptWord("SAVEPOINT")) {
        auto s = std::make_unique<TransactionStmt>(StmtKind::Savepoint);
        s->pos = pos;
        s->savepoint = parseIdentifier();
        return s;
    }
    ts_.expectWord("SET");
    ts_.expectWord("TRANSACTION");
    auto s = std::make_unique<TransactionStmt>(StmtKind::SetTransaction);
    s->pos = pos;
    // The chain needs acceptWords to consume nothing on a partial match, since READ WRITE is tried
    // after READ ONLY has failed on its second word.
    if (ts_.acceptWords({"USE", "ROLLBACK", "SEGMENT"})) {
        s->rollbackSegment = parseIdentifier();
    } else if (ts_.acceptWords({"READ", "ONLY"})) {
        s->readOnly = true;
    } else if (ts_.acceptWords({"READ", "WRITE"})) {
    } else if (ts_.acceptWords({"ISOLATION", "LEVEL"})) {
        if (!ts_.acceptWords({"READ", "COMMITTED"})) ts_.expectWord("SERIALIZABLE");
    } else {
        ts_.fail(905);
    }
    if (ts_.acceptWord("NAME")) {
        if (ts_.peek().kind != Tok::String) ts_.fail(936);
        ts_.next();
    }
    return s;
}

} // namespace inst::sql
