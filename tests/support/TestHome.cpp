#include "TestHome.h"

#include <QCoreApplication>
#include <QDir>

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

} // namespace testing_support
