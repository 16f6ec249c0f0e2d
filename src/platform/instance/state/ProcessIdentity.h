#pragma once

#include <cstdint>
#include <string>

namespace inst::state {

// This process as the session registry records it: the OS process id and a
// token that tells it apart from a later process that reuses the id (its start
// time where the system reports one).
struct ProcessIdentity
{
    std::int64_t pid = 0;
    std::string token;
    std::string osUser;
    std::string machine;
    std::string program; // the executable's file name
};

const ProcessIdentity& currentProcess();

// Whether the process that registered with (pid, token) still runs.
bool processAlive(std::int64_t pid, const std::string& token);

} // namespace inst::state
