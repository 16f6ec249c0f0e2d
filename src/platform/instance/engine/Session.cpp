#include "Session.h"

#include "Compiled.h"
#include "Clock.h"
#include "EngineFunctions.h"
#include "FaultInjection.h"
#include "OsAccount.h"
#include "SessionEvents.h"
#include "SessionRegistry.h"
#include "TransactionModel.h"
#include "WriteHold.h"
#include "WriterTurns.h"
#include "ddl/ObjectDdl.h"
#include "ddl/StorageDdl.h"
#include "OraError.h"
#include "catalog/CatalogLoader.h"
#include "security/Passwords.h"
#include "security/Secrets.h"
#include "storage/InstanceRoot.h"
#include "storage/Sqlite.h"

#include <QDateTime>
#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace inst {

namespace {

std::atomic<int> nextSid{1};

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

bool passwordMatches(const CatUser& u, const std::string& password, bool caseSensitive)
{
    if (caseSensitive) return verifyPassword(u.passwordHashCs, password);
    return verifyPassword(u.passwordHash, passwordFold(password));
}

} // namespace

struct Session::LinkState
{
    std::string key;
    std::shared_ptr<Instance> remote;
    SqliteDb conn;
    CatalogPtr catalog;
    std::unique_ptr<PrivilegeSet> privileges;
    sql::DbContext ctx;
};

Session::Session(std::shared_ptr<Instance> instance, sqlite3* db)
    : instance_(std::move(instance)), db_(db), writeHold_(std::make_unique<WriteHold>(db)),
      self_(std::make_shared<Session*>(this))
{
    fn::registerFunctions(db_, this);
    registerEngineFunctions(db_, this);
    // One row always: the statement holds the call's snapshot while it is stepped.
    snapshotStmt_ = std::make_unique<SqliteStmt>(db_, "PRAGMA main.data_version");
    versionStmt_ = std::make_unique<SqliteStmt>(
        db_, "SELECT (SELECT \"VALUE$\" FROM \"SYS.PROPS$\" WHERE \"NAME\"='DDL_SEQ')");
    nls_.dateFormat = instance_->parameters().value("nls_date_format");
    nls_.language = instance_->parameters().value("nls_language");
    const std::string numChars = instance_->parameters().value("nls_numeric_characters");
    if (numChars.size() >= 2) {
        nls_.decimalChar = numChars[0];
        nls_.groupChar = numChars[1];
    }
    sid_ = nextSid++;
    serial_ = 1 + int(QDateTime::currentMSecsSinceEpoch() % 65000);
    callTimestamp_ = julianNow(true);
    callTime_ = std::floor(callTimestamp_ * 86400.0 + 1e-6) / 86400.0;
}

Session::~Session()
{
    {
        WriteHold::Use use(*writeHold_);
        writeHold_->end(false);
    }
    if (registered_) sessionEvents().sessionClosing(*this);
    *self_ = nullptr;
    if (registered_) SessionRegistry::instance().remove(instance_->databasePath(), userId_);
    cache_.clear();
    releaseCallSnapshot();
    snapshotStmt_.reset();
    versionStmt_.reset();
    links_.clear();
    writeHold_.reset();
    Instance::closeConnection(db_);
}

std::unique_ptr<Session> Session::logon(std::shared_ptr<Instance> instance, const LogonRequest& request)
{
    sqlite3* db = Instance::openConnection(instance->databasePath());
    auto s = std::make_unique<Session>(instance, db);
    s->program_ = request.program;
    s->beginCall();
    const Catalog& cat = *s->catalog_;
    const std::string name = upper(request.user);
    if (name.empty()) throw oraError(1017);
    s->background_ = request.background;
    if (request.password.empty() && !s->background_) throw oraError(1005);
    const CatUser* u = cat.user(name);
    const bool caseSensitive = instance->parameters().flag("sec_case_sensitive_logon");
    if (!u || u->isRole || (!s->background_ && !passwordMatches(*u, request.password, caseSensitive)))
        throw oraError(1017);
    if (u->locked()) throw OraError(28000, "ORA-28000: the account is locked");
    if (u->id == kSysUserId && !request.sysdba && !s->background_) throw oraError(28009);
    if (request.sysdba) {
        bool granted = false;
        auto it = cat.sysGrants.find(u->id);
        if (it != cat.sysGrants.end())
            for (const SysGrant& g : it->second)
                if (g.privilege == "SYSDBA") granted = true;
        if (!granted) throw oraError(1031);
        s->sysdba_ = true;
        s->userId_ = kSysUserId;
        s->userName_ = "SYS";
    } else {
        s->userId_ = u->id;
        s->userName_ = u->name;
    }
    s->logonName_ = name;
    s->schema_ = s->userName_;
    s->schemaId_ = s->userId_;
    s->privileges_ = s->privilegesFor(s->userId_, s->sysdba_);
    if (!s->sysdba_ && !s->background_) {
        if (!s->privileges_->hasSystem("CREATE SESSION")) throw oraError(1045, {name});
        SqliteStmt restricted(db, "SELECT \"VALUE$\" FROM \"SYS.PROPS$\" WHERE \"NAME\"='RESTRICTED_SESSION'");
        if (restricted.step() && restricted.text(0) == "1" && !s->privileges_->hasSystem("RESTRICTED SESSION"))
            throw oraError(1035);
    }
    s->updateLocalContext();
    sessionEvents().sessionStarted(*s);
    SessionRegistry::instance().add(instance->databasePath(), s->userId_);
    s->registered_ = true;
    return s;
}

void Session::updateLocalContext()
{
    local_.catalog = catalog_.get();
    local_.privileges = privileges_.get();
    local_.sqlSchema.clear();
    local_.userId = userId_;
    local_.userName = userName_;
    local_.schema = schema_;
    local_.schemaId = schemaId_;
    local_.remote = false;
    local_.dbIndex = 0;
}

void Session::adoptCatalog(CatalogPtr c)
{
    catalog_ = std::move(c);
    otherPrivileges_.clear();
    if (!userName_.empty() || sysdba_) {
        privileges_ = privilegesFor(userId_, sysdba_);
        // A dropped current schema falls back to the user's own.
        if (!catalog_->user(schemaId_)) {
            schema_ = userName_;
            schemaId_ = userId_;
        }
    }
    updateLocalContext();
}

void Session::beginCall()
{
    std::optional<int> fault;
    {
        std::lock_guard lock(faultMutex_);
        if (faultCount_ > 0) {
            --faultCount_;
            fault = faultCode_;
        }
    }
    if (!fault && !logonName_.empty()) fault = takeUserFault(instance_->databasePath(), logonName_);
    if (fault) throw oraError(*fault, *fault == 1555 ? std::vector<std::string>{"1", "_SYSSMU1$"} : std::vector<std::string>{});
    callTimestamp_ = julianNow(true);
    callTime_ = std::floor(callTimestamp_ * 86400.0 + 1e-6) / 86400.0;
    std::int64_t version = 0;
    if (heldVersion_) {
        version = *heldVersion_;
    } else {
        snapshotStmt_->step();
        version = snapshotVersion();
        snapshotStmt_->reset();
    }
    if (!catalog_ || catalog_->version != version) adoptCatalog(instance_->catalog(db_, version));
    for (auto& l : links_) {
        const std::int64_t v = readCatalogVersion(l->conn.handle());
        if (l->catalog->version == v) continue;
        l->catalog = l->remote->catalog(l->conn.handle(), v);
        l->privileges = std::make_unique<PrivilegeSet>(l->catalog, l->ctx.userId, false);
        l->ctx.catalog = l->catalog.get();
        l->ctx.privileges = l->privileges.get();
    }
    if (!usedInvalidViews_.empty()) {
        // Between calls no running statement holds the catalog being replaced.
        const std::set<ObjId> views = std::move(usedInvalidViews_);
        usedInvalidViews_.clear();
        try {
            recompileUsedViews(*this, views);
        } catch (const OraError&) {
            // Another use will try again; the status only lags behind.
        }
    }
}

std::int64_t Session::snapshotVersion()
{
    const unsigned data = dataVersion(db_);
    const std::int64_t changes = sqlite3_total_changes64(db_);
    if (knownVersion_ && data == knownData_ && changes == knownChanges_) return *knownVersion_;
    versionStmt_->step();
    knownVersion_ = versionStmt_->i64(0);
    versionStmt_->reset();
    knownData_ = data;
    knownChanges_ = changes;
    return *knownVersion_;
}

bool Session::holdCallSnapshot()
{
    if (heldVersion_) return false;
    snapshotStmt_->step();
    heldVersion_ = snapshotVersion();
    snapshotHeld(db_, this);
    return true;
}

void Session::releaseCallSnapshot()
{
    if (!heldVersion_) return;
    heldVersion_.reset();
    snapshotStmt_->reset();
    snapshotReleased(db_, this);
}

void Session::refreshCatalog()
{
    const std::int64_t version = readCatalogVersion(db_);
    adoptCatalog(instance_->catalog(db_, version));
}

void Session::setCurrentSchema(const std::string& schema)
{
    const CatUser* u = catalog_->user(schema);
    if (!u || u->isRole) throw OraError(1435, "ORA-01435: user does not exist");
    schema_ = u->name;
    schemaId_ = u->id;
    updateLocalContext();
}

void Session::setPrivilegeUser(std::int64_t userId)
{
    if (userId == userId_) return;
    userId_ = userId;
    privileges_ = privilegesFor(userId_, sysdba_ && userId_ == kSysUserId);
    updateLocalContext();
}

void Session::enableRoles(std::unordered_set<std::int64_t> roles)
{
    enabledRoles_ = EnabledRoles{userId_, std::move(roles)};
    otherPrivileges_.clear();
    privileges_ = privilegesFor(userId_, sysdba_ && userId_ == kSysUserId);
    updateLocalContext();
}

std::unique_ptr<PrivilegeSet> Session::privilegesFor(std::int64_t userId, bool sysdba) const
{
    const bool chosen = enabledRoles_ && enabledRoles_->userId == userId;
    return std::make_unique<PrivilegeSet>(catalog_, userId, sysdba, chosen ? &enabledRoles_->roles : nullptr);
}

std::shared_ptr<Compiled> Session::compile(const std::string& text)
{
    auto it = cache_.find(text);
    if (it != cache_.end()) {
        const std::shared_ptr<Compiled>& c = it->second;
        if (c->catalogVersion == catalog_->version && c->schema == schema_) return c;
        cache_.erase(it);
    }
    ++compileMisses_;
    std::shared_ptr<Compiled> c = compileStatement(*this, text);
    usedInvalidViews_.insert(c->tr.invalidViews.begin(), c->tr.invalidViews.end());
    c->catalogVersion = catalog_->version;
    c->schema = schema_;
    if (c->cacheable) {
        if (cache_.size() >= 256) {
            cache_.erase(cacheOrder_.front());
            cacheOrder_.pop_front();
        }
        cache_[text] = c;
        cacheOrder_.push_back(text);
    }
    return c;
}

void Session::clearStatementCache()
{
    cache_.clear();
    cacheOrder_.clear();
}

const PrivilegeSet& Session::privilegesOf(const sql::DbContext& db, std::int64_t userId)
{
    if (db.dbIndex == 0 && userId == userId_) return *privileges_;
    auto& slot = otherPrivileges_[{db.dbIndex, userId}];
    if (!slot) {
        CatalogPtr cat = catalog_;
        if (db.dbIndex > 0 && size_t(db.dbIndex) <= links_.size()) cat = links_[size_t(db.dbIndex - 1)]->catalog;
        slot = std::make_unique<PrivilegeSet>(cat, userId, false);
    }
    return *slot;
}

bool Session::canSee(int dbIndex, std::int64_t userId, std::int64_t ownerId, ObjId obj, int type)
{
    sql::DbContext ctx;
    ctx.dbIndex = dbIndex;
    return privilegesOf(ctx, userId).canSee(ownerId, obj, type);
}

bool Session::hasRole(int dbIndex, std::int64_t userId, std::int64_t roleId)
{
    sql::DbContext ctx;
    ctx.dbIndex = dbIndex;
    return privilegesOf(ctx, userId).hasRole(roleId);
}

std::string Session::tableSource(const sql::DbContext& db, const CatObject& table)
{
    if (std::optional<std::string> source = transactionModel().tableSource(*this, db, table)) return *source;
    return sql::TranslateEnv::tableSource(db, table);
}

std::string Session::chosenRowKeys(const sql::DbContext& db, const CatObject& table, const std::string& keys)
{
    return db.remote ? keys : transactionModel().chosenRowKeys(*this, table, keys);
}

std::string Session::readSource(const sql::DbContext& db, const CatObject& table)
{
    std::string source = tableSource(db, table);
    return db.remote ? source : damagedReadSource(*this, table, std::move(source));
}

sql::DbContext& Session::link(const sql::DbContext& from, const std::string& name, int pos)
{
    const Catalog& cat = *from.catalog;
    auto find = [&](const std::string& n) -> const CatObject* {
        if (const CatObject* l = cat.find(from.userId, n, namespaceOf(kDbLink))) return l;
        return cat.find(kPublicUserId, n, namespaceOf(kDbLink));
    };
    const CatObject* l = find(name);
    if (!l && name.find('.') == std::string::npos) {
        const std::string domain = upper(instance_->parameters().value("db_domain"));
        if (!domain.empty()) l = find(name + "." + domain);
    }
    if (!l) throw oraError(2019, {}, pos);
    const std::string key = std::to_string(from.dbIndex) + "|" + std::to_string(l->id);
    for (auto& existing : links_)
        if (existing->key == key) return existing->ctx;

    const QString alias = QString::fromStdString(l->link.host);
    if (!instanceExists(alias)) throw oraError(12154, {}, pos);
    auto state = std::make_unique<LinkState>();
    state->key = key;
    state->remote = Instance::open(alias);
    state->conn = SqliteDb(state->remote->databasePath());
    waitWhenBusy(state->conn.handle(), 30000);
    state->catalog = state->remote->catalog(state->conn.handle(), readCatalogVersion(state->conn.handle()));
    const CatUser* u = state->catalog->user(l->link.user);
    const std::string password = unsealSecret(instance_->folder(), l->link.passwordSealed);
    const bool caseSensitive = state->remote->parameters().flag("sec_case_sensitive_logon");
    if (!u || u->isRole || !passwordMatches(*u, password, caseSensitive)) throw oraError(1017, {}, pos);
    state->privileges = std::make_unique<PrivilegeSet>(state->catalog, u->id, false);
    if (!state->privileges->hasSystem("CREATE SESSION")) throw oraError(1045, {u->name}, pos);
    const int index = int(links_.size()) + 1;
    std::string schemaName;
    for (auto& existing : links_)
        if (existing->remote->databasePath() == state->remote->databasePath()) schemaName = existing->ctx.sqlSchema;
    if (schemaName.empty()) {
        schemaName = "lnk" + std::to_string(index);
        SqliteStmt attach(db_, "ATTACH DATABASE ?1 AS " + sqlIdent(schemaName));
        attach.bind(1, state->remote->databasePath()).run();
    }
    sql::DbContext& ctx = state->ctx;
    ctx.catalog = state->catalog.get();
    ctx.privileges = state->privileges.get();
    ctx.sqlSchema = schemaName;
    ctx.userId = u->id;
    ctx.userName = u->name;
    ctx.schemaId = u->id;
    ctx.schema = u->name;
    ctx.remote = true;
    ctx.dbIndex = index;
    ctx.linkName = l->name;
    links_.push_back(std::move(state));
    return links_.back()->ctx;
}

double Session::nextval(ObjId sequence)
{
    writeHold_->sequenceUsed();
    SqliteStmt sel(db_, "SELECT \"HIGHWATER\",\"INCREMENT$\",\"MINVALUE\",\"MAXVALUE\",\"CYCLE#\" FROM \"SYS.SEQ$\" "
                        "WHERE \"OBJ#\"=?1");
    sel.bind(1, sequence);
    if (!sel.step()) throw oraError(2289);
    double value = sel.real(0);
    const double inc = sel.real(1), minValue = sel.real(2), maxValue = sel.real(3);
    const bool cycle = sel.i64(4) != 0;
    sel.reset();
    if ((inc > 0 && value > maxValue) || (inc < 0 && value < minValue)) {
        if (!cycle) {
            const CatObject* o = catalog_->object(sequence);
            const std::string name = o ? o->owner + "." + o->name : std::to_string(sequence);
            throw OraError(8004, "ORA-08004: sequence " + name + ".NEXTVAL " +
                                     (inc > 0 ? "exceeds MAXVALUE" : "goes below MINVALUE") +
                                     " and cannot be instantiated");
        }
        value = inc > 0 ? minValue : maxValue;
    }
    SqliteStmt upd(db_, "UPDATE \"SYS.SEQ$\" SET \"HIGHWATER\"=?1 WHERE \"OBJ#\"=?2");
    upd.bind(1, value + inc).bind(2, sequence).run();
    currval_[sequence] = value;
    return value;
}

double Session::nextvalOfRow(ObjId sequence, std::uint64_t statement, int reference)
{
    const double value = sequenceRows_.value(statement, sequence, reference, [&] { return nextval(sequence); });
    currval_[sequence] = value;
    return value;
}

double Session::currval(ObjId sequence)
{
    auto it = currval_.find(sequence);
    if (it == currval_.end()) {
        const CatObject* o = catalog_->object(sequence);
        throw oraError(8002, {o ? o->owner + "." + o->name : std::to_string(sequence)});
    }
    return it->second;
}

void Session::commitTransaction(CommitWrite write)
{
    const bool durable = write == CommitWrite::Wait;
    {
        const DeferredSync lazy(!durable);
        transactionModel().commit(*this);
    }
    // A commit that does not wait for the disk still ends a held write: what
    // the hold keeps after it would be undone from images older than it. The
    // next durable commit syncs it.
    writeHold_->end(durable);
    inTransaction_ = false;
    savepoints_.clear();
    rollbackSegment_.clear();
}

void Session::rollbackTransaction()
{
    transactionModel().rollback(*this);
    writeHold_->end(false);
    inTransaction_ = false;
    savepoints_.clear();
    rollbackSegment_.clear();
}

Session::SuspendedTransaction Session::suspendTransaction()
{
    SuspendedTransaction saved{inTransaction_, std::move(savepoints_), std::move(rollbackSegment_),
                               transactionModel().suspendTransaction(*this)};
    inTransaction_ = false;
    savepoints_.clear();
    rollbackSegment_.clear();
    return saved;
}

void Session::resumeTransaction(SuspendedTransaction saved, bool raise)
{
    const bool pending = inTransaction_;
    if (pending) rollbackTransaction();
    transactionModel().resumeTransaction(*this, std::move(saved.model));
    inTransaction_ = saved.inTransaction;
    savepoints_ = std::move(saved.savepoints);
    rollbackSegment_ = std::move(saved.rollbackSegment);
    if (pending && raise) throw oraError(6519);
}

void Session::savepoint(const std::string& name)
{
    transactionModel().savepoint(*this, name);
    savepoints_.erase(std::remove(savepoints_.begin(), savepoints_.end(), name), savepoints_.end());
    savepoints_.push_back(name);
}

void Session::rollbackToSavepoint(const std::string& name)
{
    auto it = std::find(savepoints_.begin(), savepoints_.end(), name);
    if (it == savepoints_.end()) throw oraError(1086, {name});
    transactionModel().rollbackToSavepoint(*this, name);
    savepoints_.erase(it + 1, savepoints_.end());
}

void Session::interrupt()
{
    sessionEvents().interrupted(*this);
    // SQLite would roll back the whole held transaction: a held write that
    // keeps other changes sees the break when it ends, and ends alone.
    if (writeHold_->interruptible()) sqlite3_interrupt(db_);
    interruptWriterWait(db_);
}

void Session::injectFault(int code, int count)
{
    std::lock_guard lock(faultMutex_);
    faultCode_ = code;
    faultCount_ = count;
}

std::optional<std::string> Session::userenv(std::string_view key) const
{
    const std::string k(key);
    if (k == "SESSIONID" || k == "AUDSID") return std::to_string(sid_ * 1000 + serial_ % 1000);
    if (k == "SID") return std::to_string(sid_);
    if (k == "TERMINAL" || k == "HOST" || k == "SERVER_HOST") return QSysInfo::machineHostName().toStdString();
    if (k == "OS_USER") return osAccountName();
    if (k == "LANGUAGE") return nls_.language + "_AMERICA.AL32UTF8";
    if (k == "LANG") return std::string("US");
    if (k == "ISDBA") return std::string(sysdba_ ? "TRUE" : "FALSE");
    if (k == "SCHEMAID" || k == "CURRENT_SCHEMAID") return std::to_string(schemaId_);
    if (k == "CURRENT_SCHEMA") return schema_;
    if (k == "CURRENT_USER" || k == "SESSION_USER") return userName_;
    if (k == "CURRENT_USERID" || k == "SESSION_USERID") return std::to_string(userId_);
    if (k == "INSTANCE") return std::string("1");
    if (k == "INSTANCE_NAME" || k == "DB_NAME" || k == "DB_UNIQUE_NAME")
        return instance_->alias().toLower().toStdString();
    if (k == "DB_DOMAIN") return instance_->parameters().value("db_domain");
    if (k == "NLS_DATE_FORMAT") return nls_.dateFormat;
    if (k == "NLS_TERRITORY") return instance_->parameters().value("nls_territory");
    if (k == "AUTHENTICATION_TYPE") return std::string("DATABASE");
    if (k == "IP_ADDRESS") return std::string("127.0.0.1");
    if (k == "MODULE") return program_;
    if (k == "ACTION" || k == "CLIENT_INFO" || k == "CLIENT_IDENTIFIER" || k == "PROXY_USER" || k == "BG_JOB_ID" ||
        k == "FG_JOB_ID")
        return std::string();
    return std::nullopt;
}

} // namespace inst
