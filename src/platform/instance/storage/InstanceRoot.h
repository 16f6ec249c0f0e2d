#pragma once

#include <QString>
#include <QStringList>

namespace inst {

// The folder that holds one folder per instance: ZORV_INSTANCES, else
// "zorv_instances" in the user's data folder.
QString instancesRoot();

// Alias names are case-insensitive and kept upper case.
QString normalizeAlias(const QString& alias);
QString instanceFolder(const QString& alias);
QString databaseFile(const QString& alias);
bool instanceExists(const QString& alias);
// The instances of the root, sorted, upper case.
QStringList instanceAliases();
QString parameterFile(const QString& alias);
// The instance holds password hashes and the statements of its users: its folder is
// the owner's alone (0700), and so are its database and parameter files (0600).
void protectInstanceFiles(const QString& alias);

} // namespace inst
