/*
 * Maps a MonitorWindow value to the function that builds its window and to the placement it is
 * shown with. The table is built on the first lookup and kept until the program ends, so the
 * returned pointer stays valid and must not be deleted. No window exists until the entry's create
 * function is called with the main window.
 */
#include "MonitorWindows.h"

#include "Active.h"
#include "AddGrante.h"
#include "Admin.h"
#include "AnalSystem.h"
#include "Analyze.h"
#include "BorrowedWindows.h"
#include "Dialogs.h"
#include "FreeSpace.h"
#include "Install.h"
#include "MemObj.h"
#include "Mon.h"
#include "ObjectGrantee.h"
#include "OraUsed.h"
#include "PerfSistem.h"
#include "RBSTran.h"
#include "Sistem.h"
#include "Storage.h"
#include "about.h"
#include "fmMonitor.h"
#include "gesla.h"

#include <map>

// The window of each entry. A window that a later part of the monitor brings is added
// here with one line; its menu entry and tool button are enabled from then on.
const MonitorWindowEntry* monitorWindowEntry(MonitorWindow window)
{
    using P = MdiPlacement;
    // An entry without a placement takes the struct's default, Cascaded. Keys must be unique: of
    // two lines with the same key the map keeps one and reports nothing.
    static const std::map<MonitorWindow, MonitorWindowEntry> entries = {
        {MonitorWindow::Settings, {[](TfmMonitor& m) -> QWidget* { return new TfmActive(m); }}},
        {MonitorWindow::Install, {[](TfmMonitor& m) -> QWidget* { return new TfmInstall(m); }}},
        {MonitorWindow::Sistem, {[](TfmMonitor& m) -> QWidget* { return new TfmSistem(m); }, P::Maximized}},
        {MonitorWindow::Performance,
         {[](TfmMonitor& m) -> QWidget* { return new TfmPerfSistem(m); }, P::Maximized}},
        {MonitorWindow::Users, {[](TfmMonitor& m) -> QWidget* { return new TfmAdmin(m); }, P::Maximized}},
        {MonitorWindow::UserImportExport,
         {[](TfmMonitor& m) -> QWidget* {
              // Same class as the Users entry; the two differ only in this call, made before the
              // frame receives the widget.
              auto* admin = new TfmAdmin(m);
              admin->showImportExport(true);
              return admin;
          },
          P::Maximized}},
        {MonitorWindow::Monitoring, {[](TfmMonitor& m) -> QWidget* { return new TfmMon(m); }}},
        {MonitorWindow::SystemAnalysis, {[](TfmMonitor& m) -> QWidget* { return new TfmAnalSystem(m); }}},
        {MonitorWindow::ObjectMemory, {[](TfmMonitor& m) -> QWidget* { return new TfmMemObj(m); }}},
        {MonitorWindow::UserRights,
         {[](TfmMonitor& m) -> QWidget* { return new TfmAddGrante(m); }, P::Maximized}},
        {MonitorWindow::ObjectRights,
         {[](TfmMonitor& m) -> QWidget* { return new TfmObjectGrantee(m); }, P::Maximized}},
        {MonitorWindow::Storage, {[](TfmMonitor& m) -> QWidget* { return new TfmStorage(m); }}},
        {MonitorWindow::FreeSpace,
         {[](TfmMonitor& m) -> QWidget* { return new TfmFreeSpace(m); }, P::Maximized}},
        {MonitorWindow::RbsTransactions, {[](TfmMonitor& m) -> QWidget* { return new TfmRBSTran(m); }}},
        {MonitorWindow::OracleFiles, {[](TfmMonitor& m) -> QWidget* { return new TfmOraUsed(m); }}},
        // From "-B" the backup window is the program's only work: it runs modally.
        {MonitorWindow::Backup, {[](TfmMonitor& m) -> QWidget* {
             // The lambda's explicit QWidget* return type is needed here, since the returns of
             // backup and nullptr would otherwise deduce different types.
             auto* backup = new TfmBackup(m);
             if (!m.lBackupForce) return backup;
             Dialogs::execModal(*backup);
             // The frame never receives this instance, so it is deleted here, and the caller gets
             // nullptr instead of a dangling pointer.
             delete backup;
             return nullptr;
         }}},
        {MonitorWindow::TableAnalysis, {[](TfmMonitor& m) -> QWidget* { return new TfmAnalyze(m); }}},
        {MonitorWindow::StructureValidation, {[](TfmMonitor& m) -> QWidget* { return new ValiStruChild(m); }}},
        {MonitorWindow::Passwords, {[](TfmMonitor& m) -> QWidget* { return new TfmGesla(m); }}},
        {MonitorWindow::About,
         {[](TfmMonitor&) -> QWidget* { return new TfmAbout(AboutLayout::Monitor); }, P::Centred}},
    };
    // find() is used because a value without a line is an ordinary case, answered with nullptr.
    const auto found = entries.find(window);
    return found == entries.end() ? nullptr : &found->second;
}
