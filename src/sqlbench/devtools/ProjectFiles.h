#pragma once

#include <QString>
#include <utility>
#include <vector>

// Where the files of a PL/SQL project lie. The project list stores folders as short
// aliases ("#PCK") that the rows of the pseudo-project DIRECTORY translate, so that one
// list serves machines whose folders differ; "#DRIVE" at the start of an alias's folder
// stands for the drive (or leading folder) of the "#DRIVE" row.
namespace ProjectFiles {

// The 1-based position of the last "\" or "/" in the text, -1 when there is none.
int desnaPozicija(const QString& niz);

class Aliases
{
public:
    // The (NAME, FILE_DIR) pairs of the alias rows.
    void load(const std::vector<std::pair<QString, QString>>& rows);
    int count() const { return int(dirBuf.size()); }

    // An alias to its folder; any other value upper-cased.
    QString toFolder(const QString& dirName) const;
    // A folder to its alias (the same folder also when written with "/" or relative to the
    // program folder); any other folder upper-cased.
    QString toAlias(const QString& folder) const;

    // The file of a project row: the folder, "\", the name and ".SQL".
    QString fileOf(const QString& fileDir, const QString& name) const;

private:
    std::vector<std::pair<QString, QString>> dirBuf; // alias, folder (upper case)
};

// A stored file name as a path of this machine: both separators taken, a relative path
// under the program folder, every component found without regard to case.
QString localPath(const QString& file);

// A chosen file split for a new row: the folder before the last separator and the name
// after it without its last four characters (".sql").
struct ChosenFile
{
    QString folder;
    QString name;
};
ChosenFile splitChosenFile(const QString& path);

} // namespace ProjectFiles
