#pragma once

#include "Driver.h"

#include <QString>
#include <memory>

namespace inst {

// The embedded instance behind the client layer's driver seam.
std::shared_ptr<ora::Driver> makeEmbeddedDriver();
// Registers it as the driver every session of the program uses.
void registerEmbeddedDriver();

// Test hooks, not reachable from SQL: the next count executions fail with
// ORA-code, on one connection or on every session of a user of an alias
// (sessions that log on later included).
void injectFault(ora::Connection& connection, int code, int count);
void injectFaultForUser(const QString& alias, const QString& user, int code, int count);
// Damages a table for as long as the process runs: reads past its first goodRows rows
// and ANALYZE ... VALIDATE STRUCTURE fail with ORA-01578 (ORA-00942 for a missing table).
void markTableDamaged(ora::Connection& connection, const QString& owner, const QString& table,
                      std::int64_t goodRows);

} // namespace inst
