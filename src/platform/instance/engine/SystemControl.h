#pragma once

#include <cstdint>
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
    // Switches SQL trace of any session (DBMS_SYSTEM.SET_SQL_TRACE_IN_SESSION):
    // another session picks the switch up at its next call. ORA-00030 for an
    // unknown session.
    virtual void setSqlTraceInSession(Session& caller, int sid, int serial, bool on);
    // Whether a session of the user is open (DROP USER refuses with ORA-01940).
    virtual bool userConnected(Session& caller, std::int64_t userId);
};

void setSystemControl(std::shared_ptr<SystemControl> control);
SystemControl& systemControl();

// ALTER SYSTEM KILL SESSION 'sid,serial' (ORA-00026 for a malformed text).
void killSession(Session& caller, const std::string& text, bool immediate);
void sessionSetting(Session& session, const std::string& name, const std::string& value);

// Appends to the trace file of a server process in user_dump_dest
// (<alias>_ora_<spid>.trc), which starts with the header that names the process.
// ORA-29280 when the folder cannot be made, ORA-29283 when the file cannot be
// written.
void appendTraceFile(Session& session, const std::string& spid, std::int64_t pid, const std::string& text);

} // namespace inst
