#pragma once

// Registers the consoles of the server jobs (auditing, warehouse cube, table lengths,
// monitor, analysis) with the workbench's tool windows under their class names, so that
// the menus open them. Run once at start, before the main window is made.
void registerJobConsoles();
