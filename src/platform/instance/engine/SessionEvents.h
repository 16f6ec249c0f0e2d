#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace inst {

class Session;
struct Compiled;

// What the layer of shared state (session registry, statistics, statement
// cache) learns of a session's life. The default does nothing.
class SessionEvents
{
public:
    virtual ~SessionEvents() = default;
    // After a successful logon check; an error refuses the logon.
    virtual void sessionStarted(Session&) {}
    // The session is being destroyed (its open transaction is rolled back).
    virtual void sessionClosing(Session&) noexcept {}
    // A client call begins and ends (failed: it ended with an error).
    virtual void callStarted(Session&, const std::string& text) { (void)text; }
    virtual void callEnded(Session&, const Compiled* statement, std::int64_t rows, bool failed)
    {
        (void)statement, (void)rows, (void)failed;
    }
    // A query's cursor closed after returning rows.
    virtual void cursorClosed(Session&, const Compiled&, std::int64_t rows) { (void)rows; }
    // BreakExecution from any thread.
    virtual void interrupted(Session&) {}
};

void setSessionEvents(std::shared_ptr<SessionEvents> events);
SessionEvents& sessionEvents();

} // namespace inst
