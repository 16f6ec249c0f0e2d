#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QProcess;

namespace testing_support {

// The ZORV_HOME folder of the running test case (fresh and empty at its start).
QString testHome();

// The folder holding the built programs (bin/ of the build tree).
QString binaryDir();

// The folder of the source tree's test fixtures.
QString fixturesDir();

// True when the file or folder exists and neither its group nor others may use it.
bool isOwnerOnly(const QString& path);

// Starts a program without a display in a program folder of its own (ZORV_HOME, HOME and
// the working folder), its output and errors merged.
void startOffscreen(QProcess& program, const QString& executable, const QString& home, const QStringList& arguments);

// Runs a program so; its exit code, or -1 when it did not end within the time or crashed.
// `output` receives what it wrote.
int runOffscreen(const QString& executable, const QString& home, const QStringList& arguments, QString& output,
                 int timeoutMs = 90 * 1000);

// A child widget or object of the given type and object name, searched recursively;
// nullptr when there is none.
template <typename T>
T* child(const QObject* parent, const QString& name)
{
    return parent ? parent->findChild<T*>(name) : nullptr;
}

} // namespace testing_support
