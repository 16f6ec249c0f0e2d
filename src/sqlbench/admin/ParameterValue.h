#pragma once

#include <QString>

// The check of a system parameter's value against its definition: its type ("C"
// characters, "N" a whole number, "D" a date in the short date format) and its list of
// allowed values separated by commas (empty allows any value).
namespace ParameterValue {

// The message that refuses the value, or empty when it fits; an empty value always fits.
// The short date format is a pattern such as "d.M.yyyy": its letters give the order of day,
// month and year and its first other character the separator.
QString error(const QString& value, const QString& type, const QString& allowed, const QString& shortDateFormat);

// The short date format of the workbench's locale.
QString shortDateFormat();

} // namespace ParameterValue
