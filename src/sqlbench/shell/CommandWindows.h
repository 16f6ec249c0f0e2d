#pragma once

#include <QString>
#include <QVariantMap>

class QWidget;
class TfmMain;

// The tool windows that commands of an unattended list drive. Each is made through the
// registry of tool windows (ToolWindows) with the fields the command fills, automation
// flag included: it does its job when it is shown and closes itself when the job
// succeeded. A window tells that its job failed, or left work for the operator (invalid
// objects, version differences), through its Boolean property "p_napaka".
namespace CommandWindows {

struct Outcome
{
    bool available = false; // the window class is registered in this program
    bool failed = false;    // the window reported a failed job
};

// Shows the window modally and waits until it is closed.
Outcome runModal(const QString& className, const QVariantMap& fields);

// Shows the window among the main window's children and goes on at once; the main
// window's close timer waits for it. Nullptr when the class is not registered.
QWidget* startModeless(TfmMain& main, const QString& className, const QVariantMap& fields);

// The message of a command whose window this program does not have.
QString notAvailable(const QString& command, const QString& className);

} // namespace CommandWindows
