#include "SavedLogonKey.h"

#include "IniFile.h"
#include "iKript.h"

QString savedLogonKey()
{
    return win::IniFile(monitorIniPath())
        .readString(QStringLiteral("PL/SQL"), QStringLiteral("CURR_LOGIN_KEY"),
                    QString::fromUtf16(kDefaultSavedLogonKey));
}
