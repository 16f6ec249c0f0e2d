#pragma once

// The supplied packages of the instance, registered with PL/SQL once.
namespace inst::plsql::packages {

void registerAll();

} // namespace inst::plsql::packages
