#include "Packages.h"
#include "engine/Instance.h"
#include "engine/Session.h"
#include "engine/SystemControl.h"
#include "plsql/Dynamic.h"
#include "plsql/Runtime.h"
#include "plsql/StmtNodes.h"
#include "plsql/Supplied.h"

#include <QDateTime>

// DBMS_SYSTEM.SET_SQL_TRACE_IN_SESSION: SQL trace of any session (of any
// process), written to the trace file of its server process in user_dump_dest.
namespace inst::plsql::packages {

namespace {

struct Target
{
    std::int64_t sid = 0, serial = 0;
    std::string spid;
    std::int64_t pid = 0;
};

// The session and its server process (ORA-00030 when there is none).
Target targetOf(Frame& f, const Value& sid, const Value& serial)
{
    std::vector<Value> key{sid, serial};
    const DynamicResult r = runDynamic(f,
                                       "SELECT p.SPID, p.PID FROM V$SESSION s, V$PROCESS p "
                                       "WHERE p.ADDR = s.PADDR AND s.SID = :sid AND s.SERIAL# = :serial",
                                       key, 1);
    if (r.rows.empty()) raiseOra(30);
    return {supplied::intArg(sid), supplied::intArg(serial), supplied::textArg(f.rt, r.rows[0][0]),
            supplied::intArg(r.rows[0][1])};
}

// Notes the switch in the process's trace file at once; the session's
// statements follow from its next call on.
void noteSwitch(Session& s, const Target& t, bool on)
{
    const std::string now = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz").toStdString();
    appendTraceFile(s, t.spid, t.pid,
                    "*** " + now + "\n*** SESSION ID:(" + std::to_string(t.sid) + "." +
                        std::to_string(t.serial) + ") " + now + "\n*** SQL TRACE " +
                        (on ? "ENABLED" : "DISABLED") + " by session " + std::to_string(s.sid()) + "\n");
}

} // namespace

void registerDbmsSystem()
{
    using P = supplied::PackageBuilder;
    supplied::registerPackage(P("DBMS_SYSTEM")
                                  .restricted()
                                  .procedure("SET_SQL_TRACE_IN_SESSION",
                                             {P::in("SID", numberType()), P::in("SERIAL#", numberType()),
                                              P::in("SQL_TRACE", booleanType())},
                                             [](Runtime& rt, std::vector<Value>& a, Frame& f) {
                                                 const Target t = targetOf(f, a[0], a[1]);
                                                 const bool on = a[2].isBool() && a[2].asBool();
                                                 systemControl().setSqlTraceInSession(
                                                     rt.session(), int(t.sid), int(t.serial), on);
                                                 noteSwitch(rt.session(), t, on);
                                                 return Value();
                                             })
                                  .build());
}

} // namespace inst::plsql::packages
