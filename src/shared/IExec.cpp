#include "IExec.h"

#include "Errors.h"

#include <QEventLoop>
#include <QProcess>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

EZorvError startError(const QString& commandLine, ExecStartMessage startMessage)
{
    QString text = QStringLiteral("Ne morem štartati procesa.");
    if (startMessage == ExecStartMessage::WithCommandLine) text += QStringLiteral(" \r\n\r\n") + commandLine;
    return EZorvError(text);
}

// Starts the program and waits for it. Without input the program shares the caller's
// console; with input its standard input is a pipe that is closed after the input.
int run(const QString& program, const QStringList& arguments, const QByteArray* input, const QString& shown,
        ExecStartMessage startMessage)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The program shares the caller's console and environment and gets a process
    // group of its own.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!input) process.setInputChannelMode(QProcess::ForwardedInputChannel);
#ifndef Q_OS_WIN
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif

    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    process.start();
    if (input && !failedToStart && process.waitForStarted()) {
        process.write(*input);
        process.closeWriteChannel();
    }
    if (!failedToStart && process.state() != QProcess::NotRunning) loop.exec();
    if (failedToStart) throw startError(shown, startMessage);
#ifndef Q_OS_WIN
    // A program killed by a signal ends with 128 + the signal's number, as in a shell;
    // on Windows the exit code already tells the exception.
    if (process.exitStatus() == QProcess::CrashExit) return 128 + process.exitCode();
#endif
    return process.exitCode();
}

} // namespace

int ExecAndWait(const QString& commandLine, ExecStartMessage startMessage)
{
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty()) throw startError(commandLine, startMessage);
    const QString program = arguments.takeFirst();
    return run(program, arguments, nullptr, commandLine, startMessage);
}

int ExecAndWait(const QString& program, const QStringList& arguments, const QByteArray& input,
                ExecStartMessage startMessage)
{
    // The start error names the program only: the arguments may carry what is private.
    return run(program, arguments, &input, program, startMessage);
}
