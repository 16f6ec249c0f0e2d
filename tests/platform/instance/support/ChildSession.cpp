#include "ChildSession.h"

#include "TestHome.h"

#include <QDir>
#include <QElapsedTimer>

namespace testing_support {

ChildSession::ChildSession(const QString& alias, const QString& user, const QString& password)
{
    process_.setProgram(QDir(binaryDir()).filePath("state_test_helper"));
    process_.setArguments({alias, user, password});
    process_.start();
    first_ = answer();
    const QStringList parts = first_.split(' ');
    if (parts.size() == 3 && parts[0] == "ready") {
        sid_ = parts[1].toInt();
        serial_ = parts[2].toInt();
    }
}

ChildSession::~ChildSession()
{
    if (process_.state() == QProcess::NotRunning) return;
    process_.write("quit\n");
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(2000);
}

QString ChildSession::run(const QString& sql, int timeoutMs)
{
    send(sql);
    return answer(timeoutMs);
}

void ChildSession::send(const QString& sql)
{
    process_.write(("sql " + sql + "\n").toUtf8());
    process_.waitForBytesWritten(5000);
}

QString ChildSession::answer(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!process_.canReadLine()) {
        if (t.elapsed() > timeoutMs || process_.state() == QProcess::NotRunning) return "<no answer>";
        process_.waitForReadyRead(50);
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
}

bool ChildSession::hasAnswer()
{
    process_.waitForReadyRead(0);
    return process_.canReadLine();
}

void ChildSession::kill()
{
    process_.kill();
    process_.waitForFinished(10000);
}

void ChildSession::die()
{
    process_.write("die\n");
    process_.waitForBytesWritten(5000);
    process_.waitForFinished(10000);
}

} // namespace testing_support
