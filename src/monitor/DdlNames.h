#pragma once

#include <QString>

// How the monitor's administration windows put names, passwords, file names and sizes
// that come from a box or a file into the DDL they build as text.
namespace DdlNames {

// A user, role or tablespace name that the operator typed (or a file gave), as DDL names
// it: trimmed and upper-cased, so later statements name the object as it was created.
// Letters, digits, "_", "$" and "#" only, at most 30; a name that does not start with a
// letter (a numeric user name) is quoted. Any other name throws EZorvError.
QString typedName(const QString& typed);

// A name read from the dictionary, as DDL names it: bare when it is an ordinary upper-case
// identifier, else quoted exactly.
QString dictionaryName(const QString& name);

// A password as DDL takes it: always quoted. An empty password or one with a double quote
// throws EZorvError.
QString quotedPassword(const QString& password);

// A file name as a string literal: in single quotes, a quote in it doubled.
QString fileLiteral(const QString& path);

// A size or count typed into a box: digits only, or empty; anything else throws EZorvError.
QString checkedNumber(const QString& typed, const QString& what);

} // namespace DdlNames
