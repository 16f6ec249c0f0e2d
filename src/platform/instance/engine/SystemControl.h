#pragma once

#include <memory>
#include <string>

namespace inst {

class Session;

// System actions that need the shared session registry, which the transaction
// layer provides: ALTER SYSTEM KILL SESSION and session settings it observes
// (SQL_TRACE). The default knows only the calling session.
class SystemControl
{
public:
    virtual ~SystemControl() = default;
    // ORA-00027 for the own session, ORA-00030 for an unknown one.
    virtual void killSession(Session& caller, int sid, int serial, bool immediate);
    virtual void sessionSetting(Session& session, const std::string& name, const std::string& value);
};

void setSystemControl(std::shared_ptr<SystemControl> control);
SystemControl& systemControl();

// ALTER SYSTEM KILL SESSION 'sid,serial' (ORA-00026 for a malformed text).
void killSession(Session& caller, const std::string& text, bool immediate);
void sessionSetting(Session& session, const std::string& name, const std::string& value);

} // namespace inst
