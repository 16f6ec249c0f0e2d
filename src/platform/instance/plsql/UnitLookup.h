#pragma once

#include "catalog/Catalog.h"

#include <string>
#include <vector>

namespace inst::plsql {

// The stored package, procedure or function a dotted name starts with: in the
// schema (through its synonyms), then through PUBLIC synonyms, then as
// schema.unit. `used` tells how many names that took; nullptr when none.
const CatObject* lookupUnit(const Catalog& cat, std::int64_t schemaId, const std::vector<std::string>& names,
                            size_t& used);

} // namespace inst::plsql
