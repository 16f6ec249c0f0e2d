#pragma once

#include "plsql/Value.h"

#include <string>

namespace inst::plsql {
class Runtime;
}

namespace inst::plsql::packages {

// A name a package puts into SQL text: a plain identifier, upper-cased
// (ORA-44003 otherwise), so that no argument can change the statement.
std::string checkedName(Runtime& rt, const Value& v);

} // namespace inst::plsql::packages
