#pragma once

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

class TOracleSession;

// Watches one statement of an unattended deployment while it runs. When it has run for a
// while, a session of the watch's own asks the server whether the statement waits for a
// row lock, and for whom; the run's log says so once.
class LockWaitWatch
{
public:
    // `statement` names the statement in the log ("SCRIPT V1 statement 3").
    LockWaitWatch(const TOracleSession& session, const QString& statement);
    ~LockWaitWatch();
    LockWaitWatch(const LockWaitWatch&) = delete;
    LockWaitWatch& operator=(const LockWaitWatch&) = delete;

private:
    struct Logon
    {
        QString user;
        QString password;
        QString database;
        int connectAs = 0;
        int sessionId = 0;
    };

    void watch(const Logon& logon, const QString& statement);
    // Waits until the statement ends or the time is up; true when it ended.
    bool ended(int milliseconds);

    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
    std::thread thread_;
};
