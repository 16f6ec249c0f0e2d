/*
 * Moves settings between the INI section and the main window's fields through one table, kKeys,
 * which pairs a key name with a member pointer and a default. read() and write() both walk that
 * table, so a line added there is loaded and saved alike. CURR_DIR is read outside it and
 * therefore never written.
 */
#include "MonitorSettings.h"

#include "IniFile.h"
#include "Paths.h"
#include "fmMonitor.h"
#include "iKript.h"

#include <QCoreApplication>
#include <QDir>

namespace MonitorSettings {

namespace {

const QString kSection = QStringLiteral("MONITOR");

// A null field marks a key with no member behind it: read() skips it and write() stores its
// default.
struct Key
{
    const char* name;
    QString TfmMonitor::*field;
    // A function instead of a ready text, because the tkprof default asks for
    // applicationDirPath(), which needs a QCoreApplication that may not exist yet when static
    // objects are built.
    QString (*defaultValue)();
};

QString empty()
{
    return {};
}

// The formatter of trace files is the suite's own, beside the monitor.
QString tkprofProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zorv_tkprof"));
}

// The keys in the order the settings window writes them; CURR_DIR is read only.
const Key kKeys[] = {
    {"CURR_USER", &TfmMonitor::currUser, empty},
    {"CURR_SHRANI", &TfmMonitor::currShrani, [] { return QStringLiteral("N"); }},
    {"CURR_PASSWORD", nullptr, [] { return QStringLiteral("xxxxx"); }},
    {"CURR_BASE_USER", &TfmMonitor::currBaseUser, empty},
    {"CURR_ROLE", &TfmMonitor::currRole, empty},
    {"CURR_SERVER", &TfmMonitor::currServer, empty},
    {"CURR_MON_DIR", &TfmMonitor::currMonInitDir, empty},
    {"CURR_MON_FILE", &TfmMonitor::currMonInitFile, empty},
    {"CURR_MON_PIX", &TfmMonitor::currMonPix, empty},
    {"CURR_TRACE_DISK", &TfmMonitor::currTraceDisk, empty},
    {"CURR_TRACE_DIR", &TfmMonitor::currTraceDir, empty},
    {"CURR_TKPROF_TMP", &TfmMonitor::currTkprofDir,
     [] { return win::mapDriveDefault(QStringLiteral("c:\\temp\\tkprof.prf")); }},
    {"CURR_TKPROF_RECORD", &TfmMonitor::currTkprofRecord,
     [] { return win::mapDriveDefault(QStringLiteral("c:\\temp\\tk_rec.prf")); }},
    {"CURR_TKPROF_SORT", &TfmMonitor::currTkprofSort, empty},
    {"CURR_TKPROF_EXE", &TfmMonitor::currTkprofEXE, tkprofProgram},
    {"CURR_SESSION_ORDER", &TfmMonitor::currSessionOrder, [] { return QStringLiteral("SID"); }},
    {"CURR_STAT", &TfmMonitor::currStat, empty},
};

} // namespace

void read(TfmMonitor& monitor)
{
    const win::IniFile ini(monitorIniPath());
    // Has to run before the password lookup, which depends on currShrani, currServer and currUser
    // being loaded.
    for (const Key& key : kKeys)
        if (key.field)
            monitor.*key.field = ini.readString(kSection, QString::fromLatin1(key.name), key.defaultValue());
    monitor.currDir = ini.readString(kSection, QStringLiteral("CURR_DIR"));
    // Exactly "DDE5": any other spelling keeps the stored passwords where they are.
    if (monitor.currShrani == u"DDE5")
        monitor.currPassword = TKript::vzemiGeslo(monitor.currServer, monitor.currUser.toUpper());
}

// Values still at their default are written too, so the tkprof path then comes from the file and
// no longer follows the program's folder.
void write(const TfmMonitor& monitor)
{
    win::IniFile ini(monitorIniPath());
    for (const Key& key : kKeys)
        ini.writeString(kSection, QString::fromLatin1(key.name),
                        key.field ? monitor.*key.field : key.defaultValue());
}

} // namespace MonitorSettings
