/*
 * Maps drive letters to folders of this machine and answers questions about space, file sizes and
 * backup logs. read loads the map from MONITOR.INI into Settings, which the caller passes to the
 * functions that deal with letters. driveFolder turns a letter into a folder and driveOf goes the
 * other way; an empty folder means that the letter has no drive here.
 */
#include "MachineSide.h"

#include "IniFile.h"
#include "Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStorageInfo>

namespace MachineSide {

namespace {

// A folder of the settings: a relative one lies in the program folder.
QString settingFolder(const QString& folder)
{
    return folder.isEmpty() || QDir::isAbsolutePath(folder) ? folder
                                                            : win::joinPath(win::programFolder(), folder);
}

// Where a path lies, for comparing paths: symbolic links resolved as far as the path
// exists.
QString canonical(const QString& path)
{
    // Resolves the deepest existing part and puts the missing names back: with /a linked to /b,
    // /a/new/x becomes /b/new/x. The recursion ends at the root or at a path without a file name.
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    if (!resolved.isEmpty()) return resolved;
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath() || info.fileName().isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return canonical(parent) + u'/' + info.fileName();
}

} // namespace

Settings read()
{
    const win::IniFile ini(win::programFile(QStringLiteral("MONITOR.INI")));
    Settings settings;
    const QString section = QStringLiteral("DRIVES");
    for (const QString& key : ini.keys(section)) {
        const QString folder = ini.readString(section, key).trimmed();
        if (key.trimmed().size() != 1 || folder.isEmpty()) continue;
        settings.drives.insert(key.trimmed().at(0).toUpper(), settingFolder(folder));
    }
    settings.oracleHome = settingFolder(ini.readString(
        QStringLiteral("PL/SQL"), QStringLiteral("CURR_ORACLE_HOME"), qEnvironmentVariable("ORACLE_HOME")));
    // Needs the drives read above. With C unmapped, the default archive folder is C:/prenos on
    // Windows and /prenos elsewhere.
    const QString drive = driveFolder(settings, u'C');
    settings.archiveFolder = settingFolder(
        ini.readString(QStringLiteral("PL/SQL"), QStringLiteral("CURR_ARCHIVE_DIR"),
                       drive.isEmpty() ? QString() : win::joinPath(drive, QStringLiteral("prenos"))));
    return settings;
}

QString driveFolder(const Settings& settings, QChar letter)
{
    const auto mapped = settings.drives.constFind(letter.toUpper());
    if (mapped != settings.drives.constEnd()) return *mapped;
#ifdef Q_OS_WIN
    return QString(letter.toUpper()) + QStringLiteral(":/");
#else
    // Elsewhere the root stands in for C alone; other letters need an entry in the settings.
    return letter.toUpper() == u'C' ? QStringLiteral("/") : QString();
#endif
}

QChar driveOf(const Settings& settings, const QString& path)
{
    if (path.isEmpty()) return {};
    const QString where = canonical(QString(path).replace(u'\\', u'/'));
    QChar letter;
    qsizetype deepest = -1;
    for (char drive = 'A'; drive <= 'Z'; ++drive) {
        const QChar candidate = QLatin1Char(drive);
        const QString folder = driveFolder(settings, candidate);
        if (folder.isEmpty()) continue;
        QString root = canonical(folder);
        // The closing slash makes whole names match: /mnt/d takes in /mnt/d/x but not /mnt/data.
        // The longest root wins, so with C at / and D at /mnt/d the file /mnt/d/x belongs to D.
        if (!root.endsWith(u'/')) root += u'/';
        if ((where + u'/').startsWith(root) && root.size() > deepest) {
            deepest = root.size();
            letter = candidate;
        }
    }
    // With no root matching, the path's first character is returned, such as E for E:/x.
    return deepest < 0 ? path.at(0) : letter;
}

Space driveSpace(const Settings& settings, QChar letter)
{
    const QString folder = driveFolder(settings, letter);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady()) return {};
    return {storage.bytesAvailable(), storage.bytesTotal()};
}

// Counts the files directly in the folder; subfolders and hidden files are left out, and a missing
// folder gives 0.
qint64 folderFilesBytes(const QString& folder)
{
    qint64 total = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        total += file.size();
    return total;
}

QString newestBackupLog(const Settings& settings)
{
    QString newest;
    QDateTime newestTime;
    for (const QChar letter : {u'C', u'D'}) {
        const QString root = driveFolder(settings, letter);
        if (root.isEmpty()) continue;
        // Searches the whole tree, which can take long; the name filter ignores case and linked
        // folders are not entered.
        QDirIterator files(root, {QStringLiteral("SHRANI.HST")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file = files.nextFileInfo();
            // Times are compared across both drives; of equal times the first found stays.
            if (newest.isEmpty() || file.lastModified() > newestTime) {
                newest = file.filePath();
                newestTime = file.lastModified();
            }
        }
    }
    return newest;
}

} // namespace MachineSide
