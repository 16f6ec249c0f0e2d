#pragma once

// Registers the administration tools' windows with the workbench's tool windows, under
// their class names, so that the menus and the commands of unattended runs open them.
void registerAdminWindows();
