#pragma once

#include <QString>

// The DES key with which zorv_sql keeps its saved logon: the setting CURR_LOGIN_KEY of
// section PL/SQL in MONITOR.INI, 8 characters; kDefaultSavedLogonKey while it is not set.
// A saved logon can only be read with the key it was written with.
inline constexpr auto kDefaultSavedLogonKey = u"Zv7sQ2lk";

QString savedLogonKey();
