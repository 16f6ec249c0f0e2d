#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The versions of stored units: what the database says (one entry per unit, its version
// taken from a source line that names ZORV_VERSION) against a version file, one line per
// unit: type#name#version#timestamp#.
namespace VersionList {

// The version of a unit without one: six blanks.
inline const QString kNone = QStringLiteral("      ");

struct Entry
{
    QString type;
    QString name;
    QString version = kNone;
    QString timestamp; // YYYY-MM-DD:HH24:MI:SS, so that text order is time order
    bool versionSet = false;
    bool matched = false; // a line of the file named it
};

// The version a source line names: the "V" after the first "'V" and the five characters
// after it, else the line's first six characters; always six characters.
QString versionOfLine(const QString& line);

// The type is one of the comma list (so PACKAGE does not select PACKAGE BODY); an empty
// type (a blank line of a file) is none.
bool wanted(const QString& type, const QString& types);

// Gives the unit its version, unless an earlier line of the unit gave one already (the
// lines come in line order, and the first marker line counts).
void setObjectVersion(std::vector<Entry>& entries, const QString& type, const QString& name,
                      const QString& version);

struct FileLine
{
    QString type, name, version, timestamp;
};
// A line of a version file; a missing "#" leaves the fields after it empty.
FileLine parseLine(const QString& line);
QString formatLine(const Entry& entry);

struct Difference
{
    QString type, name, expected, found;
};

// Compares the file's lines with the entries of the wanted types and marks the entries the
// file names. A unit whose source names no version is never reported; a unit of the file
// that is missing is reported unless its version is blank or "V00.00"; with
// `compareTimestamp` a unit of the same version compiled earlier than the file says is
// reported with both times. `notInFile` fills the expected column of the database's units
// that the file does not name.
std::vector<Difference> compare(std::vector<Entry>& entries, const QStringList& fileLines,
                                const QString& types, bool compareTimestamp, const QString& notInFile);

} // namespace VersionList
