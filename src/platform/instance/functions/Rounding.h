#pragma once

#include "FunctionSupport.h"

// TRUNC and ROUND of numbers and of dates: each family implements its own, and the
// variant for values of unknown type picks between them at run time.
namespace inst::fn {

void truncNumber(Call& c);
void roundNumber(Call& c);
void truncDate(Call& c);
void roundDate(Call& c);

} // namespace inst::fn
