#pragma once

#include <QString>
#include <functional>

// Whether a program's unattended run succeeded. A failure is written to the run's log and
// fails the run in one call, so code that reports a failure cannot leave the exit code at
// success. A program makes one for its life and reads its exit code at the end; windows
// and commands report through the static calls, which reach the one made last.
class RunOutcome
{
public:
    // Writes one entry to the run's log.
    using LogWriter = std::function<void(const QString&)>;

    explicit RunOutcome(LogWriter log);
    ~RunOutcome();
    RunOutcome(const RunOutcome&) = delete;
    RunOutcome& operator=(const RunOutcome&) = delete;

    // A step of the run failed: the reason goes to the run's log and the run fails.
    // Without a run the reason still goes to the error output.
    static void fail(const QString& reason);
    // The failures reported so far; a part of the run failed when the count grew.
    static int failures();

    bool failed() const { return failures_ > 0; }
    int exitCode() const { return failed() ? 1 : 0; }

private:
    LogWriter log_;
    int failures_ = 0;
    RunOutcome* previous_ = nullptr;
};
