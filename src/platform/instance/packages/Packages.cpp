#include "Packages.h"

namespace inst::plsql::packages {

void registerAll()
{
}

} // namespace inst::plsql::packages
