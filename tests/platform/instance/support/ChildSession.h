#pragma once

#include <QProcess>
#include <QString>

namespace testing_support {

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
    // Whether the answer to what was sent is there already (without waiting).
    bool hasAnswer();
    // Ends the process without logging off (its transaction stays behind):
    // when it reads the order, or at once (SIGKILL, also inside a statement).
    void die();
    void kill();

private:
    QProcess process_;
    int sid_ = 0;
    int serial_ = 0;
    QString first_;
};

} // namespace testing_support
