#pragma once

#include <string>

namespace inst::state {

// Table (TM) lock modes as V$LOCK numbers them.
enum LockMode : int
{
    kNone = 0,
    kRowShare = 2,
    kRowExclusive = 3,
    kShare = 4,
    kShareRowExclusive = 5,
    kExclusive = 6
};

// The mode of LOCK TABLE ... IN <text> MODE ("ROW SHARE", "EXCLUSIVE", ...).
int lockModeOf(const std::string& text);
// Whether a lock held by one transaction lets another take the requested one.
bool compatible(int held, int requested);
// The mode a transaction holds after asking for another on the same table.
int combine(int held, int requested);

} // namespace inst::state
