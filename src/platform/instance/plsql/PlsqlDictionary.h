#pragma once

#include "dictionary/DictionaryFamilies.h"

#include <vector>

namespace inst {

// The dictionary views of stored PL/SQL: SOURCE, ERRORS, TRIGGERS, ARGUMENTS,
// PROCEDURES, DEPENDENCIES (DBA_, ALL_, USER_) and DBA_OBJECT_SIZE.
void addPlsqlViews(std::vector<DictionaryView>& views, const char* objectType);

} // namespace inst
