#include "TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace testing_support {

QString testHome()
{
    return qEnvironmentVariable("ZORV_HOME");
}

QString binaryDir()
{
    const QString root = qEnvironmentVariable("ZORV_TEST_BINARY_DIR");
    return root.isEmpty() ? QCoreApplication::applicationDirPath() : QDir(root).filePath("bin");
}

void startOffscreen(QProcess& program, const QString& executable, const QString& home, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZORV_HOME", home);
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", QDir(home).filePath(".config"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(home);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(executable, arguments);
}

int runOffscreen(const QString& executable, const QString& home, const QStringList& arguments, QString& output,
                 int timeoutMs)
{
    QProcess program;
    startOffscreen(program, executable, home, arguments);
    const bool ended = program.waitForFinished(timeoutMs);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    output = QString::fromUtf8(program.readAll());
    if (!ended || program.exitStatus() != QProcess::NormalExit) return -1;
    return program.exitCode();
}

QString fixturesDir()
{
    return QStringLiteral(ZORV_FIXTURES_DIR);
}

bool isOwnerOnly(const QString& path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFileInfo::exists(path) && !(QFile::permissions(path) & others);
}

} // namespace testing_support
