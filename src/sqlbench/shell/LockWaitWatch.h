#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

class TOracleSession;

// Watches the statements of an unattended deployment, one at a time, on one thread of its
// own. When a statement has run for a while, a session of the watch's own asks the server
// whether the statement waits for a row lock, and for whom; the run's log says so once.
class LockWaitWatch
{
public:
    LockWaitWatch();
    ~LockWaitWatch();
    LockWaitWatch(const LockWaitWatch&) = delete;
    LockWaitWatch& operator=(const LockWaitWatch&) = delete;

    // One statement of the session, watched while this lives. `statement` names it in the
    // log ("SCRIPT V1 statement 3").
    class Running
    {
    public:
        Running(LockWaitWatch& watch, const TOracleSession& session, const QString& statement);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        LockWaitWatch& watch_;
    };

private:
    struct Logon
    {
        QString user;
        QString password;
        QString database;
        int connectAs = 0;
        int sessionId = 0;
    };
    struct Statement
    {
        Logon logon;
        QString name;
        std::uint64_t number = 0;
        std::chrono::steady_clock::time_point since;
    };

    void run();
    void watch(const Statement& statement);
    // Waits until the statement ends or a while has passed; true when it ended.
    bool ended(std::uint64_t number);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Statement> running_;
    std::uint64_t started_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};
