#pragma once

class TfmMain;

// Reads the workbench's settings from MONITOR.INI of the program folder into the main
// window's fields, with their defaults. A whole-number setting that is no number shows the
// conversion error and keeps its default.
void readMainSettings(TfmMain& main);
