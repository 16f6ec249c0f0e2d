#pragma once

#include <QString>

// The five installation passwords that the selector codes "1" to "5" of unattended logons
// take when no password is stored for the user; number 5 is also the audit password.
// They are settings of MONITOR.INI (section PL/SQL, keys CURR_INSTALL_PASSWORD1 to 5),
// DES-encrypted with the saved-logon key, never built into the program.
namespace ConfiguredPasswords {

constexpr int kAuditPassword = 5;

// Empty when the setting is missing. Throws EZorvError when its text is no encryption
// made with the current key.
QString read(int number);

// Stores the password; an empty one removes the setting. Throws win::IniError when the
// file cannot be written.
void store(int number, const QString& password);

// The first password of the database users made for the application users of hosted
// installations (key CURR_FIRST_USER_PASSWORD of the same section, encrypted alike).
QString readFirstUserPassword();
void storeFirstUserPassword(const QString& password);

} // namespace ConfiguredPasswords
