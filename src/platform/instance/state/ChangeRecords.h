#pragma once

namespace inst::state {

class SessionState;

// Writes the undo records and key reservations of the rows the session's
// writes changed (RowChanges) into data.db, inside the write transaction that
// is about to commit them: each row's image as data.db had it before that
// write transaction (StateStore::Before), one record per changed row and one
// per run of inserted rows, all under one tick. After that the changes are
// held as any others: readers see the images, other writers the locks. Rows
// of a transaction that has ended need none: they are dropped.
void recordChanges(SessionState& state);

} // namespace inst::state
