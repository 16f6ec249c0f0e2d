#pragma once

#include "Ast.h"
#include "Statements.h"
#include "catalog/Catalog.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace inst {
class PrivilegeSet;
}

namespace inst::sql {

// One database a statement reads: the local one, or another instance reached
// through a database link (ATTACHed under sqlSchema).
struct DbContext
{
    const Catalog* catalog = nullptr;
    const PrivilegeSet* privileges = nullptr; // of the user whose rights apply
    std::string sqlSchema;                    // "" for main, else the attached schema
    std::int64_t userId = 0;                  // USER / UID of the session in this database
    std::string userName;
    std::int64_t schemaId = 0; // where unqualified names resolve
    std::string schema;
    bool remote = false;
    int dbIndex = 0;
    std::string linkName;
};

// What the translator needs of the session.
class TranslateEnv
{
public:
    virtual ~TranslateEnv() = default;
    virtual DbContext& local() = 0;
    // The database behind a link name as written; throws ORA-02019 when the link
    // is unknown and ORA-01017 when its user cannot log on.
    virtual DbContext& link(const DbContext& from, const std::string& name, int pos) = 0;
    // Rights of a view's owner (views run with their owner's rights).
    virtual const PrivilegeSet& privilegesOf(const DbContext& db, std::int64_t userId) = 0;
    // The SQLite text that reads a table. Every table reference of a query goes
    // through here, so a read-consistent rewrite can take its place.
    virtual std::string tableSource(const DbContext& db, const CatObject& table);
    // The SQLite text of a table a query reads (FROM), as opposed to one a
    // statement writes: damaged tables are filtered here.
    virtual std::string readSource(const DbContext& db, const CatObject& table)
    {
        return tableSource(db, table);
    }
    // The row keys UPDATE and DELETE choose when they choose a table's rows through
    // its read source (`keys`: the SQLite query of them, column c1): chosen rows the
    // table no longer holds are waited for there.
    virtual std::string chosenRowKeys(const DbContext&, const CatObject&, const std::string& keys) { return keys; }
};

// A name the surrounding PL/SQL knows (a variable or parameter): it becomes a bind.
struct OuterName
{
    std::string bindName;
    SqlType type = SqlType::Unknown;
};
using OuterResolver = std::function<std::optional<OuterName>(const std::vector<std::string>& names, int pos)>;

// A function the built-in catalogue does not know (stored functions, package
// functions): the PL/SQL layer resolves it to a registered SQLite function.
struct ExternalFunction
{
    std::string sqliteName;
    SqlType result = SqlType::Unknown;
    std::vector<std::string> extraLeadingArgs; // SQL texts passed before the call's arguments
};
class TranslateEnv;
using FunctionResolver = std::function<std::optional<ExternalFunction>(TranslateEnv& env, const DbContext& db,
                                                                       const std::vector<std::string>& names,
                                                                       const std::vector<SqlType>& args, int pos)>;
// Registered once by the PL/SQL layer; empty until then.
void setFunctionResolver(FunctionResolver resolver);

// A translated expression.
struct TExpr
{
    std::string sql;
    SqlType type = SqlType::Unknown;
    ColumnType ora; // describe type; empty name: derived from type
    bool nullable = true;
    bool isBind = false;
    bool isLiteral = false;
    std::string literalText; // a text literal's value (its SQL may spell it as bytes)
    bool isNull = false;
    bool aggregate = false;  // contains an aggregate of this block
    bool hasColumns = false; // references a column of this block
    bool isRowNum = false;
    bool isColumn = false; // a column reference, cheap to read twice
    // A NUMBER that is never an exact decimal (Decimal.h): it compares natively
    // with any integer or double.
    bool shortNumber = false;
    std::string numberText;               // a number literal: its text
    const CatObject* baseTable = nullptr; // a plain column of this table
    std::string baseColumn;
    std::string ridSql; // for ROWID of a base table: the integer key
    ObjId rowidObject = 0;
    // A column outside any aggregate of a grouped block that no GROUP BY
    // expression covers (ORA-00979 when it reaches the select list).
    std::string ungrouped;
    int ungroupedPos = -1;
};

struct ResultColumn
{
    std::string name;
    SqlType type = SqlType::Unknown;
    ColumnType ora;
    bool nullable = true;
    bool shortNumber = false; // TExpr::shortNumber
    const CatObject* baseTable = nullptr;
    std::string baseColumn;
};

struct QueryResult
{
    std::string sql;
    std::vector<ResultColumn> columns;
    bool atMostOneRow = false;
    bool compoundSafe = true; // may stand as a member of UNION etc. without wrapping

    // The query where another clause follows it (a UNION member, an outer
    // LIMIT): wrapped when it carries its own ORDER BY or LIMIT.
    std::string member() const { return compoundSafe ? sql : "SELECT * FROM (" + sql + ")"; }
};

// A RETURNING ... INTO target: the value of expression i goes to bind i.
struct ReturnTarget
{
    std::string bind;
    SqlType type = SqlType::Unknown;
    ColumnType ora;
    std::string column; // a LOB column of the target: the bind gets a locator
};

// The translation of a complete statement.
struct Translated
{
    std::string sql;
    std::vector<ResultColumn> columns;
    std::vector<std::string> binds; // parameter i+1 is binds[i]
    bool usesSequence = false;
    bool readsFixedTable = false; // a V$ view's live state, which nothing locks or writes
    bool forUpdate = false;
    LockWait lockWait;
    std::set<ObjId> tables;         // base tables read or written
    std::set<ObjId> referenced;     // every local object named: tables, views, synonyms, sequences
    std::set<ObjId> invalidViews;   // views marked INVALID that translated all the same
    std::map<std::string, ObjId> aliases; // SQLite alias -> base table (EXPLAIN PLAN)
    std::set<std::string> links;    // links used
    bool remoteWrite = false;
    // DML: the statements to run in order (MERGE has two), the target and RETURNING.
    std::vector<std::string> steps;
    const CatObject* target = nullptr;
    const DbContext* targetDb = nullptr;
    std::vector<ReturnTarget> returning; // the SQLite RETURNING adds the row key last
    // MERGE: the bind that gets the target's highest row key before the steps
    // run, so its DELETE leaves the rows its INSERT added alone.
    std::string rowKeyMark;
};

inline constexpr const char* kRowKeyMarkBind = "$ROWKEYMARK";

struct Source;
struct SourceColumn;
struct Scope;
struct WrapState;

// Turns the syntax tree into SQLite SQL: resolves names against the catalog,
// checks privileges, infers types and applies Oracle's semantics.
class Translator
{
public:
    explicit Translator(TranslateEnv& env);
    ~Translator();

    void setOuterResolver(OuterResolver r) { outer_ = std::move(r); }

    // A top-level query.
    Translated translateSelect(const Query& q);
    // DML: INSERT, UPDATE, DELETE, MERGE.
    Translated translateInsert(const InsertStmt& s);
    Translated translateUpdate(const UpdateStmt& s);
    Translated translateDelete(const DeleteStmt& s);
    Translated translateMerge(const MergeStmt& s);
    // The value to store into a column: converted and checked (length, precision,
    // NOT NULL) as the server does on write.
    std::string storeValue(const CatObject& table, const CatColumn& col, const TExpr& v, bool insert) const;
    // The translated DEFAULT of a column, or NULL.
    TExpr defaultValue(const CatObject& table, const CatColumn& col);

    // Building blocks for DML, DDL and PL/SQL.
    QueryResult translateQuery(const Query& q, Scope* parent);
    // A single-block query with a WHERE that lives elsewhere (DML with ROWNUM).
    QueryResult translateQuery(const Query& q, Scope* parent, const Expr* where);
    TExpr expr(const Expr& e, Scope& scope);
    // A condition of WHERE, ON, HAVING, START WITH, CONNECT BY: ORA-00920 for a plain value.
    std::string condition(const Expr& e, Scope& scope);
    // Converts a translated value to a target type (implicit conversion).
    std::string convert(const TExpr& v, SqlType target) const;

    // Resolves [schema.]name[@link] in FROM position; checks the privilege.
    struct ResolvedTable
    {
        DbContext* db = nullptr;
        const CatObject* object = nullptr; // TABLE or VIEW after synonyms
    };
    ResolvedTable resolveTable(const std::vector<std::string>& names, const std::string& link, int pos,
                               const std::string& privilege);
    // A source for a base table or view, with alias.
    Source makeSource(const ResolvedTable& t, const std::string& alias, const std::string& qualifierName, int pos);
    std::string tableSql(const DbContext& db, const CatObject& table) const;
    // The table a statement writes: by its own name, also while the session reads
    // it through before-images.
    std::string writtenTableSql(const DbContext& db, const CatObject& table) const;
    std::string chosenRowKeys(const DbContext& db, const CatObject& table, const std::string& keys) const
    {
        return env_.chosenRowKeys(db, table, keys);
    }
    // The WHERE of UPDATE and DELETE on the target (scope.sources[0], `rt` with
    // its alias): the rows a query would choose, WHERE CURRENT OF the cursor's row.
    std::string dmlWhere(const Expr* where, const std::string& currentOf, Scope& scope, const ResolvedTable& rt,
                         const std::string& alias);

    // The bind of a RETURNING / SELECT INTO target (a bind, or a PL/SQL name).
    std::string intoBind(const Expr& target);
    // The bind that carries the row key of a PL/SQL cursor (WHERE CURRENT OF).
    std::string currentOfBind(const std::string& cursor);
    int bindIndex(const std::string& name);
    std::string bindRef(const std::string& name) { return "?" + std::to_string(bindIndex(name)); }
    const std::vector<std::string>& binds() const { return binds_; }
    Translated& result() { return out_; }
    // NEXTVAL of a sequence as one reference of the SQLite statement being written: the
    // references of a row share one number (Session::nextvalOfRow).
    std::string nextvalSql(ObjId sequence);
    // The next SQLite statement of the translation (a MERGE step) has rows of its own.
    void beginSqliteStatement() { sequenceRows_ = 0; }
    // The sequences a statement takes NEXTVAL of, named in these expressions (the select
    // list, VALUES, SET: where NEXTVAL may stand): their CURRVAL there is the row's new
    // number as well, wherever it stands in the row.
    void noteNextvals(const std::vector<const Expr*>& expressions);
    bool takesNextval(ObjId sequence) const { return nextvalSequences_.count(sequence) != 0; }
    std::string newAlias();
    const CommonTable* findCte(const std::string& name) const;
    // A query of the WITH clause as a source: a recursive one (its second UNION ALL
    // branch reads its own name) becomes SQLite's recursive common table expression.
    QueryResult translateCte(const CommonTable& cte);
    // The common table expression being translated that a reference inside its own
    // definition reads, or nullptr when the name is no such one.
    struct RecursiveCte
    {
        const CommonTable* cte = nullptr;
        std::string sqlName;
        std::vector<ResultColumn> columns; // known once the first branch is translated
        bool ready = false;
        bool used = false;
    };
    RecursiveCte* recursiveCte(const CommonTable* cte);
    TExpr starColumn(Scope& scope, Source& src, const SourceColumn& col, int pos);
    DbContext& currentDb() { return *db_; }
    void setCurrentDb(DbContext* db) { db_ = db; }
    TranslateEnv& env() { return env_; }

private:
    friend struct ExprTranslator;
    friend struct BlockTranslator;

    TranslateEnv& env_;
    DbContext* db_;
    OuterResolver outer_;
    std::vector<std::string> binds_;
    Translated out_;
    int aliasCounter_ = 0;
    int blockCounter_ = 0;
    int viewDepth_ = 0;
    std::uint64_t sequenceRows_ = 0; // the SQLite statement's number for the sequences' row state
    std::set<ObjId> nextvalSequences_;
    int nextvalReferences_ = 0;
    std::vector<const CommonTable*> ctes_;
    std::vector<RecursiveCte*> recursing_;
};

// Terms joined by AND or OR as a balanced tree: SQLite limits how deep an expression
// nests, and a flat chain of n terms nests n deep. The terms keep their order; no
// terms give an empty text.
std::string balancedChain(const std::vector<std::string>& terms, const char* op);

// NUMBERs of every form (Decimal.h) in SQLite, where TEXT sorts above every
// integer and double (NumberOrder.h): `l op r` for op < <= > >= (a column keeps
// its index for a constant bound), the terms of an ORDER BY key, MIN or MAX.
std::string numberComparison(const TExpr& l, const std::string& lSql, const std::string& op, const TExpr& r,
                             const std::string& rSql);
std::string numberOrderTerms(const std::string& key, bool shortNumber, const std::string& direction);
std::string numberExtreme(const std::string& function, const TExpr& arg);

bool isAggregateName(const std::string& name);
bool containsAggregate(const Expr& e);
// ORA-00920 unless the node is a condition (a comparison, AND, IS NULL, EXISTS, ...)
// rather than a value, which the server's grammar never takes for one.
void requireCondition(const Expr& e);
// The expressions of a query block's select list.
std::vector<const Expr*> selectList(const QueryBlock& b);
// An aggregate whose argument holds an aggregate: MAX(SUM(sal)).
bool containsNestedAggregate(const Expr& e);

// The hidden integer key of every table, and the internal name that selects it.
inline constexpr const char* kRid = "_rid";
inline constexpr const char* kRidName = "$RID";

struct SourceColumn
{
    std::string name;   // Oracle name
    std::string sqlRef; // reference relative to the source alias: "COL" quoted
    TExpr info;         // type information
    bool remoteLob = false;          // a LOB read through a link (ORA-22992)
    bool hiddenUnqualified = false;  // the right-hand copy of a USING / NATURAL join column
};

struct Source
{
    std::string alias;  // qualifier in the statement: alias, else table name
    std::string owner;  // for schema.table.column
    std::string sqlAlias;
    std::string fromSql; // what goes into FROM before "AS sqlAlias"
    const CatObject* table = nullptr; // base table
    DbContext* db = nullptr;
    std::vector<SourceColumn> columns;
    bool hasRowid = false;
    ObjId rowidObject = 0;
    bool optional = false; // outer-joined side
    bool isDual = false;
};

// Replacement of column references when a block is evaluated over a derived
// relation (ROWNUM limits before grouping, CONNECT BY).
struct WrapState
{
    std::string alias = "h";                    // relation the references point into now
    std::string priorAlias;                     // the parent row's relation (PRIOR)
    std::vector<std::pair<std::string, std::string>> needed; // inner SQL -> column name
    std::string need(const std::string& innerSql);
    bool hierarchical = false;
    bool rownum = false;
    // PRIOR outside CONNECT BY reads the parent row's values, which every row of
    // the hierarchy carries along: inner column name -> carried column name.
    bool outerPhase = false; // past CONNECT BY: the select list, ORDER BY
    bool readingPrior = false;
    std::vector<std::pair<std::string, std::string>> carried;
    std::string carry(const std::string& name);
};

// A grouped block whose select list aggregates over its groups (MAX(SUM(sal)) ... GROUP BY):
// the grouped rows give the outer aggregates' arguments as columns of a relation that the
// outer aggregates read.
struct NestedAggregates
{
    std::string alias;
    std::vector<std::string> inner; // the grouped block's items, column "$n<i+1>" each
    // The reference to the grouped rows' column of this value.
    std::string column(const std::string& innerSql);
};

struct Scope
{
    Scope* parent = nullptr;
    std::vector<Source> sources;
    bool grouped = false;
    std::vector<std::string> groupSql;
    int aggregateDepth = 0;
    WrapState* wrap = nullptr;
    bool allowAggregates = false;
    // Analytic functions: in the select list and ORDER BY only, not inside another
    // analytic function or an aggregate (ORA-30483).
    bool allowAnalytics = false;
    NestedAggregates* nested = nullptr; // the select list's aggregates of aggregates
    bool hierarchical = false;
    bool inPrior = false;
    std::string levelSql;
    std::string rownumSql;
    // Select-list aliases usable in ORDER BY (name -> position)
    std::vector<std::string> itemNames;
    bool orderByScope = false;
    // NEW./OLD. column references of trigger-generated SQL
    std::string rowPrefix;
    const CatObject* rowTable = nullptr;
};

} // namespace inst::sql
