#pragma once

#include <QString>

// The saved logon of unattended runs: user and password DES-encrypted with the program's
// key, the database alias in plain text, in the settings store (organisation XRBZorvant,
// application Zorv_Sql, group LoginData).
namespace SavedLogin {

void save(const QString& user, const QString& password, const QString& alias);
// Writes the three values as empty texts.
void clear();

} // namespace SavedLogin
