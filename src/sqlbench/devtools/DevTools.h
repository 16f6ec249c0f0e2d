#pragma once

// Registers the windows of the development tools with the shell's tool windows
// (ToolWindows) under their class names, so that the menus, tool buttons and commands
// of the main window reach them, and shows the statements that run with their Debug switch
// on. Run once at start, before the main window is made.
void registerDevTools();
