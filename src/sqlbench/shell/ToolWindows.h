#pragma once

#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>

// The tool windows of the workbench are built by the development and administration
// tools, which link the shell: at start they register a maker for each window class
// (by its class name, "TfmWorkSheet"). The main window opens what is registered and keeps
// the menu entries and tool buttons of the other windows disabled.
namespace ToolWindows {

// Makes a new window with its public fields set from the named values (for example
// {"autoSave", true} for the settings window of the tool button); the main window shows it
// (as an MDI child, or modally where its menu entry says so) and owns it from then on.
using Maker = std::function<QWidget*(const QVariantMap& fields)>;

void registerWindow(const QString& className, Maker maker);
void unregisterWindow(const QString& className);
bool isAvailable(const QString& className);
// A new window of the class; nullptr when the class is not registered.
QWidget* create(const QString& className, const QVariantMap& fields = {});

// Registers a class whose every use makes a new window, freed when it closes.
template <typename Window> void registerFreedOnClose(const char* className)
{
    registerWindow(QString::fromLatin1(className), [](const QVariantMap&) {
        auto* window = new Window;
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}

} // namespace ToolWindows
