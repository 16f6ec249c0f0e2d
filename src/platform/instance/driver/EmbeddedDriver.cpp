#include "EmbeddedDriver.h"

#include "OraError.h"
#include "engine/Compiled.h"
#include "engine/Executor.h"
#include "engine/FaultInjection.h"
#include "engine/RecordedStatement.h"
#include "engine/Session.h"
#include "engine/TransactionModel.h"
#include "engine/WriteHold.h"
#include "packages/Damage.h"
#include "plsql/PlsqlEngine.h"
#include "sql/Lexer.h"
#include "storage/InstanceRoot.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <mutex>
#include <optional>
#include <set>

namespace inst {

namespace {

// The client sees character offsets and 1-based line and column.
EOracleError toClientError(const OraError& e, const std::string& text)
{
    const QString message = QString::fromStdString(e.text());
    if (e.offset() < 0 || size_t(e.offset()) > text.size()) return EOracleError(e.code(), message);
    const QString before = QString::fromUtf8(text.data(), qsizetype(e.offset()));
    const int line = int(before.count('\n')) + 1;
    const int column = int(before.size() - (before.lastIndexOf('\n') + 1)) + 1;
    return EOracleError(e.code(), message, int(before.size()), line, column);
}

template <typename F>
auto guarded(const std::string& text, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const OraError& e) {
        throw toClientError(e, text);
    } catch (const EOracleError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw toClientError(oraError(4030, {"?", "bad_alloc"}), text);
    } catch (const std::exception& e) {
        // A fault of the engine ends the call, never the process.
        throw toClientError(oraError(600, {e.what()}), text);
    }
}

// What a statement is and which binds it names, read from its tokens alone.
struct Shape
{
    ora::StatementKind kind = ora::StatementKind::Other;
    QStringList binds;
};

Shape shapeOf(const std::string& text)
{
    Shape s;
    std::vector<sql::Token> toks;
    try {
        toks = sql::tokenize(text);
    } catch (const OraError&) {
        return s;
    }
    if (toks.empty() || toks[0].kind == sql::Tok::End) return s;
    const sql::Token& t = toks[0];
    const std::string w = t.kind == sql::Tok::Ident ? t.text : std::string();
    const std::string w2 = toks.size() > 1 && toks[1].kind == sql::Tok::Ident ? toks[1].text : std::string();
    if (t.isOp("(") || w == "SELECT" || w == "WITH") s.kind = ora::StatementKind::Query;
    else if (w == "INSERT" || w == "UPDATE" || w == "DELETE" || w == "MERGE" || w == "LOCK") s.kind = ora::StatementKind::Dml;
    else if (w == "BEGIN" || w == "DECLARE" || w == "CALL") s.kind = ora::StatementKind::PlSql;
    else if (w == "COMMIT" || w == "ROLLBACK" || w == "SAVEPOINT" || (w == "SET" && w2 == "TRANSACTION"))
        s.kind = ora::StatementKind::Transaction;
    else if (w == "ALTER" && w2 == "SESSION") s.kind = ora::StatementKind::Session;
    else if (w == "EXPLAIN" || (w == "ALTER" && w2 == "SYSTEM")) s.kind = ora::StatementKind::Other;
    else s.kind = ora::StatementKind::Ddl;
    // Binds of DDL (the :NEW of a trigger body) are not the client's.
    if (s.kind == ora::StatementKind::Ddl) return s;
    for (const sql::Token& tok : toks) {
        if (tok.kind != sql::Tok::Bind) continue;
        const QString name = QString::fromStdString(tok.text);
        if (!s.binds.contains(name)) s.binds << name;
    }
    return s;
}

struct ConnectionState;

class EmbeddedStatement : public ora::Statement
{
public:
    EmbeddedStatement(std::shared_ptr<ConnectionState> state, QString sql);
    ~EmbeddedStatement() override;

    ora::StatementKind kind() const override { return shape_.kind; }
    QStringList bindNames() const override { return shape_.binds; }
    void execute(ora::BindSet& binds) override;
    // The statement with the DML that records its success, in one durable commit.
    void executeAndCommit(ora::BindSet& binds, const EmbeddedStatement& record, ora::BindSet& recordBinds);
    const std::vector<ora::ColumnInfo>& columns() const override;
    int fetch(int maxRows, std::vector<ora::Row>& out) override;
    std::int64_t rowsProcessed() const override;
    bool compiledWithErrors() const override { return compiledWithErrors_; }
    void close() override;

private:
    void keep(ExecResult r);

    std::shared_ptr<ConnectionState> state_;
    std::string text_;
    Shape shape_;
    std::unique_ptr<Cursor> cursor_;
    std::vector<ora::ColumnInfo> noColumns_;
    std::int64_t rows_ = 0;
    bool compiledWithErrors_ = false;
};

struct ConnectionState
{
    std::unique_ptr<Session> session;
    std::set<EmbeddedStatement*> statements;
    std::mutex breakMutex; // guards session against logoff during a break

    Session& live()
    {
        if (!session) throw oraError(1012);
        return *session;
    }
};

// The client's use of its session's connection: the write the session holds
// is ended by other threads only between uses.
class ClientUse
{
public:
    explicit ClientUse(const ConnectionState& state)
    {
        if (state.session) use_.emplace(state.session->writeHold());
    }

private:
    std::optional<WriteHold::Use> use_;
};

EmbeddedStatement::EmbeddedStatement(std::shared_ptr<ConnectionState> state, QString sql)
    : state_(std::move(state)), text_(sql.toStdString()), shape_(shapeOf(text_))
{
    state_->statements.insert(this);
}

EmbeddedStatement::~EmbeddedStatement()
{
    ClientUse use(*state_);
    cursor_.reset();
    state_->statements.erase(this);
}

void EmbeddedStatement::execute(ora::BindSet& binds)
{
    cursor_.reset();
    rows_ = 0;
    compiledWithErrors_ = false;
    ClientUse use(*state_);
    guarded(text_, [&] { keep(executeStatement(state_->live(), text_, binds)); });
}

void EmbeddedStatement::executeAndCommit(ora::BindSet& binds, const EmbeddedStatement& record,
                                         ora::BindSet& recordBinds)
{
    cursor_.reset();
    rows_ = 0;
    compiledWithErrors_ = false;
    ClientUse use(*state_);
    guarded(text_, [&] {
        keep(inst::executeAndCommit(state_->live(), text_, binds, record.text_, recordBinds,
                                    shape_.kind == ora::StatementKind::Ddl));
    });
}

void EmbeddedStatement::keep(ExecResult r)
{
    cursor_ = std::move(r.cursor);
    rows_ = r.rowsProcessed;
    compiledWithErrors_ = r.compiledWithErrors;
}

void EmbeddedStatement::close()
{
    ClientUse use(*state_);
    cursor_.reset();
}

const std::vector<ora::ColumnInfo>& EmbeddedStatement::columns() const
{
    return cursor_ ? cursor_->columns() : noColumns_;
}

int EmbeddedStatement::fetch(int maxRows, std::vector<ora::Row>& out)
{
    if (!cursor_) return 0;
    ClientUse use(*state_);
    return guarded(text_, [&] { return cursor_->fetch(maxRows, out); });
}

std::int64_t EmbeddedStatement::rowsProcessed() const
{
    return cursor_ ? cursor_->rowsFetched() : rows_;
}

class EmbeddedConnection : public ora::Connection
{
public:
    EmbeddedConnection(std::unique_ptr<Session> session, QString database)
        : state_(std::make_shared<ConnectionState>()), database_(std::move(database))
    {
        state_->session = std::move(session);
    }
    ~EmbeddedConnection() override { logoff(); }

    std::unique_ptr<ora::Statement> prepare(const QString& sql) override
    {
        state_->live();
        return std::make_unique<EmbeddedStatement>(state_, sql);
    }
    void commit() override
    {
        ClientUse use(*state_);
        guarded("", [&] { state_->live().commitTransaction(); });
    }
    void executeAndCommit(ora::Statement& statement, ora::BindSet& binds, ora::Statement& record,
                          ora::BindSet& recordBinds) override
    {
        auto* own = dynamic_cast<EmbeddedStatement*>(&statement);
        auto* ownRecord = dynamic_cast<EmbeddedStatement*>(&record);
        if (!own || !ownRecord || !state_->statements.count(own) || !state_->statements.count(ownRecord))
            throw toClientError(oraError(600, {"executeAndCommit", "a statement of another session"}), "");
        own->executeAndCommit(binds, *ownRecord, recordBinds);
    }
    void rollback() override
    {
        ClientUse use(*state_);
        guarded("", [&] { state_->live().rollbackTransaction(); });
    }
    void savepoint(const QString& name) override
    {
        ClientUse use(*state_);
        guarded("", [&] { state_->live().savepoint(name.toUpper().toStdString()); });
    }
    void rollbackToSavepoint(const QString& name) override
    {
        ClientUse use(*state_);
        guarded("", [&] { state_->live().rollbackToSavepoint(name.toUpper().toStdString()); });
    }
    bool inTransaction() const override { return state_->session && state_->session->inTransaction(); }
    void breakExecution() override
    {
        std::lock_guard lock(state_->breakMutex);
        if (state_->session) state_->session->interrupt();
    }
    ora::SessionInfo info() const override
    {
        ora::SessionInfo i;
        if (!state_->session) return i;
        const Session& s = *state_->session;
        i.logonUser = QString::fromStdString(s.logonName());
        i.sqlUser = QString::fromStdString(s.userName());
        i.database = database_;
        i.sid = s.sid();
        i.serial = s.serial();
        return i;
    }
    void logoff() override
    {
        if (!state_->session) return;
        for (EmbeddedStatement* st : state_->statements)
            st->close();
        Session& s = *state_->session;
        try {
            ClientUse use(*state_);
            if (s.inTransaction()) s.rollbackTransaction();
            transactionModel().sessionEnded(s);
        } catch (const OraError&) {
            // The session ends all the same.
        }
        std::lock_guard lock(state_->breakMutex);
        state_->session.reset();
    }

    Session* session() const { return state_->session.get(); }

private:
    std::shared_ptr<ConnectionState> state_;
    QString database_;
};

class EmbeddedDriver : public ora::Driver
{
public:
    QStringList aliases() const override { return instanceAliases(); }

    std::unique_ptr<ora::Connection> logon(const ora::LogonParams& params) override
    {
        return guarded("", [&]() -> std::unique_ptr<ora::Connection> {
            std::shared_ptr<Instance> instance = Instance::open(params.database);
            LogonRequest r;
            r.user = params.user.toStdString();
            r.password = params.password.toStdString();
            r.sysdba = params.mode == ora::ConnectMode::SysDba;
            r.program = (params.program.isEmpty() ? QCoreApplication::applicationName() : params.program).toStdString();
            return std::make_unique<EmbeddedConnection>(Session::logon(instance, r), instance->alias());
        });
    }
};

} // namespace

std::shared_ptr<ora::Driver> makeEmbeddedDriver()
{
    plsql::installPlsql();
    return std::make_shared<EmbeddedDriver>();
}

void registerEmbeddedDriver()
{
    ora::registerDriver(makeEmbeddedDriver());
}

void injectFault(ora::Connection& connection, int code, int count)
{
    if (auto* c = dynamic_cast<EmbeddedConnection*>(&connection))
        if (Session* s = c->session()) s->injectFault(code, count);
}

void injectFaultForUser(const QString& alias, const QString& user, int code, int count)
{
    const std::string path = QFileInfo(databaseFile(alias)).absoluteFilePath().toStdString();
    addUserFault(path, user.toUpper().toStdString(), code, count);
}

void markTableDamaged(ora::Connection& connection, const QString& owner, const QString& table,
                      std::int64_t goodRows)
{
    auto* c = dynamic_cast<EmbeddedConnection*>(&connection);
    Session* s = c ? c->session() : nullptr;
    if (!s) return;
    guarded({}, [&] {
        const CatObject* t = s->catalog().find(owner.toStdString(), table.toStdString());
        if (!t) throw oraError(942);
        plsql::packages::markDamaged(*s, t->id, goodRows);
    });
}

} // namespace inst
