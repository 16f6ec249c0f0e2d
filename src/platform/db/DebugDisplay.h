#pragma once

#include "Driver.h"

#include <QString>
#include <functional>

// The debug display: a component whose Debug switch is on shows each statement with
// its bind values before it runs. The program decides where it shows (a dialog in
// the monitor); without a display installed the text goes to the log.
namespace ora {

using DebugDisplay = std::function<void(const QString& text)>;

void setDebugDisplay(DebugDisplay display);
// The statement text with its passwords masked, an empty line, then one line
// ":NAME = value" per bind.
QString debugText(const QString& sql, const BindSet& binds);
void showDebug(const QString& sql, const BindSet& binds);

} // namespace ora
