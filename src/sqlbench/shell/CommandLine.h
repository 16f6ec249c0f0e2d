#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The command language of unattended runs: the program's parameters, command files and
// the lines of a command list.
namespace CommandLine {

// One line of a command list: the command word and up to three parameters, trimmed and
// upper-cased; parameters not given are empty.
struct Command
{
    QString command;
    QString p1;
    QString p2;
    QString p3;
};

// Splits a line. A parameter in double quotes may hold blanks ("" is an empty one); a
// quote that is never closed runs to the end of the line. At most 100 characters after
// the command word, and after each parameter, are kept.
Command parseCommandLine(const QString& line);

// Takes one parameter from the front of the rest; true when something is left.
bool vzemiEnParameter(QString& rest, QString& parameter);

// A non-empty piece of "12345XY" ("1", "X", also "45"), in any case: a password selector
// code.
bool isSelectorCode(const QString& text);

// The first four program parameters: an action and its arguments, or "@" and a command
// file followed by user, password and database.
struct Parameters
{
    QString p0;
    QString v1;
    QString v2;
    QString v3;

    static Parameters from(const QStringList& arguments);

    bool isCommandFile() const;
    // A command file whose name (without its folder) begins with "MU_": one run per
    // hosted installation.
    bool isMultiInstallation() const;
    // The command file named after the "@", found without regard to letter case.
    QString commandFile() const;
    // P0 V1 V2 V3 as one line; a parameter with blanks, or an empty one before a given
    // one, is quoted so that it stays one parameter.
    QString actionLine() const;
    // The list known at start: the command file's lines, or the action line (a CONNECT
    // line when V1 is a selector code). Nothing when the command file cannot be read.
    std::optional<QStringList> startList() const;
    // The list that runs: the command file's lines or the action line. Nothing when the
    // command file cannot be read.
    std::optional<QStringList> runList() const;
};

// The lines of a command file; nothing when it cannot be read.
std::optional<QStringList> readCommandFile(const QString& path);

} // namespace CommandLine
