/*
 * Translates between the folder aliases of project rows and real folders, and turns stored names
 * into paths of this machine. Aliases::load builds the upper-case table that toFolder, toAlias and
 * fileOf search in row order, so it has to run before them. Folders are compared in an absolute
 * upper-case form, while localPath looks the absolute form up on disk.
 */
#include "ProjectFiles.h"

#include "Paths.h"

#include <QDir>

namespace ProjectFiles {

namespace {

const QString kDrive = QStringLiteral("#DRIVE");

// A stored folder or file as an absolute, cleaned path with "/": a relative one lies
// under the program folder.
QString absolute(const QString& stored)
{
    QString path = stored;
    path.replace(u'\\', u'/');
    const bool hasDrive = path.size() >= 2 && path[1] == u':';
    if (!path.startsWith(u'/') && !hasDrive) path = win::programFolder() + path;
    return QDir::cleanPath(path);
}

QString comparable(const QString& folder)
{
    return absolute(folder).toUpper();
}

} // namespace

int desnaPozicija(const QString& niz)
{
    const qsizetype at = win::lastSeparator(niz);
    return at < 0 ? -1 : int(at + 1);
}

void Aliases::load(const std::vector<std::pair<QString, QString>>& rows)
{
    dirBuf.clear();
    QString drive;
    for (const auto& [name, folder] : rows) {
        if (name.toUpper() == kDrive)
            drive = folder.toUpper();
        else
            dirBuf.emplace_back(name.toUpper(), folder.toUpper());
    }
    // A second pass, because the "#DRIVE" row may come after the rows that use it: with drive
    // "D:\SRC", "#DRIVE\PCK" becomes "D:\SRC\PCK".
    for (auto& [alias, folder] : dirBuf)
        if (folder.startsWith(kDrive)) folder = drive + folder.mid(kDrive.size());
}

QString Aliases::toFolder(const QString& dirName) const
{
    const QString value = dirName.toUpper();
    if (value.startsWith(u'#'))
        for (const auto& [alias, folder] : dirBuf)
            if (alias == value) return folder;
    return value;
}

QString Aliases::toAlias(const QString& folder) const
{
    const QString value = folder.toUpper();
    const QString wanted = comparable(value);
    for (const auto& [alias, aliasFolder] : dirBuf)
        if (aliasFolder == value || comparable(aliasFolder) == wanted) return alias;
    return value;
}

QString Aliases::fileOf(const QString& fileDir, const QString& name) const
{
    return toFolder(fileDir) + u'\\' + name + QStringLiteral(".SQL");
}

QString localPath(const QString& file)
{
    return win::resolvePathCaseInsensitive(absolute(file));
}

ChosenFile splitChosenFile(const QString& path)
{
    const int at = desnaPozicija(path);
    if (at < 0) return {QString(), path};
    // For "C:\A\X.sql" at is 5: left(4) gives "C:\A" and mid(5) gives "X.sql", cut to "X". The
    // qMin keeps chopped within a shorter name.
    return {path.left(at - 1), path.mid(at).chopped(qMin<qsizetype>(4, path.size() - at))};
}

} // namespace ProjectFiles
