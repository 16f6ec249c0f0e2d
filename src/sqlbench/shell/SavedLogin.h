#pragma once

#include <QString>

// The saved logon of unattended runs: user and password DES-encrypted with the program's
// key, the database alias in plain text, in the settings store (organisation XRBZorvant,
// application Zorv_Sql, group LoginData).
namespace SavedLogin {

struct Logon
{
    QString user;
    QString password;
    QString alias;

    bool isComplete() const { return !user.isEmpty() && !password.isEmpty() && !alias.isEmpty(); }
};

// The saved values, user and password decrypted. Throws EZorvError when a value is no
// encryption made with the program's key.
Logon read();
void save(const QString& user, const QString& password, const QString& alias);
// Writes the three values as empty texts.
void clear();

} // namespace SavedLogin
