#pragma once

#include "Ast.h"

#include <optional>
#include <utility>

// Statement nodes. Each statement kind is one struct deriving from Statement;
// the executor dispatches on Statement::kind.
namespace inst::sql {

enum class StmtKind
{
    Select,
    Insert,
    Update,
    Delete,
    Merge,
    LockTable,
    Commit,
    Rollback,
    Savepoint,
    SetTransaction,
    CreateTable,
    AlterTable,
    Drop,
    Truncate,
    Rename,
    CreateView,
    CreateIndex,
    AlterIndex,
    CreateSequence,
    AlterSequence,
    CreateSynonym,
    Comment,
    CreateUser,
    AlterUser,
    CreateRole,
    Grant,
    Revoke,
    CreateDbLink,
    AlterSession,
    SetRole,
    AlterSystem,
    Analyze,
    ExplainPlan,
    CreateTablespace,
    AlterTablespace,
    CreateRollbackSegment,
    AlterRollbackSegment,
    AlterDatabase,
    Plsql, // anonymous blocks, stored units, CALL and their ALTER: handed to PL/SQL
};

struct Statement
{
    explicit Statement(StmtKind k) : kind(k) {}
    virtual ~Statement() = default;
    StmtKind kind;
    int pos = 0;
    bool hasBinds = false; // the text holds bind variables
};
using StatementPtr = std::unique_ptr<Statement>;

struct Returning
{
    std::vector<ExprPtr> exprs;
    std::vector<ExprPtr> into; // bind variables (or PL/SQL targets)
    bool bulkCollect = false;
    bool empty() const { return exprs.empty(); }
};

struct SelectStmt : Statement
{
    SelectStmt() : Statement(StmtKind::Select) {}
    QueryPtr query;
};

struct InsertStmt : Statement
{
    InsertStmt() : Statement(StmtKind::Insert) {}
    ObjectName table;
    std::string alias;
    std::vector<std::string> columns;
    std::vector<ExprPtr> values; // VALUES (...) when query is empty
    QueryPtr query;
    Returning returning;
};

struct SetClause
{
    std::vector<std::string> columns; // one column, or (a, b) = (subquery)
    ExprPtr value;
    int pos = -1;
};

struct UpdateStmt : Statement
{
    UpdateStmt() : Statement(StmtKind::Update) {}
    ObjectName table;
    std::string alias;
    std::vector<SetClause> sets;
    ExprPtr where;
    std::string currentOf; // WHERE CURRENT OF cursor
    Returning returning;
};

struct DeleteStmt : Statement
{
    DeleteStmt() : Statement(StmtKind::Delete) {}
    ObjectName table;
    std::string alias;
    ExprPtr where;
    std::string currentOf;
    Returning returning;
};

struct MergeStmt : Statement
{
    MergeStmt() : Statement(StmtKind::Merge) {}
    ObjectName target;
    std::string alias;
    TableRefPtr source;
    ExprPtr on;
    std::vector<SetClause> updateSets;
    ExprPtr updateWhere;
    ExprPtr deleteWhere;
    std::vector<std::string> insertColumns;
    std::vector<ExprPtr> insertValues;
    ExprPtr insertWhere;
};

struct LockTableStmt : Statement
{
    LockTableStmt() : Statement(StmtKind::LockTable) {}
    std::vector<ObjectName> tables;
    std::string mode; // EXCLUSIVE, SHARE, ROW EXCLUSIVE, ...
    LockWait wait;
};

struct TransactionStmt : Statement
{
    explicit TransactionStmt(StmtKind k) : Statement(k) {}
    std::string savepoint;       // SAVEPOINT name, ROLLBACK TO name
    std::string rollbackSegment; // SET TRANSACTION USE ROLLBACK SEGMENT
    bool readOnly = false;
    bool nowait = false; // COMMIT WRITE NOWAIT: the commit need not reach the disk before it returns
};

struct ConstraintSpec
{
    std::string name; // empty: a generated SYS_C name
    char type = 0;    // P U R C, N for NOT NULL, 0 for a bare NULL / state-only clause
    std::vector<std::string> columns;
    ExprPtr check;
    std::string checkText;
    ObjectName refTable;
    std::vector<std::string> refColumns;
    std::string deleteRule; // CASCADE, SET NULL or empty (NO ACTION)
    bool enabled = true;
    std::optional<bool> validate; // VALIDATE / NOVALIDATE as written
    bool deferrable = false;
    bool initiallyDeferred = false;
    std::string usingIndex; // USING INDEX name
    int pos = -1;
};

struct ColumnSpec
{
    std::string name;
    TypeName type;
    ExprPtr defaultExpr;
    std::string defaultText;
    bool hasDefault = false;
    std::vector<ConstraintSpec> constraints;
    int pos = -1;
};

struct CreateTableStmt : Statement
{
    CreateTableStmt() : Statement(StmtKind::CreateTable) {}
    ObjectName name;
    std::vector<ColumnSpec> columns;
    std::vector<ConstraintSpec> constraints;
    QueryPtr asSelect;
    bool globalTemporary = false;
    bool onCommitPreserve = false;
    bool organizationIndex = false;
    std::string tablespace;
    long long initialExtent = 0; // STORAGE (INITIAL n) in bytes; 0 when not given
};

enum class AlterAction
{
    AddColumns,
    ModifyColumns,
    DropColumns,
    RenameColumn,
    AddConstraint,
    DropConstraint,
    EnableConstraint,
    DisableConstraint,
    RenameConstraint,
    RenameTo,
    EnableAllTriggers,
    DisableAllTriggers,
    Ignored, // storage, MOVE, LOGGING, PCTFREE and friends: accepted, no effect
};

// Which constraint an ENABLE / DISABLE / DROP names.
struct ConstraintRef
{
    std::string name;                 // CONSTRAINT name
    char type = 0;                    // 'P' for PRIMARY KEY, 'U' for UNIQUE (cols)
    std::vector<std::string> columns; // of UNIQUE (cols)
};

struct AlterTableItem
{
    AlterAction action = AlterAction::Ignored;
    std::vector<ColumnSpec> columns;
    std::vector<std::string> names; // dropped columns; rename old/new
    ConstraintSpec constraint;
    ConstraintRef target;
    bool cascade = false;
    bool keepIndex = false;
    std::optional<bool> validate;
    int pos = -1;
};

struct AlterTableStmt : Statement
{
    AlterTableStmt() : Statement(StmtKind::AlterTable) {}
    ObjectName name;
    std::vector<AlterTableItem> items;
};

struct DropStmt : Statement
{
    DropStmt() : Statement(StmtKind::Drop) {}
    std::string objectType; // TABLE, VIEW, INDEX, SEQUENCE, SYNONYM, USER, ROLE, DATABASE LINK, ...
    bool isPublic = false;
    ObjectName name;
    bool cascade = false; // CASCADE [CONSTRAINTS]
    bool purge = false;
    bool force = false;
    bool includingContents = false;
    bool andDatafiles = false;
};

struct TruncateStmt : Statement
{
    TruncateStmt() : Statement(StmtKind::Truncate) {}
    ObjectName name;
};

struct RenameStmt : Statement
{
    RenameStmt() : Statement(StmtKind::Rename) {}
    ObjectName from;
    ObjectName to;
};

struct CreateViewStmt : Statement
{
    CreateViewStmt() : Statement(StmtKind::CreateView) {}
    bool orReplace = false;
    bool force = false;
    ObjectName name;
    std::vector<std::string> columns;
    QueryPtr query;
    std::string queryText; // the query as written (ALL_VIEWS.TEXT)
    bool readOnly = false;
    bool checkOption = false;
};

struct IndexColumnSpec
{
    ExprPtr expr; // a Name for a plain column
    std::string text;
    bool desc = false;
};

struct CreateIndexStmt : Statement
{
    CreateIndexStmt() : Statement(StmtKind::CreateIndex) {}
    bool unique = false;
    bool bitmap = false;
    ObjectName name;
    ObjectName table;
    std::vector<IndexColumnSpec> columns;
    std::string tablespace;
};

struct AlterIndexStmt : Statement
{
    AlterIndexStmt() : Statement(StmtKind::AlterIndex) {}
    ObjectName name;
    std::string renameTo;
    bool rebuild = false;
    bool unusable = false;
};

struct SequenceOptions
{
    std::optional<long double> startWith, incrementBy, minValue, maxValue;
    bool noMinValue = false, noMaxValue = false;
    std::optional<bool> cycle, order;
    std::optional<long long> cache; // 0 for NOCACHE
};

struct SequenceStmt : Statement
{
    explicit SequenceStmt(StmtKind k) : Statement(k) {}
    ObjectName name;
    SequenceOptions options;
};

struct CreateSynonymStmt : Statement
{
    CreateSynonymStmt() : Statement(StmtKind::CreateSynonym) {}
    bool orReplace = false;
    bool isPublic = false;
    ObjectName name;
    ObjectName target; // target.link carries @link
};

struct CommentStmt : Statement
{
    CommentStmt() : Statement(StmtKind::Comment) {}
    bool onColumn = false;
    ObjectName table; // for a column: schema.table of the column
    std::string column;
    std::string text;
};

struct UserStmt : Statement
{
    explicit UserStmt(StmtKind k) : Statement(k) {}
    std::string name;
    std::optional<std::string> password;
    bool passwordQuoted = false;
    std::string defaultTablespace;
    std::string temporaryTablespace;
    std::vector<std::pair<std::string, long long>> quotas; // tablespace, bytes (-1 unlimited)
    std::optional<bool> lock;
    bool expire = false;
    std::string profile;
    // ALTER USER ... DEFAULT ROLE
    bool defaultRoleAll = false;
    std::vector<std::string> defaultRoles;
    bool defaultRoleSet = false;
};

struct CreateRoleStmt : Statement
{
    CreateRoleStmt() : Statement(StmtKind::CreateRole) {}
    std::string name;
    std::optional<std::string> password;
};

struct GrantStmt : Statement
{
    explicit GrantStmt(StmtKind k) : Statement(k) {}
    std::vector<std::string> privileges; // system privileges, roles or object privileges (ALL)
    std::vector<std::vector<std::string>> privilegeColumns;
    ObjectName object;                   // empty for system privileges and roles
    std::vector<std::string> grantees;   // PUBLIC included as written
    bool withAdmin = false;
    bool withGrant = false;
    bool cascadeConstraints = false;
};

struct CreateDbLinkStmt : Statement
{
    CreateDbLinkStmt() : Statement(StmtKind::CreateDbLink) {}
    bool isPublic = false;
    std::string name; // with its domain when given
    std::string user;
    std::string password;
    std::string usingText;
};

struct AlterSessionStmt : Statement
{
    AlterSessionStmt() : Statement(StmtKind::AlterSession) {}
    std::vector<std::pair<std::string, std::string>> settings; // parameter (upper), value text
    std::vector<bool> valueQuoted;
};

// SET ROLE role [IDENTIFIED BY password], ... | ALL [EXCEPT role, ...] | NONE
struct SetRoleStmt : Statement
{
    SetRoleStmt() : Statement(StmtKind::SetRole) {}
    bool all = false;
    bool none = false;
    std::vector<std::string> roles; // the list, or ALL's exceptions
};

struct AlterSystemStmt : Statement
{
    AlterSystemStmt() : Statement(StmtKind::AlterSystem) {}
    enum Action
    {
        SetParameter,
        KillSession,
        DisconnectSession,
        EnableRestricted,
        DisableRestricted,
        Other, // CHECKPOINT, SWITCH LOGFILE, FLUSH ...: accepted
    } action = Other;
    std::string parameter;
    std::string value;
    std::string scope;
    bool immediate = false;
};

struct AnalyzeStmt : Statement
{
    AnalyzeStmt() : Statement(StmtKind::Analyze) {}
    std::string objectType; // TABLE, INDEX
    ObjectName name;
    enum Action
    {
        ComputeStatistics,
        EstimateStatistics,
        DeleteStatistics,
        ValidateStructure,
    } action = ComputeStatistics;
    bool cascade = false;
    ObjectName into;
};

struct ExplainPlanStmt : Statement
{
    ExplainPlanStmt() : Statement(StmtKind::ExplainPlan) {}
    std::string statementId;
    ObjectName into;
    StatementPtr statement;
    std::string statementText;
};

// Storage DDL: tablespaces, data files, rollback segments.
struct StorageStmt : Statement
{
    explicit StorageStmt(StmtKind k) : Statement(k) {}
    std::string name;
    std::string action; // ONLINE, OFFLINE, ADD DATAFILE, RESIZE, AUTOEXTEND ON/OFF, READ ONLY, ...
    std::vector<std::string> files;
    std::vector<long long> sizes; // bytes per file
    bool temporary = false;
    bool autoextend = false;
    long long next = 0;
    long long maxSize = -1; // -1 unlimited
    // INITIAL, NEXT, MINEXTENTS, ...; UNLIMITED is -1, OPTIMAL NULL is kStorageNull.
    std::vector<std::pair<std::string, long long>> storage;
    std::string tablespace;
    static constexpr long long kStorageNull = -2;
};

// PL/SQL statements: the text is handed to the PL/SQL layer as a whole.
struct PlsqlStmt : Statement
{
    PlsqlStmt() : Statement(StmtKind::Plsql) {}
    enum Unit
    {
        Block,         // DECLARE / BEGIN
        CreateUnit,    // CREATE [OR REPLACE] PROCEDURE | FUNCTION | PACKAGE [BODY] | TRIGGER | TYPE
        AlterUnit,     // ALTER PROCEDURE | FUNCTION | PACKAGE | TRIGGER ...
        DropUnit,      // DROP PROCEDURE | FUNCTION | PACKAGE [BODY] | TRIGGER | TYPE
        Call,          // CALL name(args)
    } unit = Block;
    std::string unitType; // PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY, TRIGGER, TYPE
    ObjectName name;
    std::string text;
};

} // namespace inst::sql
