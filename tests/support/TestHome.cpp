#include "TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
