#include "StateFixture.h"

#include "TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <thread>

namespace testing_support {

void StateFixture::SetUp()
{
    InstanceFixture::SetUp();
    script(sys(), "create user app identified by app\n/\n"
                  "grant connect, resource to app\n/\n"
                  "create table app.t (id number primary key, v varchar2(20))\n/\n"
                  "insert into app.t values (1, 'one')\n/\n"
                  "insert into app.t values (2, 'two')\n/\n"
                  "insert into app.t values (3, 'three')\n/\n"
                  "commit");
}

QString StateFixture::value(ora::Connection& c, const QString& sql)
{
    return scalar(c, sql);
}

std::future<int> StateFixture::inThread(ora::Connection& c, const QString& sql)
{
    return std::async(std::launch::async, [this, &c, sql] { return errorOf(c, sql); });
}

bool StateFixture::waitsForLock(int sid, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (scalar(
                QString("select count(*) from v$session where sid = %1 and lockwait is not null").arg(sid)) ==
            "1")
            return true;
        QThread::msleep(10);
    }
    return false;
}

} // namespace testing_support
