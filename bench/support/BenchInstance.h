#pragma once

#include <QStringList>

class TOracleSession;

namespace bench_support {

// A session of user BENCH (password bench) on a fresh instance BENCH made in a
// temporary folder once per run: SYS creates the user with CONNECT and RESOURCE,
// runs `setupAsSys` and commits.
TOracleSession& benchUserSession(const QStringList& setupAsSys);

} // namespace bench_support
