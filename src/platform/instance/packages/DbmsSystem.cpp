#include "Packages.h"
#include "engine/Instance.h"
#include "engine/Session.h"
#include "engine/SystemControl.h"
#include "plsql/Dynamic.h"
#include "plsql/Runtime.h"
#include "plsql/StmtNodes.h"
#include "plsql/Supplied.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

// DBMS_SYSTEM.SET_SQL_TRACE_IN_SESSION: SQL trace of a session, written to the
// trace file of its server process in user_dump_dest.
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

// Appends to the process's trace file, starting it with the header that names
// the process.
void writeTrace(Session& s, const Target& t, bool on)
{
    const QString folder = QString::fromStdString(s.instance().parameters().value("user_dump_dest"));
    if (folder.isEmpty() || !QDir().mkpath(folder)) raiseOra(29280);
    const QString name =
        QStringLiteral("%1_ora_%2.trc").arg(s.instance().alias().toLower(), QString::fromStdString(t.spid));
    QFile file(QDir(folder).filePath(name));
    const bool fresh = !file.exists();
    if (!file.open(QIODevice::Append | QIODevice::Text)) raiseOra(29283);
    const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss.zzz");
    QString text;
    if (fresh)
        text +=
            QStringLiteral(
                "Trace file %1\nOracle process number: %2\nUnix process pid: %3, image: zorv_instance\n\n")
                .arg(file.fileName())
                .arg(t.pid)
                .arg(QString::fromStdString(t.spid));
    text += QStringLiteral("*** %1\n*** SESSION ID:(%2.%3) %1\n*** SQL TRACE %4 by session %5\n")
                .arg(now)
                .arg(t.sid)
                .arg(t.serial)
                .arg(on ? "ENABLED" : "DISABLED")
                .arg(s.sid());
    file.write(text.toUtf8());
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
                                                 writeTrace(rt.session(), t, on);
                                                 if (t.sid == rt.session().sid())
                                                     sessionSetting(rt.session(), "SQL_TRACE",
                                                                    on ? "TRUE" : "FALSE");
                                                 return Value();
                                             })
                                  .build());
}

} // namespace inst::plsql::packages
