#include "SystemControl.h"

#include "OraError.h"
#include "Session.h"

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

} // namespace inst
