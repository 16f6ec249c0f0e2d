#pragma once

#include "Dialogs.h"

#include <QList>
#include <QPointer>

// The dialogs of an unattended run, for as long as it is installed: a message that only
// informs goes to the run log and is not shown; windows are shown modally and do their
// work; a decision left to the operator waits for the operator. Where nobody can see
// the windows (the offscreen and minimal platforms) a decision cannot wait: it is logged
// and answered as the Esc key would, and the modal window that asked is closed as the
// operator would close it. A responder installed before (a test's) still answers.
class UnattendedDialogs
{
public:
    UnattendedDialogs();
    ~UnattendedDialogs();
    UnattendedDialogs(const UnattendedDialogs&) = delete;
    UnattendedDialogs& operator=(const UnattendedDialogs&) = delete;

    // Somebody can see the windows and answer them.
    static bool operatorPresent();
    // An unattended run is going on and nobody can answer its windows.
    static bool withoutOperator();

private:
    std::optional<DialogAnswer> answer(const DialogRequest& request);
    void closeWaitingWindow();

    DialogResponder previous_;
    QList<QPointer<QWidget>> modalWindows_;
};
