#pragma once

#include <QString>
#include <functional>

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

// The statement with an installation's schema names put in by the rewrite; the table of a
// foreign-key switch, which follows its directive without a separator, too.
QString withInstallationSchemas(const QString& text, const std::function<QString(const QString&)>& rewrite);

// A failure the run goes on after: a dropped constraint or index, or a dropped table
// whose statement names a TMP_ table (DopustnaNapaka).
bool DopustnaNapaka(const QString& text);

// A block cut after its final "END;" (f_pocistiNiz): whatever follows the last ";" goes
// when the eleven characters before that ";" hold END.
QString f_pocistiNiz(const QString& text);

// Trims the characters whose code is 32 or less from both ends.
QString trimBlanks(const QString& text);

} // namespace ScriptStatements
