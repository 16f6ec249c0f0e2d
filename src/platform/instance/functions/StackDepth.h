#pragma once

#include <cstddef>

namespace inst {

// Recursion in the engine (parsers, the translator, PL/SQL calls, SQL that calls
// PL/SQL) stops with an error before it can overflow the thread's stack: each
// recursive step asks whether enough stack is left for the next one.
bool stackRunningLow();

// Bytes of stack the calling thread has left; very large when its stack is unknown.
std::size_t stackLeft();

} // namespace inst
