#pragma once

#include <QString>
#include <optional>

// The last script applied to each database and user: one text of entries
// "#<database>/<user>/<version>#", kept in the main window's currLastVer and in key
// VER_LAST of section PL/SQL of MONITOR.INI.
namespace LastVersion {

// The version recorded for the database and user, upper-cased; empty when there is none.
QString lastVersionIn(const QString& list, const QString& database, const QString& user);

// The list with the version recorded for the database and user: their old entry removed
// and the new one at the end. Nothing when the list holds that entry already.
std::optional<QString> recordIn(const QString& list, const QString& database, const QString& user,
                                const QString& version);

} // namespace LastVersion

// The version recorded for the main window's database and user.
QString GetLastVer();

// Records the version for the main window's database and user in currLastVer and in
// MONITOR.INI (written only when the list changed). Throws win::IniError when the file
// cannot be written.
void ShraniLastVer(const QString& version);
