#pragma once

#include "FunctionSupport.h"

#include <span>

// The SQL functions of each family, as registered on a connection.
namespace inst::fn {

std::span<const ScalarDef> nullFunctions();
std::span<const ScalarDef> stringFunctions();
std::span<const ScalarDef> conversionFunctions();
std::span<const ScalarDef> dateFunctions();
std::span<const ScalarDef> numericFunctions();
std::span<const ScalarDef> numberOrderFunctions();
std::span<const ScalarDef> sessionFunctions();
std::span<const ScalarDef> rawFunctions();

// SUM, AVG, STDDEV, VARIANCE and their kin.
void registerAggregates(sqlite3* db, ConnectionState* state);

} // namespace inst::fn
