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

} // namespace inst
