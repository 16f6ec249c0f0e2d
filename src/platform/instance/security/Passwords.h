#pragma once

#include <string>

namespace inst {

// Salted PBKDF2-HMAC-SHA256 password hashes ("P2$<iterations>$<salt hex>$<hash hex>").
std::string hashPassword(const std::string& password);
bool verifyPassword(const std::string& stored, const std::string& password);

// Upper case of a password for the case-insensitive check (sec_case_sensitive_logon FALSE).
std::string passwordFold(const std::string& password);

} // namespace inst
