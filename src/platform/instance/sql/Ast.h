#pragma once

#include "LockWait.h"
#include "SqlType.h"

#include <memory>
#include <string>
#include <vector>

// Syntax tree of the Oracle SQL the engine accepts. The parser builds it, the
// translator reads it; PL/SQL embeds the same nodes for its SQL and expressions.
namespace inst::sql {

struct Expr;
struct Query;
using ExprPtr = std::unique_ptr<Expr>;
using QueryPtr = std::unique_ptr<Query>;

// A data type as written in DDL or CAST: VARCHAR2(30 CHAR), NUMBER(10,2), DATE, ...
struct TypeName
{
    std::string name;   // upper case base name: VARCHAR2, NUMBER, TIMESTAMP, LONG RAW, ...
    int length = -1;    // character or byte length
    int precision = -1; // NUMBER precision (-1: none, 0: "*")
    int scale = kNoScale;
    bool charUnits = false; // VARCHAR2(n CHAR)
    int pos = -1;
    bool empty() const { return name.empty(); }
};

enum class ExprKind
{
    Null,
    Number,   // text: the literal as written
    String,   // text: the value
    Bind,     // text: upper-case name without colon
    Name,     // names: a[.b[.c]]; outerJoin when followed by (+)
    Star,     // names: qualifier parts (empty for a bare *)
    Call,     // names: function name parts; args; distinct; star for COUNT(*); over
    Negate,   // args[0]
    Arith,    // op: + - * /; args[0], args[1]
    Concat,   // args: the flattened operands of ||
    Compare,  // op: = <> < > <= >=; args[0], args[1]; quantifier ANY/ALL with a list or subquery
    And,      // args (flattened)
    Or,       // args (flattened)
    Not,      // args[0]
    IsNull,   // args[0]; negated for IS NOT NULL
    Like,     // args: value, pattern[, escape]; negated
    Between,  // args: value, low, high; negated
    InList,   // args[0]: value (maybe RowList), args[1..]: list; negated
    InQuery,  // args[0]: value (maybe RowList); query; negated
    Exists,   // query
    Subquery, // scalar subquery: query
    Case,     // args: [operand] when, then, when, then, ... [else]; hasOperand, hasElse
    Prior,    // args[0]
    Cast,     // args[0] AS type
    RowList,  // (a, b, ...)
    Default,  // DEFAULT in VALUES or SET
};

struct OrderItem
{
    ExprPtr expr;
    bool desc = false;
    int nulls = 0; // 0 default, 1 NULLS FIRST, 2 NULLS LAST
};

// One end of a window frame: UNBOUNDED PRECEDING/FOLLOWING, CURRENT ROW, or an
// offset PRECEDING/FOLLOWING (a value, or an INTERVAL literal of a date range).
struct FrameBound
{
    enum Kind
    {
        UnboundedPreceding,
        Preceding,
        CurrentRow,
        Following,
        UnboundedFollowing,
    } kind = CurrentRow;
    ExprPtr offset;
    std::string intervalValue; // INTERVAL 'value' unit
    std::string intervalUnit;  // DAY, HOUR, MINUTE, SECOND, MONTH, YEAR
    int pos = -1;
};

// ROWS|RANGE [BETWEEN start AND end | start].
struct Frame
{
    bool range = false;
    FrameBound start;
    FrameBound end; // CURRENT ROW when only the start is given
};

// OVER (PARTITION BY ... ORDER BY ... [frame]) of an analytic function.
struct Over
{
    std::vector<ExprPtr> partition;
    std::vector<OrderItem> order;
    std::unique_ptr<Frame> frame;
    bool withinGroup = false; // LISTAGG-style WITHIN GROUP (ORDER BY ...)
};

struct Expr
{
    ExprKind kind = ExprKind::Null;
    int pos = -1;    // byte offset of the first token
    int endPos = -1; // byte offset just past the last token
    std::string text;
    std::string op;
    std::vector<std::string> names;
    std::vector<ExprPtr> args;
    QueryPtr query;
    std::unique_ptr<Over> over;
    TypeName type;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    bool outerJoin = false;
    bool hasOperand = false;
    bool hasElse = false;
    std::string quantifier; // ANY / ALL for Compare
    std::string argName;    // name => value in a call's argument list

    ~Expr();
};

struct SelectItem
{
    ExprPtr expr;
    std::string alias; // empty when none
    std::string heading; // the column name the server reports when there is no alias
    int pos = -1;
};

enum class JoinType
{
    Inner,
    Left,
    Right,
    Full,
    Cross,
};

struct TableRef
{
    enum Kind
    {
        Named,
        Derived,
        Join,
    } kind = Named;
    int pos = -1;
    // Named: [schema.]name[@link]
    std::vector<std::string> names;
    std::string link;
    // Derived: (query)
    QueryPtr query;
    std::string alias;
    // Join
    std::unique_ptr<TableRef> left;
    std::unique_ptr<TableRef> right;
    JoinType joinType = JoinType::Inner;
    ExprPtr on;
    std::vector<std::string> usingColumns;
    bool natural = false;

    ~TableRef();
};
using TableRefPtr = std::unique_ptr<TableRef>;

struct QueryBlock
{
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<ExprPtr> into; // SELECT ... INTO targets (PL/SQL)
    bool bulkCollect = false;
    std::vector<TableRefPtr> from;
    ExprPtr where;
    ExprPtr startWith;
    ExprPtr connectBy;
    bool nocycle = false;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

enum class SetOp
{
    Union,
    UnionAll,
    Minus,
    Intersect,
};

struct CommonTable
{
    std::string name;
    std::vector<std::string> columns;
    QueryPtr query;
};

struct ForUpdate
{
    std::vector<ExprPtr> of;
    LockWait wait;
    bool skipLocked = false;
};

struct Query
{
    enum Kind
    {
        Block,
        Compound,
    } kind = Block;
    int pos = -1;
    int endPos = -1;
    std::unique_ptr<QueryBlock> block;
    SetOp op = SetOp::Union;
    QueryPtr left;
    QueryPtr right;
    std::vector<CommonTable> with;
    std::vector<OrderItem> orderBy;
    bool orderSiblings = false;
    ExprPtr offset;    // OFFSET n ROWS
    ExprPtr fetchFirst; // FETCH FIRST n ROWS ONLY
    std::unique_ptr<ForUpdate> forUpdate;

    ~Query();
};

// [schema.]name[@link] of DDL and DML targets.
struct ObjectName
{
    std::string schema; // empty when not given
    std::string name;
    std::string link;
    int pos = -1;
    bool empty() const { return name.empty(); }
};

} // namespace inst::sql
