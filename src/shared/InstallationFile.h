#pragma once

#include <QString>

// The file vecInstalacij of the current folder: the databases that host several
// installations of the business application. Both programs read it the same way.
namespace InstallationFile {

// A line marks a database when its first word (up to a blank or "=") is the alias,
// without regard to case, and the line holds "TRUE": "DEMO TRUE" and "DEMO=TRUE" both
// mark DEMO. Only the first line of the alias counts; false without the file.
bool marks(const QString& alias);

// The file can be read.
bool readable();

} // namespace InstallationFile
