#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The instance's physical files and the batches written from their list: one that checks
// each file with the block verification program, and one that copies every file into a
// folder or back from it. Windows gets .BAT files; other systems get POSIX shell scripts
// with quoted paths.
struct OraFile
{
    QString kind; // "ControlFile", "DataFile" or "LogFile"
    QString status;
    QString name;
};

enum class BatchStyle
{
    Windows,
    Posix,
};

struct Batch
{
    QStringList lines;
    QString refusal; // why no batch could be made; the lines are empty then
};

namespace OraBatches {

BatchStyle nativeStyle();

// The file's name without its folder (either separator).
QString baseName(const QString& path);

// One verification line per file: program FILE=<file> LOGFILE=<name up to its first
// ".">.err, and BLOCKSIZE=512 for redo log members.
Batch verification(const std::vector<OraFile>& files, const QString& program, BatchStyle style);

// One copy line per file into `folder` (save) or back from it (restore); with an empty
// folder, the file names alone. Two files with the same name would overwrite each other
// in the folder and are refused.
Batch copies(const std::vector<OraFile>& files, const QString& folder, bool save, BatchStyle style);

} // namespace OraBatches
