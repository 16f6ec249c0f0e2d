#include "SystemControl.h"

#include "OraError.h"
#include "Instance.h"
#include "Session.h"
#include "SessionRegistry.h"

#include <QDir>
#include <QFile>

#include <mutex>

namespace inst {

namespace {

std::mutex controlMutex;
std::shared_ptr<SystemControl>& controlSlot()
{
    static std::shared_ptr<SystemControl> control = std::make_shared<SystemControl>();
    return control;
}

} // namespace

void SystemControl::killSession(Session& caller, int sid, int serial, bool)
{
    if (sid == caller.sid() && serial == caller.serial()) throw oraError(27);
    throw oraError(30);
}

void SystemControl::sessionSetting(Session&, const std::string&, const std::string&)
{
}

void SystemControl::setSqlTraceInSession(Session& caller, int sid, int serial, bool on)
{
    if (sid != caller.sid() || serial != caller.serial()) throw oraError(30);
    sessionSetting(caller, "SQL_TRACE", on ? "TRUE" : "FALSE");
}

bool SystemControl::userConnected(Session& caller, std::int64_t userId)
{
    return SessionRegistry::instance().isConnected(caller.instance().databasePath(), userId);
}

void setSystemControl(std::shared_ptr<SystemControl> control)
{
    std::lock_guard lock(controlMutex);
    controlSlot() = control ? std::move(control) : std::make_shared<SystemControl>();
}

SystemControl& systemControl()
{
    std::lock_guard lock(controlMutex);
    return *controlSlot();
}

void killSession(Session& caller, const std::string& text, bool immediate)
{
    const size_t comma = text.find(',');
    int sid = 0, serial = 0;
    try {
        if (comma == std::string::npos) throw std::invalid_argument(text);
        sid = std::stoi(text.substr(0, comma));
        serial = std::stoi(text.substr(comma + 1));
    } catch (const std::exception&) {
        throw OraError(26, "ORA-00026: missing or invalid session ID");
    }
    systemControl().killSession(caller, sid, serial, immediate);
}

void sessionSetting(Session& session, const std::string& name, const std::string& value)
{
    systemControl().sessionSetting(session, name, value);
}

void appendTraceFile(Session& session, const std::string& spid, std::int64_t pid, const std::string& text)
{
    const QString folder = QString::fromStdString(session.instance().parameters().value("user_dump_dest"));
    if (folder.isEmpty() || !QDir().mkpath(folder)) throw oraError(29280);
    const QString name = QStringLiteral("%1_ora_%2.trc")
                             .arg(session.instance().alias().toLower(), QString::fromStdString(spid));
    QFile file(QDir(folder).filePath(name));
    const bool fresh = !file.exists();
    if (!file.open(QIODevice::Append | QIODevice::Text)) throw oraError(29283);
    if (fresh) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray out;
    if (fresh)
        out += QStringLiteral(
                   "Trace file %1\nOracle process number: %2\nUnix process pid: %3, image: zorv_instance\n\n")
                   .arg(file.fileName())
                   .arg(pid)
                   .arg(QString::fromStdString(spid))
                   .toUtf8();
    out += QByteArray::fromStdString(text);
    if (file.write(out) != out.size()) throw oraError(29283);
}

} // namespace inst
