#pragma once

#include <QString>
#include <optional>

class TOracleSession;

// The installation a logged-on user belongs to (the databases that host several are named
// by InstallationFile).
namespace Installations {

struct Installation
{
    QString instance;
    int userIndex = 0;
    QString userZarn;
    QString passZarn;
    QString userVuzodi;
    QString passVuzodi;
};

// The installation whose application users (ZORV_UTIL.ZORV_INST_USERS) or substitute
// users include the user; nothing when there is none or the tables cannot be read.
std::optional<Installation> installationOfUser(TOracleSession& session, const QString& user);

} // namespace Installations
