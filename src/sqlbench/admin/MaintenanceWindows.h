#pragma once

// Registers the administrator's maintenance windows (key replacement, login log, pipes,
// server file, old logins, SQL utilities, table repair, disabled keys and triggers) with
// the workbench's tool windows under their class names, so that the menus and the
// validation window's Repair button open them. Run once at start, before the main window
// is made.
void registerMaintenanceWindows();
