#pragma once

#include <QString>

// The kinds of statements a deployed script holds, told from the stored text, and the
// rules that go with them.
namespace ScriptStatements {

enum class Kind
{
    ForeignKeySwitch, // "#ENABLE#" or "#DISABLE#" and a table
    FileBlock,        // "#PL/SQL#" and a file that holds one block
    Statement,        // anything else, run as it stands
};

Kind kindOf(const QString& text);

// The file a file block names (characters 9 to 108, trimmed).
QString fileBlockName(const QString& text);

// What a foreign-key switch does: the foreign keys that reference the table are enabled
// or disabled.
struct ForeignKeySwitch
{
    QString owner;  // upper case; the logon user when the name has no owner
    QString table;  // upper case
    QString action; // "ENABLE" or "DISABLE"
};

ForeignKeySwitch foreignKeySwitch(const QString& text, const QString& logonUser);

// A failure the run goes on after: a dropped constraint or index, or a dropped table
// whose statement names a TMP_ table (DopustnaNapaka).
bool DopustnaNapaka(const QString& text);

// A block cut after its final "END;" (f_pocistiNiz): whatever follows the last ";" goes
// when the eleven characters before that ";" hold END.
QString f_pocistiNiz(const QString& text);

// Trims the characters whose code is 32 or less from both ends.
QString trimBlanks(const QString& text);

} // namespace ScriptStatements
