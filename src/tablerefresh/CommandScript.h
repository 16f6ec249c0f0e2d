#pragma once

#include <QString>
#include <QStringList>

// The words of the refresh program's command lines and scripts.

// One command line split into its command and three arguments.
struct CommandWords
{
    QString command;
    QString arg1;
    QString arg2;
    QString arg3;
};

// The command is the text up to the first blank, upper-cased. PREPARE, REFRESH and SQL
// take the rest of the line, trimmed and in its own case, as argument 1. Any other
// command takes the word right after its blank as argument 1 (a second blank makes it
// empty) and the next two words, each after any blanks, as arguments 2 and 3; all
// upper-cased.
CommandWords SplitCommandLine(const QString& line);

// A script line as it runs under an include list.
struct ScriptLine
{
    bool runs = false;     // false: a comment, or a tagged line the include list leaves out
    bool tagged = false;
    QString tag;
    CommandWords words;
};

// "#" starts a comment; "/", a tag, "_" and the command start a tagged line, which runs
// when its tag is an item of the comma-separated include list (never under "ALL", never
// with an empty tag; a line without "_" at positions 2 to 12 has the tag "XXX"). Tagged
// lines are split into upper-cased words.
ScriptLine classifyScriptLine(const QString& line, const QString& includeList);

// A CONNECT database word that begins with "XXXXX": "XXXXXS" is the destination
// database, any other such word the source database; other words stay as they are.
QString resolveDatabasePlaceholder(const QString& word, const QString& sourceBase, const QString& destBase);

// The items of a REFRESH list: comma-separated, trimmed, blank items dropped.
QStringList refreshItems(const QString& list);
// The items of a PREPARE list: as REFRESH's, except that a list holding a double quote is
// one item.
QStringList prepareItems(const QString& list);

// A PREPARE item of a general table: its name, optionally followed by a filter between
// double quotes.
struct PrepareTable
{
    QString name;
    QString filter;
};
PrepareTable parsePrepareTable(const QString& item);

// Resolves the password word of a logon: a word of two or more characters is the
// password; else a password stored for the database and user; else "1" to "4" select a
// configured logon password. True when a password was resolved (`password` is then set);
// false leaves `password` as it was.
bool connectGeslo(const QString& instanca, const QString& upor, const QString& sGeslo, QString& password);

// A script line as the run's log shows it: a CONNECT line without its password, other
// lines with the passwords of their statements masked.
QString loggedScriptLine(const QString& line, const CommandWords& words);
