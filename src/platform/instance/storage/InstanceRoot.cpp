/*
 * Maps an instance's alias to its folder and files, and finds the instances present on disk. Paths
 * are built from instancesRoot and the normalized alias, and an instance counts as present once
 * its data.db exists. Nothing is cached, so each call looks at the environment and the disk again.
 */
#include "InstanceRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace inst {

QString instancesRoot()
{
    const QString env = qEnvironmentVariable("ZORV_INSTANCES");
    if (!env.isEmpty()) return QDir::cleanPath(env);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("zorv_instances");
}

QString normalizeAlias(const QString& alias)
{
    return alias.trimmed().toUpper();
}

QString instanceFolder(const QString& alias)
{
    return QDir(instancesRoot()).filePath(normalizeAlias(alias));
}

QString databaseFile(const QString& alias)
{
    return QDir(instanceFolder(alias)).filePath("data.db");
}

QString parameterFile(const QString& alias)
{
    return QDir(instanceFolder(alias)).filePath("init.ora");
}

bool instanceExists(const QString& alias)
{
    // An empty alias is refused first, because its path would be the root folder itself.
    return !normalizeAlias(alias).isEmpty() && QFileInfo::exists(databaseFile(alias));
}

void protectInstanceFiles(const QString& alias)
{
    const QString folder = instanceFolder(alias);
    // The owner's execute bit is what lets the owner enter the folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QString& file : {databaseFile(alias), parameterFile(alias)})
        if (QFileInfo::exists(file)) QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QStringList instanceAliases()
{
    QStringList out;
    const QDir root(instancesRoot());
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Folders whose names differ only in case, such as "test" and "TEST", give one entry.
        if (QFileInfo::exists(root.filePath(name + "/data.db")) && !out.contains(name.toUpper()))
            out << name.toUpper();
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace inst
