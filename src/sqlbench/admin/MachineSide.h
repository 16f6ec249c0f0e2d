#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

// The machine side of the system report. The installations ran on Windows, where the
// report named drive letters; here a drive map in the settings names the folder that
// stands for each letter (section DRIVES of MONITOR.INI, "C=/"). Off Windows an unmapped
// C: is the root folder; on Windows an unmapped letter is the drive itself. A relative
// folder of these settings lies in the program folder.
namespace MachineSide {

struct Settings
{
    QMap<QChar, QString> drives; // upper-case letter -> absolute folder
    QString oracleHome;          // CURR_ORACLE_HOME, else the environment's ORACLE_HOME
    QString archiveFolder;       // CURR_ARCHIVE_DIR, else C: + "prenos"
};

// The settings of MONITOR.INI in the program folder.
Settings read();

// The folder of a drive letter; empty when the letter stands for none.
QString driveFolder(const Settings& settings, QChar letter);

// The letter of the mapped folder that holds the path (the deepest one), else the path's
// own first character.
QChar driveOf(const Settings& settings, const QString& path);

// Free bytes available to the user and total bytes of the drive; -1 each when the drive
// cannot be read.
struct Space
{
    qint64 available = -1;
    qint64 total = -1;
};
Space driveSpace(const Settings& settings, QChar letter);

// The total size of the visible files of a folder (not its sub-folders); 0 when it is
// missing.
qint64 folderFilesBytes(const QString& folder);

// The newest visible file named SHRANI.HST (any letter case) in the folders of C: and D:
// at any depth: the latest modification wins, on equal times the first found, C: before
// D:. Empty when there is none.
QString newestBackupLog(const Settings& settings);

} // namespace MachineSide
