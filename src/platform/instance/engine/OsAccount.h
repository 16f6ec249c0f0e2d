#pragma once

#include <string>

namespace inst {

// The operating system account the process runs as (V$SESSION.OSUSER,
// USERENV('OS_USER')): the login environment's name, else the system's own
// record of the process's user.
std::string osAccountName();

} // namespace inst
