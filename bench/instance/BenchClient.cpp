// A session's work in a process of its own, for the instance benchmark's cases of
// writers that take turns. Arguments: alias user password mode rounds pause_ms [sql].
//   logon-write  each round logs on, runs the statement and COMMIT, logs off
//   logon        each round logs on and off
//   write        logs on once; each round runs the statement and COMMIT
// It prints "ready" once the embedded driver is registered, then a line per round:
// "round <logon ms> <statement and commit ms> <ORA code, 0 for none>", and ends with
// exit code 0.
#include "Driver.h"
#include "driver/EmbeddedDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::unique_ptr<ora::Connection> logon(const char* alias, const char* user, const char* password)
{
    ora::LogonParams p;
    p.database = alias;
    p.user = user;
    p.password = password;
    p.program = "zorv_instance_bench_client";
    return ora::currentDriver()->logon(p);
}

// Runs the statement and commits; the ORA code of a failure, else 0.
int writeAndCommit(ora::Connection& c, const QString& sql)
{
    try {
        ora::BindSet none;
        c.prepare(sql)->execute(none);
        c.commit();
    } catch (const EOracleError& e) {
        c.rollback();
        return e.ErrorCode();
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 7) return 2;
    const std::string mode = argv[4];
    const int rounds = std::atoi(argv[5]);
    const int pauseMs = std::atoi(argv[6]);
    const QString sql = argc > 7 ? QString::fromUtf8(argv[7]) : QString();
    inst::registerEmbeddedDriver();
    std::printf("ready\n");
    std::fflush(stdout);
    std::unique_ptr<ora::Connection> kept;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        double logonMs = 0, writeMs = 0;
        int code = 0;
        try {
            std::unique_ptr<ora::Connection> fresh;
            if (mode != "write" || !kept) {
                fresh = logon(argv[1], argv[2], argv[3]);
                logonMs = double(t.nsecsElapsed()) / 1e6;
            }
            ora::Connection& c = fresh ? *fresh : *kept;
            if (mode != "logon") {
                t.restart();
                code = writeAndCommit(c, sql);
                writeMs = double(t.nsecsElapsed()) / 1e6;
            }
            if (mode == "write" && fresh) kept = std::move(fresh);
        } catch (const EOracleError& e) {
            code = e.ErrorCode();
        }
        std::printf("round %.3f %.3f %d\n", logonMs, writeMs, code);
        std::fflush(stdout);
        QThread::msleep(pauseMs);
    }
    return 0;
}
