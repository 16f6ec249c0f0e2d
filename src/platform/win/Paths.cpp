#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace win {

namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

QString withTrailingSeparator(QString folder)
{
    if (!folder.isEmpty() && !isSeparator(folder.back())) folder += u'/';
    return folder;
}

// The entries of `folder` that equal `name` ignoring case: the exact one first, then the
// others in name order, so the choice is stable.
QStringList candidates(const QString& folder, const QString& name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    QStringList found;
    if (QFileInfo::exists(dir.filePath(name))) found << name;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry != name && entry.compare(name, Qt::CaseInsensitive) == 0) found << entry;
    }
    return found;
}

// Depth-first search for an existing path below `resolved` (which ends with "/") whose
// components match `parts` from `index` on.
bool resolveFrom(QString& resolved, const QStringList& parts, qsizetype index)
{
    if (index == parts.size()) return true;
    const QString& part = parts[index];
    if (part == u"." || part == u"..") {
        resolved += part + u'/';
        return resolveFrom(resolved, parts, index + 1);
    }
    const qsizetype base = resolved.size();
    for (const QString& entry : candidates(resolved, part)) {
        resolved.truncate(base);
        resolved += entry + u'/';
        if (resolveFrom(resolved, parts, index + 1)) return true;
    }
    resolved.truncate(base);
    return false;
}

// The part of a path that names its root ("/", "C:/", "//server/share/"), already with
// "/" separators; empty for a relative path.
QString rootOf(const QString& normalized)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    if (normalized.startsWith(QStringLiteral("//"))) {
        const qsizetype share = normalized.indexOf(u'/', 2);
        const qsizetype end = share < 0 ? -1 : normalized.indexOf(u'/', share + 1);
        return end < 0 ? normalized + u'/' : normalized.left(end + 1);
    }
    if (drive.match(normalized).hasMatch()) return normalized.left(3);
    if (normalized.startsWith(u'/')) return QStringLiteral("/");
    return {};
}

} // namespace

QString resolvePathCaseInsensitive(const QString& path)
{
    if (path.isEmpty()) return path;
    QString normalized = path;
    normalized.replace(u'\\', u'/');
    if (QFileInfo::exists(normalized)) return normalized;

    QString resolved = rootOf(normalized);
    const QStringList parts = splitPath(normalized.mid(resolved.size()));
    if (!resolveFrom(resolved, parts, 0)) return path;
    if (!isSeparator(normalized.back())) resolved.chop(1);
    return resolved;
}

QString resolveFileForWriting(const QString& path)
{
    const QString resolved = resolvePathCaseInsensitive(path);
    if (QFileInfo::exists(resolved)) return resolved;
    const QString folder = folderPart(path);
    if (folder.isEmpty()) return path;
    return joinPath(resolvePathCaseInsensitive(folder), fileNamePart(path));
}

QString programFolder()
{
    const QString home = qEnvironmentVariable("ZORV_HOME");
    if (!home.isEmpty()) return withTrailingSeparator(QDir::fromNativeSeparators(home));
    return withTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString programFile(const QString& fileName)
{
    return resolvePathCaseInsensitive(programFolder() + fileName);
}

QString mapDriveDefault(const QString& path)
{
#ifdef Q_OS_WIN
    return path;
#else
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]?"));
    const QRegularExpressionMatch match = drive.match(path);
    if (!match.hasMatch()) return path;
    QString rest = path.mid(match.capturedLength());
    rest.replace(u'\\', u'/');
    return withTrailingSeparator(QDir::homePath()) + rest;
#endif
}

QStringList splitPath(const QString& path)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    return path.split(separators, Qt::SkipEmptyParts);
}

qsizetype lastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
}

QString fileNamePart(const QString& path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString folderPart(const QString& path)
{
    return path.left(lastSeparator(path) + 1);
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty()) return name;
    QString head = folder;
    while (!head.isEmpty() && isSeparator(head.back()))
        head.chop(1);
    qsizetype start = 0;
    while (start < name.size() && isSeparator(name[start]))
        ++start;
    return head + QDir::separator() + name.mid(start);
}

bool makeOwnerOnly(const QString& file)
{
    return QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace win
