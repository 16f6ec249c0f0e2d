#pragma once

// Runs the independent DBF reader and writer (python3 modules) as separate processes.
// Isolated mode keeps the working folder and user settings out of the module search.

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace dbftest {

struct ScriptResult
{
    bool ok = false;
    QByteArray out;
    QByteArray err;
};

inline ScriptResult runPython(const QString& python, const QStringList& args, const QByteArray& input = {})
{
    QProcess process;
    process.start(python, QStringList{"-I"} + args);
    process.write(input);
    process.closeWriteChannel();
    ScriptResult result;
    result.ok = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
                process.exitCode() == 0;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// A python3 that can import `module`: the one on the path, else the system's; empty text
// when neither can.
inline QString pythonWith(const QString& module)
{
    QStringList candidates;
    const QString onPath = QStandardPaths::findExecutable("python3");
    if (!onPath.isEmpty()) candidates << onPath;
    candidates << "/usr/bin/python3";
    for (const QString& python : candidates) {
        if (runPython(python, {"-c", "import " + module}).ok) return python;
    }
    return {};
}

} // namespace dbftest
