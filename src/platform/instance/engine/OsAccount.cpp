#include "OsAccount.h"

#include <QString>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include <pwd.h>
#include <unistd.h>
#endif

namespace inst {

std::string osAccountName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) name = qEnvironmentVariable("USERNAME");
#ifndef Q_OS_WIN
    // Services and containers often start without a login environment.
    if (name.isEmpty()) {
        if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) name = QString::fromLocal8Bit(pw->pw_name);
    }
#endif
    return name.toStdString();
}

} // namespace inst
