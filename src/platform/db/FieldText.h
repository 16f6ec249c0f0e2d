#pragma once

#include "OraTypes.h"
#include "OraValue.h"

#include <QString>

namespace ora {

// The text a program sees for a value: numbers in plain digits, DATE in the given
// mask, strings without trailing blanks, RAW in hex, a CLOB's content. NULL is "".
// Reading a LOB is a server call: hold the session's lock.
QString valueText(const Value& value, const QString& dateMask);

// How a server type shows in a dataset (precision 0: unconstrained).
TDBFieldType fieldType(DataType type, int precision, int scale);

} // namespace ora
