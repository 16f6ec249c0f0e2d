#include "FirstWindow.h"

#include <QElapsedTimer>
#include <QProcess>

namespace bench_support {

double firstWindow(const QString& program, QProcessEnvironment environment, const QString& pluginFolder)
{
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), pluginFolder);
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("firstwindow"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    QElapsedTimer clock;
    clock.start();
    process.start();
    while (process.state() != QProcess::NotRunning && !process.canReadLine())
        process.waitForReadyRead(5000);
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    const bool shown = process.readLine().startsWith("first window");
    process.kill();
    process.waitForFinished();
    return shown ? elapsed : -1;
}

} // namespace bench_support
