#pragma once

class TfmMonitor;

// Section MONITOR of MONITOR.INI: the monitor's settings and the fields of the main window
// that hold them.
namespace MonitorSettings {

// Reads every key into the main window's fields; a missing key gives its default. The
// stored password of the user is taken when CURR_SHRANI is "DDE5".
void read(TfmMonitor& monitor);
// Writes the keys the settings window saves (CURR_DIR lives only in memory, and
// CURR_PASSWORD is always "xxxxx").
void write(const TfmMonitor& monitor);

} // namespace MonitorSettings
