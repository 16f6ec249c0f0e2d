#include "ConfiguredPasswords.h"

#include "IniFile.h"
#include "Paths.h"
#include "SavedLogonKey.h"
#include "iKript.h"

namespace ConfiguredPasswords {

namespace {

const QString kSection = QStringLiteral("PL/SQL");

QString keyOf(int number)
{
    return QStringLiteral("CURR_INSTALL_PASSWORD") + QString::number(number);
}

} // namespace

QString read(int number)
{
    const QString stored = win::IniFile(monitorIniPath()).readString(kSection, keyOf(number));
    return TKript::ADDecryptString(stored, savedLogonKey());
}

void store(int number, const QString& password)
{
    win::IniFile ini(monitorIniPath());
    if (password.isEmpty())
        ini.deleteKey(kSection, keyOf(number));
    else
        ini.writeString(kSection, keyOf(number), TKript::ADEncryptString(password, savedLogonKey()));
    win::makeOwnerOnly(ini.path());
}

} // namespace ConfiguredPasswords
