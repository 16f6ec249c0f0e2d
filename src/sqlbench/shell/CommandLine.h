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
// quote that is never closed runs to the end of the line. Parameters are kept whole,
// however long.
Command parseCommandLine(const QString& line);

// Takes one parameter from the front of the rest; true when something is left.
bool vzemiEnParameter(QString& rest, QString& parameter);

// A word of the command language: a command of the list or a pre-command.
bool isCommand(const QString& word);

// Why a line holds no command ("unknown command SCRIPTT"), with the line's place
// ("Line 3"); a word of control characters or thousands of characters is shown in a
// form the log can hold. Empty for a command or an empty line.
QString unknownCommand(const QString& place, const Command& command);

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
    // The command list: the command file's lines, or the action line. In the logon-only
    // form (V1 a selector code) the line is a CONNECT, taken at start, and the run does
    // nothing more. Nothing when the command file cannot be read.
    std::optional<QStringList> list() const;
};

// The lines of a command file; nothing when it cannot be read.
std::optional<QStringList> readCommandFile(const QString& path);

} // namespace CommandLine
