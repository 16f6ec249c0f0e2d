#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace inst {

// The system privileges the instance knows, in the server's spelling.
const std::vector<std::string>& systemPrivileges();
bool isSystemPrivilege(const std::string& name);

// Object privileges that GRANT ... ON accepts for a kind of object (ALL expands to them).
std::vector<std::string> objectPrivilegesFor(int objectType);
bool isObjectPrivilege(const std::string& name);

struct StandardRole
{
    const char* name;
    std::int64_t id;
    std::vector<std::string> privileges; // empty for DBA: it gets every system privilege
    std::vector<std::string> roles;
};

// Users and roles every new instance has, with their fixed ids.
const std::vector<StandardRole>& standardRoles();
inline constexpr std::int64_t kSystemUserId = 5;
inline constexpr std::int64_t kFirstUserId = 100;

} // namespace inst
