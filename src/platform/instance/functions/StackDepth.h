#pragma once

#include <cstddef>
#include <functional>
#include <thread>

namespace inst {

// Recursion in the engine (parsers, the translator, PL/SQL calls, SQL that calls
// PL/SQL) stops with an error before it can overflow the thread's stack: each
// recursive step asks whether enough stack is left for the next one.
bool stackRunningLow();

// Bytes of stack the calling thread has left; very large when its stack is unknown.
std::size_t stackLeft();

// Deep PL/SQL recursion needs more stack than a program's thread has: the call that finds
// the stack running low goes on on a thread with a fresh, large stack while the calling
// thread waits; an exception of `work` reaches the caller. A chain of calls gets a bounded
// number of fresh stacks: false, and `work` not run, when it has had them all.
bool runOnFreshStack(const std::function<void()>& work);

// The thread a chain of fresh stacks began on: the calling thread itself when none.
std::thread::id originThread();

} // namespace inst
