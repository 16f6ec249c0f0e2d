#include "RfsFixture.h"

#include "ConnectOnAnswer.h"
#include "DemoDatabases.h"

#include <QFile>
#include <QFileInfo>

void RfsFixture::SetUp()
{
    const QString problem = DemoDatabases::prepare();
    if (!problem.isEmpty()) GTEST_SKIP() << "demo databases: " << problem.toStdString();
    home = QDir(qEnvironmentVariable("ZORV_HOME"));
}

void RfsFixture::TearDown()
{
    rfs.reset();
}

void RfsFixture::writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void RfsFixture::createWindow(const QStringList& settings)
{
    writeFile(home.filePath("MONITOR.INI"), ("[RFS]\r\n" + settings.join("\r\n") + "\r\n").toUtf8());
    rfs = std::make_unique<TfmRFS>();
}

QStringList RfsFixture::logOn(const QString& user, const QString& password)
{
    DialogRecorder recorder;
    recorder.queue(testing_support::connectOnAnswer(user, password));
    rfs->LogOn();
    return recorder.texts();
}

QString RfsFixture::scalar(const QString& user, const QString& sql, const QString& alias)
{
    return DemoDatabases::column(alias, user, {sql}).value(0);
}
