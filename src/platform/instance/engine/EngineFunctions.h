#pragma once

struct sqlite3;

namespace inst {

class Session;

// Registers the engine's own SQL helpers (eng_*) on a session's connection.
void registerEngineFunctions(sqlite3* db, Session* session);

} // namespace inst
