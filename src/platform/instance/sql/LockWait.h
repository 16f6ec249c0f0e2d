#pragma once

namespace inst::sql {

// How long a statement waits for a lock another transaction holds: NOWAIT fails at
// once (ORA-00054), WAIT n after n seconds (ORA-30006), otherwise it waits until the
// holder ends.
struct LockWait
{
    bool nowait = false;
    int seconds = -1;
};

} // namespace inst::sql
