#pragma once

#include "InstanceFixture.h"

#include <QProcess>
#include <functional>
#include <future>
#include <memory>

namespace testing_support {

// Sessions of one user APP (password "app") on a table APP.T (ID primary key, V)
// holding the committed rows (1,'one'), (2,'two'), (3,'three').
class StateFixture : public InstanceFixture
{
protected:
    void SetUp() override;

    std::unique_ptr<ora::Connection> app() { return logon("APP", "app"); }
    // The first column of the first row as text ("<0 rows>" when none).
    QString value(ora::Connection& c, const QString& sql);

    // Runs a statement on another thread; the future gives its ORA code (0: success).
    std::future<int> inThread(ora::Connection& c, const QString& sql);
    // Waits until a session shows as waiting for a lock (V$SESSION.LOCKWAIT).
    bool waitsForLock(int sid, int timeoutMs = 5000);
};

// A session in a process of its own (the state_test_helper program).
class ChildSession
{
public:
    ChildSession(const QString& alias, const QString& user, const QString& password);
    ~ChildSession();

    bool ready() const { return sid_ > 0; }
    int sid() const { return sid_; }
    int serial() const { return serial_; }
    const QString& firstLine() const { return first_; }

    // Runs a statement and returns the helper's answer ("ok <rows> <value>",
    // "error <code>"); send() does not wait, answer() collects it.
    QString run(const QString& sql, int timeoutMs = 15000);
    void send(const QString& sql);
    QString answer(int timeoutMs = 15000);
    // Ends the process without logging off (its transaction stays behind).
    void die();

private:
    QProcess process_;
    int sid_ = 0;
    int serial_ = 0;
    QString first_;
};

} // namespace testing_support
