#pragma once

#include "ChildSession.h"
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

} // namespace testing_support
