#include "NumberOrder.h"
#include "NumberStore.h"
#include "Translator.h"

#include <cmath>

// SQLite keeps the integers and doubles of NUMBER in one order and its exact
// decimals (TEXT) in another, above all of them (NumberOrder.h). Comparisons and
// sorts that may meet an exact decimal are written so that both parts are right.
namespace inst::sql {

namespace {

bool constantFor(const TExpr& x)
{
    return !x.hasColumns && !x.aggregate;
}

// The two bounds of a constant operand c: the value of the integer and double
// forms the numbers compare with, and the text the exact decimals compare with.
struct Bounds
{
    std::string fast;
    std::string text;
};

std::string boundSql(const fn::Number& n)
{
    if (!n.isInteger && std::isinf(n.real)) return n.real > 0 ? "9e999" : "-9e999";
    return fn::numberLiteralSql(n);
}

// `toward`: the fast bound at least c (ceiling) or at most c (floor).
Bounds boundsOf(const TExpr& c, const std::string& cSql, bool ceiling)
{
    fn::Number n;
    if (!c.numberText.empty() && fn::parseNumberText(c.numberText, n)) {
        const fn::Number fast = ceiling ? fn::fastCeiling(n) : fn::fastFloor(n);
        return {boundSql(fast), "'" + fn::orderText(n) + "'"}; // the text holds no quote
    }
    const std::string fast =
        c.shortNumber ? cSql : (ceiling ? "ora_num_ceil(" : "ora_num_floor(") + cSql + ")";
    return {fast, "ora_num_key(" + cSql + ")"};
}

// `column op c` for a constant c: the numbers against the fast bound, the exact
// decimals against the text; both are ranges of an index on the column.
std::string boundedComparison(const TExpr& column, const std::string& columnSql, const std::string& op,
                              const TExpr& c, const std::string& cSql)
{
    const bool above = op[0] == '>';
    // x > c and x <= c turn on the largest fast value at most c, x >= c and x < c
    // on the smallest at least c.
    const bool ceiling = op == ">=" || op == "<";
    const Bounds b = boundsOf(c, cSql, ceiling);
    const std::string numbers = columnSql + op + b.fast;
    if (column.shortNumber) return "(" + numbers + ")";
    const std::string texts = columnSql + op + b.text;
    // A number is below every text ('' is the smallest); a text above every number.
    if (above) return "((" + numbers + " AND " + columnSql + "<'') OR " + texts + ")";
    return "(" + numbers + " OR (" + columnSql + ">='' AND " + texts + "))";
}

std::string mirrored(const std::string& op)
{
    return op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : "<=";
}

} // namespace

std::string numberComparison(const TExpr& l, const std::string& lSql, const std::string& op, const TExpr& r,
                             const std::string& rSql)
{
    if (l.shortNumber && r.shortNumber) return "(" + lSql + op + rSql + ")";
    if (constantFor(r) && (l.shortNumber || l.isColumn)) return boundedComparison(l, lSql, op, r, rSql);
    if (constantFor(l) && (r.shortNumber || r.isColumn))
        return boundedComparison(r, rSql, mirrored(op), l, lSql);
    return "(ora_num_cmp(" + lSql + "," + rSql + ")" + op + "0)";
}

std::string numberOrderTerms(const std::string& key, bool shortNumber, const std::string& direction)
{
    if (shortNumber) return key + direction;
    // The fast floor puts each exact decimal right after the numbers below it;
    // the value itself then sorts numbers (first) and texts among them.
    return "CASE WHEN " + key + "<'' THEN " + key + " ELSE ora_num_floor(" + key + ") END" + direction + "," +
           key + direction;
}

std::string numberExtreme(const std::string& function, const TExpr& arg)
{
    if (arg.shortNumber) return function + "(" + arg.sql + ")";
    return "ora_num_unkey(" + function + "(ora_num_key(" + arg.sql + ")))";
}

} // namespace inst::sql
