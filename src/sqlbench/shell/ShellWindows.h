#pragma once

// Registers the shell's own tool windows (refresh, settings, installation records and
// hosted installations, system parameters) with the tool windows under their class
// names, so that the main window's menus, tool buttons and commands reach them.
void registerShellWindows();
