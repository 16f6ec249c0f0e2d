#pragma once

#include "MdiPlacement.h"

#include <QWidget>
#include <functional>

class TfmMonitor;

// The windows that the frame's menu entries and tool buttons open.
enum class MonitorWindow
{
    Settings,            // "&Nastavitve"
    Install,             // "Instalacija"
    Sistem,              // "Sistem", tool button "System"
    Performance,         // "Performance"
    Users,               // "&Uporabniki", tool button "Users/Roles ...."
    UserRights,          // "&Pravice" > "&Uporabik,grupa", tool button "Rights for User/Role"
    ObjectRights,        // "&Pravice" > "&Objektne pravice"
    Storage,             // "&Upravljalec uskladiščenja", tool button "Storage Manager"
    Monitoring,          // "Monitoring"
    SystemAnalysis,      // "Analize" > "Sistem"
    TableAnalysis,       // "Analize" > "Tabele"
    FreeSpace,           // "Analize" > "TableSpace"
    StructureValidation, // "Analize" > "Kontrola struktur"
    ObjectMemory,        // "Analize" > "Spomin (objekti)"
    RbsTransactions,     // "Splošno" > "RBS-transakcije"
    OracleFiles,         // "Splošno" > "Oracle datoteke"
    UserImportExport,    // "Splošno" > "Uvoz/Izvoz Oracle uporabnikov"
    Passwords,           // "Splošno" > "Gesla"
    Backup,              // "Shranjevanje", and the command line "-B"
    About,               // "O programu"
};

// How the frame opens a window: it creates the window and shows it as an MDI child; the
// window frees itself when it closes. A window that did its work as a modal dialog comes
// back as nullptr.
struct MonitorWindowEntry
{
    std::function<QWidget*(TfmMonitor& monitor)> create;
    MdiPlacement placement = MdiPlacement::Cascaded;
};

// A child window that does work each time it becomes the active child of the frame
// (not when the program itself becomes active again).
class IMonitorChild
{
public:
    virtual ~IMonitorChild() = default;
    virtual void FormActivate() = 0;
};

// The entry of a window; nothing while the window is not built, and its menu entry and
// tool button then stay disabled. Windows are registered in MonitorWindows.cpp.
const MonitorWindowEntry* monitorWindowEntry(MonitorWindow window);
