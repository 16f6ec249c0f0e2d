#include "SecurityDdl.h"

#include "DdlContext.h"
#include "StorageDdl.h"
#include "OraError.h"
#include "engine/Session.h"
#include "engine/SystemControl.h"
#include "security/Passwords.h"
#include "security/PrivilegeCatalog.h"
#include "storage/Sqlite.h"

#include <algorithm>
#include <set>

namespace inst {

namespace {

void checkTablespace(sqlite3* db, const std::string& name)
{
    if (!name.empty()) tablespaceNumber(db, name);
}

void setPassword(sqlite3* db, std::int64_t userId, const std::string& password, double now)
{
    if (password.empty()) throw oraError(988);
    SqliteStmt st(db, "UPDATE \"SYS.USER$\" SET \"PASSWORD\"=?1,\"SPARE4\"=?2,\"PTIME\"=?3 WHERE \"USER#\"=?4");
    st.bind(1, hashPassword(passwordFold(password))).bind(2, hashPassword(password)).bind(3, now).bind(4, userId).run();
}

void setQuotas(sqlite3* db, std::int64_t userId, const std::vector<std::pair<std::string, long long>>& quotas)
{
    for (const auto& [ts, bytes] : quotas) {
        checkTablespace(db, ts);
        SqliteStmt st(db, "INSERT OR REPLACE INTO \"SYS.TSQ$\"(\"USER#\",\"TS_NAME\",\"MAXBYTES\") VALUES (?1,?2,?3)");
        st.bind(1, userId).bind(2, ts).bind(3, std::int64_t(bytes)).run();
    }
}

void setLock(sqlite3* db, std::int64_t userId, bool lock, double now)
{
    SqliteStmt st(db, lock ? "UPDATE \"SYS.USER$\" SET \"ASTATUS\"=\"ASTATUS\"|8,\"LTIME\"=?1 WHERE \"USER#\"=?2"
                           : "UPDATE \"SYS.USER$\" SET \"ASTATUS\"=\"ASTATUS\"&~8,\"LTIME\"=NULL WHERE \"USER#\"=?2");
    if (lock) st.bind(1, now);
    st.bind(2, userId).run();
}

void exec(sqlite3* db, const std::string& sql, std::int64_t id)
{
    SqliteStmt st(db, sql);
    st.bind(1, id).run();
}

// May the session grant (or revoke) this system privilege or role?
void requireAdmin(Session& s, const Catalog& cat, const std::string& privilege, std::int64_t roleId)
{
    if (s.isSysdba()) return;
    const PrivilegeSet& p = s.privileges();
    if (roleId ? p.hasSystem("GRANT ANY ROLE") : p.hasSystem("GRANT ANY PRIVILEGE")) return;
    // WITH ADMIN OPTION on the privilege or role, directly or through a role held.
    std::vector<std::int64_t> holders{s.userId()};
    for (std::int64_t r : p.roles())
        holders.push_back(r);
    for (std::int64_t h : holders) {
        if (roleId) {
            auto it = cat.roleGrants.find(h);
            if (it != cat.roleGrants.end())
                for (const RoleGrant& g : it->second)
                    if (g.roleId == roleId && g.admin) return;
        } else {
            auto it = cat.sysGrants.find(h);
            if (it != cat.sysGrants.end())
                for (const SysGrant& g : it->second)
                    if (g.privilege == privilege && g.admin) return;
        }
    }
    if (roleId) throw oraError(1932, {cat.user(roleId) ? cat.user(roleId)->name : std::string()});
    throw oraError(1031);
}

const CatUser& grantee(const Catalog& cat, const std::string& name)
{
    const CatUser* u = cat.user(name);
    if (!u) throw oraError(1917, {name});
    return *u;
}

// A role granted (directly or through other roles) to the grantee.
bool roleReaches(const Catalog& cat, std::int64_t from, std::int64_t role, std::set<std::int64_t>& seen)
{
    if (from == role) return true;
    if (!seen.insert(from).second) return false;
    auto it = cat.roleGrants.find(from);
    if (it == cat.roleGrants.end()) return false;
    for (const RoleGrant& g : it->second)
        if (roleReaches(cat, g.roleId, role, seen)) return true;
    return false;
}

// The object of GRANT ... ON: a synonym stands for its target.
const CatObject& grantObject(Session& s, const Catalog& cat, const sql::ObjectName& n)
{
    const CatUser& owner = schemaUser(s, cat, n);
    const CatObject* o = cat.find(owner.id, n.name);
    if (!o && n.schema.empty()) o = cat.find(kPublicUserId, n.name);
    for (int depth = 0; o && o->type == kSynonym && depth < 10; ++depth) {
        const CatUser* u = cat.user(o->synonym.targetOwner);
        o = u ? cat.find(u->id, o->synonym.targetName) : nullptr;
    }
    if (!o) throw oraError(942, {}, n.pos);
    return *o;
}

} // namespace

void createUser(Session& s, const sql::UserStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    requireSystem(s, "CREATE USER");
    if (cat.user(st.name)) throw oraError(1920, {st.name}, st.pos);
    const std::string defaultTs = st.defaultTablespace.empty() ? "USERS" : st.defaultTablespace;
    const std::string tempTs = st.temporaryTablespace.empty() ? "TEMP" : st.temporaryTablespace;
    checkTablespace(s.db(), defaultTs);
    checkTablespace(s.db(), tempTs);
    CatalogWriter& w = tx.writer();
    const std::int64_t id = w.nextId("NEXT_USER#");
    SqliteStmt ins(s.db(), "INSERT INTO \"SYS.USER$\"(\"USER#\",\"NAME\",\"TYPE#\",\"DEFAULT_TS\",\"TEMP_TS\",\"CTIME\","
                           "\"PTIME\",\"ASTATUS\",\"PROFILE\") VALUES (?1,?2,1,?3,?4,?5,?5,0,?6)");
    ins.bind(1, id).bind(2, st.name).bind(3, defaultTs).bind(4, tempTs).bind(5, w.now())
        .bind(6, st.profile.empty() ? "DEFAULT" : st.profile).run();
    setPassword(s.db(), id, st.password.value_or(std::string()), w.now());
    setQuotas(s.db(), id, st.quotas);
    if (st.lock.value_or(false)) setLock(s.db(), id, true, w.now());
    if (st.expire) exec(s.db(), "UPDATE \"SYS.USER$\" SET \"ASTATUS\"=\"ASTATUS\"|1 WHERE \"USER#\"=?1", id);
    tx.commit();
}

void alterUser(Session& s, const sql::UserStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatUser* u = cat.user(st.name);
    if (!u || u->isRole) throw oraError(1918, {st.name}, st.pos);
    const bool ownPassword = u->id == s.userId() && st.password && st.defaultTablespace.empty() &&
                             st.temporaryTablespace.empty() && st.quotas.empty() && !st.lock && !st.expire &&
                             !st.defaultRoleSet;
    if (!ownPassword) requireSystem(s, "ALTER USER");
    CatalogWriter& w = tx.writer();
    if (st.password) setPassword(s.db(), u->id, *st.password, w.now());
    if (!st.defaultTablespace.empty()) {
        checkTablespace(s.db(), st.defaultTablespace);
        SqliteStmt up(s.db(), "UPDATE \"SYS.USER$\" SET \"DEFAULT_TS\"=?1 WHERE \"USER#\"=?2");
        up.bind(1, st.defaultTablespace).bind(2, u->id).run();
    }
    if (!st.temporaryTablespace.empty()) {
        checkTablespace(s.db(), st.temporaryTablespace);
        SqliteStmt up(s.db(), "UPDATE \"SYS.USER$\" SET \"TEMP_TS\"=?1 WHERE \"USER#\"=?2");
        up.bind(1, st.temporaryTablespace).bind(2, u->id).run();
    }
    setQuotas(s.db(), u->id, st.quotas);
    if (st.lock) setLock(s.db(), u->id, *st.lock, w.now());
    if (st.expire) exec(s.db(), "UPDATE \"SYS.USER$\" SET \"ASTATUS\"=\"ASTATUS\"|1 WHERE \"USER#\"=?1", u->id);
    if (st.password && !st.expire) exec(s.db(), "UPDATE \"SYS.USER$\" SET \"ASTATUS\"=\"ASTATUS\"&~1 WHERE \"USER#\"=?1", u->id);
    if (st.defaultRoleSet) {
        exec(s.db(), "UPDATE \"SYS.ROLEAUTH$\" SET \"DEFAULT$\"=0 WHERE \"GRANTEE#\"=?1", u->id);
        if (st.defaultRoleAll) {
            exec(s.db(), "UPDATE \"SYS.ROLEAUTH$\" SET \"DEFAULT$\"=1 WHERE \"GRANTEE#\"=?1", u->id);
        } else {
            for (const std::string& r : st.defaultRoles) {
                const CatUser* role = cat.user(r);
                if (!role || !role->isRole) throw oraError(1919, {r}, st.pos);
                SqliteStmt up(s.db(), "UPDATE \"SYS.ROLEAUTH$\" SET \"DEFAULT$\"=1 WHERE \"GRANTEE#\"=?1 AND \"ROLE#\"=?2");
                up.bind(1, u->id).bind(2, role->id).run();
            }
        }
    }
    tx.commit();
}

void dropUser(Session& s, const sql::DropStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    requireSystem(s, "DROP USER");
    const CatUser* u = cat.user(st.name.name);
    if (!u || u->isRole) throw oraError(1918, {st.name.name}, st.name.pos);
    if (u->id == kSysUserId || u->id == kSystemUserId || u->id == kPublicUserId) throw oraError(1031);
    if (systemControl().userConnected(s, u->id)) throw oraError(1940);
    std::vector<const CatObject*> owned;
    for (const auto& [id, o] : cat.objects)
        if (o->ownerId == u->id) owned.push_back(o.get());
    if (!owned.empty() && !st.cascade) throw oraError(1922, {u->name}, st.name.pos);
    CatalogWriter& w = tx.writer();
    for (const CatObject* o : owned) {
        if (o->type == kTable) {
            tx.changesTable(o->id);
            // Foreign keys of other schemas that point at the user's tables go too.
            for (const CatConstraint* fk : cat.referencingKeys(o->id, false))
                if (const CatObject* child = cat.object(fk->tableId); child && child->ownerId != u->id)
                    w.removeConstraint(fk->id);
            tx.exec("DROP TABLE IF EXISTS " + storageSql(*o));
        }
        w.removeObject(o->id);
    }
    for (const char* sql : {"DELETE FROM \"SYS.SYSAUTH$\" WHERE \"GRANTEE#\"=?1",
                            "DELETE FROM \"SYS.ROLEAUTH$\" WHERE \"GRANTEE#\"=?1",
                            "DELETE FROM \"SYS.OBJAUTH$\" WHERE \"GRANTEE#\"=?1 OR \"GRANTOR#\"=?1",
                            "DELETE FROM \"SYS.TSQ$\" WHERE \"USER#\"=?1", "DELETE FROM \"SYS.USER$\" WHERE \"USER#\"=?1"})
        exec(s.db(), sql, u->id);
    tx.commit();
}

void createRole(Session& s, const sql::CreateRoleStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    requireSystem(s, "CREATE ROLE");
    if (cat.user(st.name)) throw oraError(1921, {st.name}, st.pos);
    CatalogWriter& w = tx.writer();
    const std::int64_t id = w.nextId("NEXT_USER#");
    SqliteStmt ins(s.db(), "INSERT INTO \"SYS.USER$\"(\"USER#\",\"NAME\",\"TYPE#\",\"CTIME\",\"PTIME\",\"ASTATUS\") "
                           "VALUES (?1,?2,0,?3,?3,0)");
    ins.bind(1, id).bind(2, st.name).bind(3, w.now()).run();
    // The creator holds the new role with the right to pass it on.
    if (!s.isSysdba() || s.userId() != kSysUserId) {
        SqliteStmt g(s.db(), "INSERT INTO \"SYS.ROLEAUTH$\"(\"GRANTEE#\",\"ROLE#\",\"OPTION$\",\"DEFAULT$\") VALUES (?1,?2,1,1)");
        g.bind(1, s.userId()).bind(2, id).run();
    }
    tx.commit();
}

void dropRole(Session& s, const sql::DropStmt& st)
{
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    const CatUser* r = cat.user(st.name.name);
    if (!r || !r->isRole) throw oraError(1919, {st.name.name}, st.name.pos);
    if (!s.privileges().hasSystem("DROP ANY ROLE")) requireAdmin(s, cat, std::string(), r->id);
    for (const char* sql : {"DELETE FROM \"SYS.ROLEAUTH$\" WHERE \"ROLE#\"=?1 OR \"GRANTEE#\"=?1",
                            "DELETE FROM \"SYS.SYSAUTH$\" WHERE \"GRANTEE#\"=?1",
                            "DELETE FROM \"SYS.OBJAUTH$\" WHERE \"GRANTEE#\"=?1",
                            "DELETE FROM \"SYS.USER$\" WHERE \"USER#\"=?1"})
        exec(s.db(), sql, r->id);
    tx.commit();
}

void grantOrRevoke(Session& s, const sql::GrantStmt& st)
{
    const bool grant = st.kind == sql::StmtKind::Grant;
    DdlTransaction tx(s);
    const Catalog& cat = tx.before();
    sqlite3* db = s.db();
    std::vector<const CatUser*> grantees;
    for (const std::string& g : st.grantees)
        grantees.push_back(&grantee(cat, g));

    if (st.object.empty()) {
        for (const std::string& privName : st.privileges) {
            std::vector<std::string> privs;
            if (privName == "ALL") {
                for (const std::string& p : systemPrivileges())
                    if (p != "SYSDBA" && p != "SYSOPER") privs.push_back(p);
            } else {
                privs.push_back(privName);
            }
            for (const std::string& p : privs) {
                if (isSystemPrivilege(p)) {
                    requireAdmin(s, cat, p, 0);
                    for (const CatUser* g : grantees) {
                        if (grant) {
                            SqliteStmt ins(db, "INSERT INTO \"SYS.SYSAUTH$\"(\"GRANTEE#\",\"PRIVILEGE\",\"OPTION$\") "
                                               "VALUES (?1,?2,?3) ON CONFLICT DO UPDATE SET \"OPTION$\"=max(\"OPTION$\",excluded.\"OPTION$\")");
                            ins.bind(1, g->id).bind(2, p).bind(3, st.withAdmin ? 1 : 0).run();
                        } else {
                            SqliteStmt del(db, "DELETE FROM \"SYS.SYSAUTH$\" WHERE \"GRANTEE#\"=?1 AND \"PRIVILEGE\"=?2");
                            del.bind(1, g->id).bind(2, p).run();
                            if (sqlite3_changes(db) == 0 && privName != "ALL") throw oraError(1952, {g->name});
                        }
                    }
                    continue;
                }
                const CatUser* role = cat.user(p);
                if (!role || !role->isRole) {
                    if (isObjectPrivilege(p)) throw oraError(990);
                    throw oraError(1919, {p});
                }
                requireAdmin(s, cat, p, role->id);
                for (const CatUser* g : grantees) {
                    if (grant) {
                        std::set<std::int64_t> seen;
                        if (g->id == role->id || roleReaches(cat, role->id, g->id, seen)) throw oraError(1934);
                        SqliteStmt ins(db, "INSERT INTO \"SYS.ROLEAUTH$\"(\"GRANTEE#\",\"ROLE#\",\"OPTION$\",\"DEFAULT$\") "
                                           "VALUES (?1,?2,?3,1) ON CONFLICT DO UPDATE SET \"OPTION$\"=max(\"OPTION$\",excluded.\"OPTION$\")");
                        ins.bind(1, g->id).bind(2, role->id).bind(3, st.withAdmin ? 1 : 0).run();
                    } else {
                        SqliteStmt del(db, "DELETE FROM \"SYS.ROLEAUTH$\" WHERE \"GRANTEE#\"=?1 AND \"ROLE#\"=?2");
                        del.bind(1, g->id).bind(2, role->id).run();
                        if (sqlite3_changes(db) == 0) throw oraError(1951, {role->name, g->name});
                    }
                }
            }
        }
        tx.commit();
        return;
    }

    const CatObject& obj = grantObject(s, cat, st.object);
    const PrivilegeSet& mine = s.privileges();
    std::vector<std::string> valid = objectPrivilegesFor(obj.type);
    for (size_t i = 0; i < st.privileges.size(); ++i) {
        const std::string& privName = st.privileges[i];
        std::vector<std::string> privs;
        if (privName == "ALL") {
            privs = valid;
        } else {
            if (std::find(valid.begin(), valid.end(), privName) == valid.end()) {
                if (privName == "EXECUTE")
                    throw OraError(2224, "ORA-02224: EXECUTE privilege not allowed for tables");
                throw oraError(990);
            }
            privs.push_back(privName);
        }
        for (const std::string& p : privs) {
            if (grant) {
                const bool mayGrant = s.isSysdba() || obj.ownerId == s.userId() ||
                                      mine.hasSystem("GRANT ANY OBJECT PRIVILEGE");
                bool withGrantOption = false;
                auto it = cat.objGrants.find(obj.id);
                if (it != cat.objGrants.end())
                    for (const ObjGrant& og : it->second)
                        if (og.granteeId == s.userId() && og.privilege == p && og.grantable) withGrantOption = true;
                if (!mayGrant && !withGrantOption) {
                    if (mine.hasAnyObjectGrant(obj.id)) throw oraError(1031);
                    throw oraError(942, {}, st.object.pos);
                }
                const std::int64_t grantor = obj.ownerId == s.userId() || !withGrantOption ? obj.ownerId : s.userId();
                for (const CatUser* g : grantees) {
                    SqliteStmt del(db, "DELETE FROM \"SYS.OBJAUTH$\" WHERE \"OBJ#\"=?1 AND \"GRANTOR#\"=?2 AND "
                                       "\"GRANTEE#\"=?3 AND \"PRIVILEGE\"=?4 AND \"COL_NAME\" IS NULL");
                    del.bind(1, obj.id).bind(2, grantor).bind(3, g->id).bind(4, p).run();
                    SqliteStmt ins(db, "INSERT INTO \"SYS.OBJAUTH$\"(\"OBJ#\",\"GRANTOR#\",\"GRANTEE#\",\"PRIVILEGE\","
                                       "\"GRANTABLE\") VALUES (?1,?2,?3,?4,?5)");
                    ins.bind(1, obj.id).bind(2, grantor).bind(3, g->id).bind(4, p).bind(5, st.withGrant ? 1 : 0).run();
                }
            } else {
                for (const CatUser* g : grantees) {
                    SqliteStmt del(db, "DELETE FROM \"SYS.OBJAUTH$\" WHERE \"OBJ#\"=?1 AND \"GRANTEE#\"=?2 AND "
                                       "\"PRIVILEGE\"=?3 AND (\"GRANTOR#\"=?4 OR ?5)");
                    const bool any = s.isSysdba() || obj.ownerId == s.userId() ||
                                     mine.hasSystem("GRANT ANY OBJECT PRIVILEGE");
                    del.bind(1, obj.id).bind(2, g->id).bind(3, p).bind(4, s.userId()).bind(5, any ? 1 : 0).run();
                    if (sqlite3_changes(db) == 0 && privName != "ALL") throw oraError(1927);
                }
            }
        }
    }
    tx.commit();
}

} // namespace inst
