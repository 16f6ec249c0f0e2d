#pragma once

#include <QString>
#include <optional>

class TOracleSession;

// Databases that host several installations of the business application, and the
// installation a logged-on user belongs to.
namespace Installations {

// The file vecInstalacij of the current folder names the database (a line whose first
// word is the alias, without regard to case) with "TRUE" on that line. Only the
// first matching line counts; false without the file.
bool hostsSeveralInstallations(const QString& alias);

// The file vecInstalacij of the current folder can be read.
bool installationListReadable();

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
