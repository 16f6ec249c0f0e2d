#pragma once

#include <QString>
#include <QWidget>

namespace testing_support {

// The ZORV_HOME folder of the running test case (fresh and empty at its start).
QString testHome();

// The folder holding the built programs (bin/ of the build tree).
QString binaryDir();

// The folder of the source tree's test fixtures.
QString fixturesDir();

// True when the file or folder exists and neither its group nor others may use it.
bool isOwnerOnly(const QString& path);

// A child widget or object of the given type and object name, searched recursively;
// nullptr when there is none.
template <typename T>
T* child(const QObject* parent, const QString& name)
{
    return parent ? parent->findChild<T*>(name) : nullptr;
}

} // namespace testing_support
