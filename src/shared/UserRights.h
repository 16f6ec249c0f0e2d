#pragma once

#include <QString>
#include <optional>

class TOracleSession;

// The rights check of the programs that administer the instance: the logged-on user needs
// a row of the business schema's rights table ZARN.ZSEC_USERS with the rights flag
// USERADMI set. The reason of a refusal ("Uporabnik <name> nima pravice za dostop."), or
// nothing when the user may work. Database errors (no rights table, no rights function)
// are thrown.
std::optional<QString> adminRefusal(TOracleSession& session, const QString& user);
