#include "JobFixture.h"

#include <chrono>
#include <thread>

using namespace testing_support;

void JobFixture::SetUp()
{
    InstanceFixture::SetUp();
    script(sys(), "CREATE USER ju IDENTIFIED BY ju\n/\n"
                  "GRANT CREATE SESSION, CREATE TABLE, CREATE PROCEDURE, UNLIMITED TABLESPACE TO ju\n/\n"
                  "GRANT EXECUTE ON SYS.DBMS_PIPE TO ju\n/\n"
                  "CREATE TABLE ju.runs (n NUMBER, who VARCHAR2(30), at DATE)");
}

ora::Connection& JobFixture::ju()
{
    if (!ju_) ju_ = logon("JU", "ju");
    return *ju_;
}

void JobFixture::waitFor(const std::function<bool()>& condition, const char* what)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << "gave up waiting: " << what;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

QString JobFixture::value(ora::Connection& c, const QString& sql)
{
    const std::vector<ora::Row> rows = run(c, sql);
    return rows.empty() ? QString() : text(rows.front().at(0));
}

void JobFixture::sendPipe(const QString& pipe, const QString& message)
{
    run(sys(), "DECLARE r INTEGER; BEGIN DBMS_PIPE.PACK_MESSAGE('" + message +
                   "'); r := DBMS_PIPE.SEND_MESSAGE('" + pipe + "'); END;");
}

int JobFixture::submit(const QString& what, const QString& nextDate, const QString& interval)
{
    const auto literal = [](QString s) { return "'" + s.replace("'", "''") + "'"; };
    run(ju(), "DECLARE j BINARY_INTEGER; BEGIN DBMS_JOB.SUBMIT(j, " + literal(what) + ", " + nextDate + ", " +
                  literal(interval) + "); END;");
    const int job = value(ju(), "SELECT MAX(job) FROM user_jobs").toInt();
    run(ju(), "COMMIT");
    return job;
}
