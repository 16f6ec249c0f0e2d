#include "FunctionTables.h"

namespace inst::fn {
namespace {

// The state lives as long as any function registered with it: SQLite calls the
// destructor once per registration, on close or when a function is replaced.
void release(void* p)
{
    auto* state = static_cast<ConnectionState*>(p);
    if (--state->references == 0) delete state;
}

void registerScalar(sqlite3* db, ConnectionState* state, const ScalarDef& def)
{
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (def.deterministic ? SQLITE_DETERMINISTIC : 0);
    const int lowest = def.maxArgs < 0 ? -1 : def.minArgs;
    const int highest = def.maxArgs < 0 ? -1 : def.maxArgs;
    for (int n = lowest; n <= highest; ++n) {
        ++state->references;
        // On failure SQLite has already called release.
        if (sqlite3_create_function_v2(db, def.name, n, flags, state, def.entry, nullptr, nullptr, release) !=
            SQLITE_OK)
            throw oraError(600, {std::string("registering ") + def.name});
    }
}

} // namespace

void registerFunctions(sqlite3* db, SessionContext* context)
{
    auto* state = new ConnectionState(context);
    state->references = 1; // held until every function is registered
    try {
        for (auto family : {nullFunctions(), stringFunctions(), conversionFunctions(), dateFunctions(),
                            numericFunctions(), numberOrderFunctions(), sessionFunctions(), rawFunctions()}) {
            for (const ScalarDef& def : family)
                registerScalar(db, state, def);
        }
        registerAggregates(db, state);
    } catch (...) {
        release(state);
        throw;
    }
    release(state);
}

} // namespace inst::fn
