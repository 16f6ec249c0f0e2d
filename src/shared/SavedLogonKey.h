#pragma once

#include <QString>

// The DES key with which zorv_sql keeps its saved logon and the configured installation
// passwords: the setting CURR_LOGIN_KEY of section PL/SQL in MONITOR.INI, 8 characters.
// While it is not set, a random key made at first use and kept, readable by its owner
// only, in savedLogonKeyFile(). Encrypted values can only be read with the key they
// were written with. Throws EZorvError when the key file cannot be made.
QString savedLogonKey();

// The file of the generated key: beside the saved logon's settings store.
QString savedLogonKeyFile();
