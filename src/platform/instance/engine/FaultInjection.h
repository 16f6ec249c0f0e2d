#pragma once

#include <optional>
#include <string>

namespace inst {

// Faults injected for a user of a database by tests: the next count calls of
// any of the user's sessions fail with the code.
void addUserFault(const std::string& database, const std::string& user, int code, int count);
std::optional<int> takeUserFault(const std::string& database, const std::string& user);

} // namespace inst
