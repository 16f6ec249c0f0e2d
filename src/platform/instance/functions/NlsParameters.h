#pragma once

#include "OracleFunctions.h"

#include <optional>
#include <string_view>

namespace inst::fn {

// The session's settings changed by the 'nlsparam' argument of TO_CHAR, TO_DATE and
// TO_NUMBER ("NLS_DATE_LANGUAGE = SLOVENIAN NLS_NUMERIC_CHARACTERS = ',.'");
// ORA-12702 for anything else.
Nls withNlsParameters(const Nls& session, std::string_view parameters);

} // namespace inst::fn
