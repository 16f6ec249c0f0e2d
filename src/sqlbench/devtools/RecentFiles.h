#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The PL/SQL editor's recently opened files, at most 25, newest first, kept in PL_SQL.INI
// (section EDITPL) of the user's configuration folder, so that every editor window shares
// them. Name, folder and time of use are separate values: HFILE<n>, HDIR<n>, HTIME<n>.
class RecentFiles
{
public:
    struct Entry
    {
        QString ime;      // file name with its extension
        QString dir;      // folder, ending with its separator
        QString datumUra; // local time of last use, "yyyy.MM.dd hh:mm:ss"
    };

    static constexpr int kMaxEntries = 25;

    // The list of the file (empty when it is missing); reading stops at the first number
    // without a file name.
    static RecentFiles read(const QString& iniPath);
    // Erases the section and writes the list, newest first.
    void write(const QString& iniPath);

    // Uses the file now: the entry of the same name and folder gets the new time, else a
    // new entry is added, or with 25 entries the oldest is replaced.
    void add(const QString& ime, const QString& dir, const QString& now);
    void remove(int index);
    // Newest first; of equal times the earlier entry stays first.
    void sort();

    const std::vector<Entry>& entries() const { return entries_; }
    // The list box's lines: the upper-case name without its last four characters, nine
    // blanks and the folder.
    QStringList listLines() const;

    // PL_SQL.INI in the user's configuration folder.
    static QString defaultPath();
    static QString stamp(); // the current local time as an entry keeps it

private:
    std::vector<Entry> entries_;
};
