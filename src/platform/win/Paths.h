#pragma once

#include <QString>
#include <QStringList>

namespace win {

// The existing path whose components equal the given ones ignoring letter case (an exact
// match preferred at every level), or the input unchanged when no such path exists.
// Accepts "\" and "/" as separators.
QString resolvePathCaseInsensitive(const QString& path);

// A file to be read or written: the existing file whose name equals it ignoring letter
// case, else the name in the folder found that way (the name itself when the folder is
// missing too).
QString resolveFileForWriting(const QString& path);

// The folder of the settings files that lie "beside the executable": the folder named by
// ZORV_HOME when that is set, else the executable's folder. Ends with a separator.
QString programFolder();

// A file of the program folder, found case-insensitively when it exists.
QString programFile(const QString& fileName);

// A default that names a Windows drive ("d:\zorvant\rfs\") becomes the same path without
// the drive under the user's home folder on systems without drive letters. Other paths
// come back unchanged.
QString mapDriveDefault(const QString& path);

// The components of a path split at "\" and "/"; empty components are dropped.
QStringList splitPath(const QString& path);

// Index of the last "\" or "/" in the path, -1 when there is none.
qsizetype lastSeparator(const QString& path);

// The text after the last separator (the whole text when there is none).
QString fileNamePart(const QString& path);

// The text up to and including the last separator (empty when there is none).
QString folderPart(const QString& path);

// The folder and a name joined with exactly one platform separator between them.
QString joinPath(const QString& folder, const QString& name);

// Makes a file that holds passwords readable and writable by its owner only; false
// when its permissions cannot be changed.
bool makeOwnerOnly(const QString& file);

} // namespace win
