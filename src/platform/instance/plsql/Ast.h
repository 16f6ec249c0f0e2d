#pragma once

#include "sql/Ast.h"
#include "sql/Statements.h"

#include <memory>
#include <string>
#include <vector>

// Syntax tree of PL/SQL: blocks, declarations, statements and stored units.
// Expressions and embedded SQL are the SQL parser's nodes; every position is a
// byte offset into the text that was parsed.
namespace inst::plsql {

using sql::ExprPtr;
using sql::QueryPtr;

struct Block;
struct Subprogram;
struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtPtr>;

// A type as written in a declaration.
struct TypeSpec
{
    enum Kind
    {
        Scalar,    // VARCHAR2(30), NUMBER(10,2), BOOLEAN, PLS_INTEGER, ...
        TypeOf,    // ref%TYPE: a variable, a record field or table.column
        RowTypeOf, // ref%ROWTYPE: a table, view or cursor
        Named,     // a declared type, SYS_REFCURSOR, UTL_FILE.FILE_TYPE, ...
    } kind = Scalar;
    sql::TypeName scalar;
    std::vector<std::string> ref; // the name parts for TypeOf, RowTypeOf and Named
    std::string link;             // T@LINK%ROWTYPE
    int pos = -1;
};

enum class ParamMode
{
    In,
    Out,
    InOut,
};

struct Param
{
    std::string name;
    ParamMode mode = ParamMode::In;
    bool noCopy = false;
    TypeSpec type;
    ExprPtr defaultValue;
    std::string defaultText; // as written (ALL_ARGUMENTS.DEFAULT_VALUE)
    int pos = -1;
};

// ------------------------------------------------------------------ declarations

struct Decl
{
    enum Kind
    {
        Variable,
        Cursor,
        RecordType,
        TableType,
        RefCursorType,
        Subtype,
        Exception,
        ExceptionInit, // PRAGMA EXCEPTION_INIT
        Pragma,        // other pragmas: no effect but AUTONOMOUS_TRANSACTION
        Subprogram,
    };
    explicit Decl(Kind k) : kind(k) {}
    virtual ~Decl() = default;
    Kind kind;
    std::string name;
    int pos = -1;
};
using DeclPtr = std::unique_ptr<Decl>;

struct VariableDecl : Decl
{
    VariableDecl() : Decl(Variable) {}
    TypeSpec type;
    bool constant = false;
    bool notNull = false;
    ExprPtr init;
};

struct CursorDecl : Decl
{
    CursorDecl() : Decl(Cursor) {}
    std::vector<Param> params;
    std::unique_ptr<TypeSpec> returnType;
    QueryPtr query; // empty for a cursor declared in a package spec without a query
    int queryPos = -1;
    int queryEnd = -1; // just past the query's last token
};

struct RecordField
{
    std::string name;
    TypeSpec type;
    bool notNull = false;
    ExprPtr init;
    int pos = -1;
};

struct RecordTypeDecl : Decl
{
    RecordTypeDecl() : Decl(RecordType) {}
    std::vector<RecordField> fields;
};

struct TableTypeDecl : Decl
{
    TableTypeDecl() : Decl(TableType) {}
    TypeSpec element;
    bool notNull = false;
    bool indexed = false;  // INDEX BY: an associative array
    TypeSpec indexType;    // BINARY_INTEGER, PLS_INTEGER, VARCHAR2(n)
    int varrayLimit = -1;  // VARRAY(n)
};

struct RefCursorTypeDecl : Decl
{
    RefCursorTypeDecl() : Decl(RefCursorType) {}
    std::unique_ptr<TypeSpec> returnType;
};

struct SubtypeDecl : Decl
{
    SubtypeDecl() : Decl(Subtype) {}
    TypeSpec base;
    bool notNull = false;
};

struct ExceptionDecl : Decl
{
    ExceptionDecl() : Decl(Exception) {}
};

struct ExceptionInitDecl : Decl
{
    ExceptionInitDecl() : Decl(ExceptionInit) {}
    std::string code; // the ORA code as written (negative), e.g. "-942"
    int codePos = -1;
};

struct PragmaDecl : Decl
{
    PragmaDecl() : Decl(Pragma) {}
};

struct SubprogramDecl : Decl
{
    SubprogramDecl() : Decl(Subprogram) {}
    std::shared_ptr<plsql::Subprogram> sub;
};

// ------------------------------------------------------------------ statements

struct Stmt
{
    enum Kind
    {
        Null,
        Assign,
        Call,
        If,
        Case,
        Loop,
        While,
        ForRange,
        ForCursor,
        Exit,
        Continue,
        Return,
        Raise,
        Block,
        Sql,
        Open,
        OpenFor,
        Fetch,
        Close,
        ExecuteImmediate,
    };
    explicit Stmt(Kind k) : kind(k) {}
    virtual ~Stmt() = default;
    Kind kind;
    int pos = -1; // first token
    std::string label; // <<label>> before the statement
};

struct NullStmt : Stmt
{
    NullStmt() : Stmt(Null) {}
};

struct AssignStmt : Stmt
{
    AssignStmt() : Stmt(Assign) {}
    ExprPtr target;
    ExprPtr value;
};

// A procedure call; `call` is a Name (no arguments) or a Call node.
struct CallStmt : Stmt
{
    CallStmt() : Stmt(Call) {}
    ExprPtr call;
};

struct IfStmt : Stmt
{
    IfStmt() : Stmt(If) {}
    std::vector<ExprPtr> conditions; // IF and each ELSIF
    std::vector<StmtList> branches;
    StmtList elseBranch;
    bool hasElse = false;
};

struct CaseStmt : Stmt
{
    CaseStmt() : Stmt(Case) {}
    ExprPtr selector; // empty for a searched CASE
    std::vector<ExprPtr> whens;
    std::vector<StmtList> branches;
    StmtList elseBranch;
    bool hasElse = false;
};

struct LoopStmt : Stmt
{
    LoopStmt() : Stmt(Loop) {}
    StmtList body;
};

struct WhileStmt : Stmt
{
    WhileStmt() : Stmt(While) {}
    ExprPtr condition;
    StmtList body;
};

struct ForRangeStmt : Stmt
{
    ForRangeStmt() : Stmt(ForRange) {}
    std::string var;
    int varPos = -1;
    bool reverse = false;
    ExprPtr low;
    ExprPtr high;
    StmtList body;
};

// FOR r IN cursor[(args)] LOOP and FOR r IN (query) LOOP.
struct ForCursorStmt : Stmt
{
    ForCursorStmt() : Stmt(ForCursor) {}
    std::string var;
    int varPos = -1;
    ExprPtr cursor; // Name or Call of a declared cursor; empty for an inline query
    QueryPtr query;
    int queryPos = -1;
    int queryEnd = -1; // just past the query's last token
    StmtList body;
};

struct ExitStmt : Stmt
{
    ExitStmt(Kind k) : Stmt(k) {} // Exit or Continue
    std::string target;           // loop label
    ExprPtr when;
};

struct ReturnStmt : Stmt
{
    ReturnStmt() : Stmt(Return) {}
    ExprPtr value;
};

struct RaiseStmt : Stmt
{
    RaiseStmt() : Stmt(Raise) {}
    std::vector<std::string> exception; // empty: re-raise in a handler
    int namePos = -1;
};

struct ExceptionHandler
{
    std::vector<std::vector<std::string>> names; // OTHERS is {"OTHERS"}
    std::vector<int> namePos;
    StmtList body;
    int pos = -1;
};

struct Block
{
    std::vector<DeclPtr> decls;
    StmtList body;
    std::vector<ExceptionHandler> handlers;
    std::string label;
    int pos = -1;      // DECLARE or BEGIN
    int beginPos = -1; // BEGIN
    int endPos = -1;   // END
};

struct BlockStmt : Stmt
{
    BlockStmt() : Stmt(Stmt::Block) {}
    std::unique_ptr<plsql::Block> block;
};

// Embedded SQL: SELECT ... INTO, DML, LOCK TABLE and transaction control.
struct SqlStmt : Stmt
{
    SqlStmt() : Stmt(Sql) {}
    sql::StatementPtr statement;
    int endPos = -1; // just past the statement's last token (before ";")
};

struct OpenStmt : Stmt
{
    OpenStmt() : Stmt(Open) {}
    ExprPtr cursor; // Name or Call with the cursor's arguments
};

struct OpenForStmt : Stmt
{
    OpenForStmt() : Stmt(OpenFor) {}
    ExprPtr cursor; // the cursor variable
    QueryPtr query; // OPEN c FOR select ...
    int queryPos = -1;
    int queryEnd = -1;   // just past the query's last token
    ExprPtr dynamicText; // OPEN c FOR 'select ...' / v_text
    std::vector<ExprPtr> usingArgs;
};

struct FetchStmt : Stmt
{
    FetchStmt() : Stmt(Fetch) {}
    ExprPtr cursor;
    std::vector<ExprPtr> into;
    bool bulkCollect = false;
    ExprPtr limit;
};

struct CloseStmt : Stmt
{
    CloseStmt() : Stmt(Close) {}
    ExprPtr cursor;
};

struct UsingArg
{
    ParamMode mode = ParamMode::In;
    ExprPtr value;
};

struct ExecuteImmediateStmt : Stmt
{
    ExecuteImmediateStmt() : Stmt(ExecuteImmediate) {}
    ExprPtr text;
    std::vector<ExprPtr> into;
    bool bulkCollect = false;
    std::vector<UsingArg> usingArgs;
    std::vector<ExprPtr> returningInto;
};

// ------------------------------------------------------------------ units

// A procedure or function: a local one, one of a package, or a stored one.
struct Subprogram
{
    bool isFunction = false;
    std::string name;
    int pos = -1;     // PROCEDURE / FUNCTION keyword
    int namePos = -1;
    std::vector<Param> params;
    std::unique_ptr<TypeSpec> returnType;
    std::unique_ptr<Block> body; // empty for a declaration without body
    bool definerRights = true;   // AUTHID DEFINER (default) or CURRENT_USER
    int endPos = -1;
};

// The header of CREATE TRIGGER.
struct TriggerHeader
{
    enum Timing
    {
        Before,
        After,
        InsteadOf,
    } timing = Before;
    bool onInsert = false, onUpdate = false, onDelete = false;
    std::vector<std::string> updateColumns; // UPDATE OF a, b
    sql::ObjectName table;
    std::string newName = "NEW", oldName = "OLD"; // REFERENCING
    bool forEachRow = false;
    bool enabled = true;
    ExprPtr when;
    std::string whenText;        // the condition as written, without parentheses
    std::string description;     // from the trigger name to the block (DBA_TRIGGERS.DESCRIPTION)
    std::string referencingText; // REFERENCING NEW AS NEW OLD AS OLD
};

struct Unit
{
    enum Kind
    {
        AnonymousBlock,
        Procedure,
        Function,
        Package,
        PackageBody,
        Trigger,
    } kind = AnonymousBlock;
    std::string schema; // as written in CREATE; empty when not given
    std::string name;
    int namePos = -1;
    int sourcePos = 0; // where the stored source begins (the unit keyword)
    bool orReplace = false;
    std::shared_ptr<Subprogram> subprogram; // procedure, function
    std::unique_ptr<Block> block;           // anonymous block, trigger body, package declarations and initialisation
    bool definerRights = true;
    TriggerHeader trigger;
    int bodyPos = -1; // trigger: where the PL/SQL block begins
    int endPos = -1;  // just past the unit's last token
};

const char* unitTypeName(Unit::Kind k); // PROCEDURE, PACKAGE BODY, ...

} // namespace inst::plsql
