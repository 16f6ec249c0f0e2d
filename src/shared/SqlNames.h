#pragma once

#include <QString>

// Names that the windows put into statements they build as text.
namespace SqlNames {

// An ordinary identifier as an operator or a command file gives it: a letter, then
// letters, digits, "_", "$" or "#", at most 30 characters.
bool isIdentifier(const QString& name);

// A name as a quoted identifier, exactly as the dictionary holds it; a name that is empty,
// longer than 128 characters or holds a double quote throws EZorvError.
QString quoted(const QString& name);

// owner.name, each quoted.
QString qualified(const QString& owner, const QString& name);

} // namespace SqlNames
