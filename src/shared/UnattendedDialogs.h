#pragma once

#include "Dialogs.h"

#include <QList>
#include <QPointer>
#include <functional>

class QTimer;

// The dialogs of an unattended run, for as long as it is installed: a message that only
// informs goes to the run's log (the program names it) and is not shown; windows are shown modally and do their
// work; a decision left to the operator waits for the operator. Where nobody can see
// the windows (the offscreen and minimal platforms) a decision cannot wait: it is logged
// and answered as the Esc key would, and the modal window that asked is closed as the
// operator would close it. A responder installed before (a test's) still answers.
class UnattendedDialogs
{
public:
    // Writes one entry to the run's log.
    using LogWriter = std::function<void(const QString&)>;

    explicit UnattendedDialogs(LogWriter log);
    ~UnattendedDialogs();
    UnattendedDialogs(const UnattendedDialogs&) = delete;
    UnattendedDialogs& operator=(const UnattendedDialogs&) = delete;

    // Somebody can see the windows and answer them.
    static bool operatorPresent();
    // An unattended run is going on and nobody can answer its windows.
    static bool withoutOperator();

    // Starts a one-shot timer of unattended work (a logon that presses Connect by itself,
    // a window or the program that closes after its work). Without an operator there is
    // nobody to wait for: it fires as soon as the events before it are handled.
    static void start(QTimer& timer);

    // A window of an unattended run that now waits for an operator (a stop on an error,
    // findings left to look at). In an unattended run its findings go to the run's log;
    // without an operator it then closes as the operator would, once it is not busy, and
    // the run goes on. True when it stays open for the operator.
    static bool waitForOperator(QWidget& window, const QString& findings);

private:
    std::optional<DialogAnswer> answer(const DialogRequest& request);
    void closeWaitingWindow();
    void closeWhenIdle(QWidget& window);

    LogWriter log_;
    DialogResponder previous_;
    QList<QPointer<QWidget>> modalWindows_;
};
