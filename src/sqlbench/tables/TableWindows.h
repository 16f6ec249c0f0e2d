#pragma once

// Registers the table windows (structure browser, references, constructors, utilities)
// as tool windows of the main window.
void registerTableWindows();
