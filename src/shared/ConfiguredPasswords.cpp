#include "ConfiguredPasswords.h"

#include "IniFile.h"
#include "Paths.h"
#include "SavedLogonKey.h"
#include "iKript.h"

namespace ConfiguredPasswords {

namespace {

const QString kSection = QStringLiteral("PL/SQL");

const QString kFirstUserPassword = QStringLiteral("CURR_FIRST_USER_PASSWORD");

QString keyOf(int number)
{
    return QStringLiteral("CURR_INSTALL_PASSWORD") + QString::number(number);
}

QString readKey(const QString& key)
{
    const QString stored = win::IniFile(monitorIniPath()).readString(kSection, key);
    return TKript::ADDecryptString(stored, savedLogonKey());
}

void storeKey(const QString& key, const QString& password)
{
    win::IniFile ini(monitorIniPath());
    if (password.isEmpty())
        ini.deleteKey(kSection, key);
    else
        ini.writeString(kSection, key, TKript::ADEncryptString(password, savedLogonKey()));
    win::makeOwnerOnly(ini.path());
}

} // namespace

QString read(int number)
{
    return readKey(keyOf(number));
}

void store(int number, const QString& password)
{
    storeKey(keyOf(number), password);
}

QString readFirstUserPassword()
{
    return readKey(kFirstUserPassword);
}

void storeFirstUserPassword(const QString& password)
{
    storeKey(kFirstUserPassword, password);
}

} // namespace ConfiguredPasswords
