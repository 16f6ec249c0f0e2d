#pragma once

#include <string>
#include <vector>

namespace inst {

// The statements that build the data dictionary of a new instance, run as SYS:
// the DBA_, ALL_ and USER_ views over the catalog tables, their public synonyms,
// grants and comments (DICT lists the commented views).
const std::vector<std::string>& dictionaryScript();

} // namespace inst
