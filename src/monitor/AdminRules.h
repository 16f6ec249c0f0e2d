#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The rules of the user administration that do not need a window: how names and
// passwords go into DDL, the states of the system privileges and the role difference.
namespace AdminRules {

// A user, role or tablespace name that the operator typed (or a file gave), as DDL names
// it: trimmed and upper-cased, so later statements name the object as it was created.
// Letters, digits, "_", "$" and "#" only, at most 30; a name that does not start with a
// letter (a numeric user name) is quoted. Any other name throws EZorvError.
QString typedName(const QString& typed);

// A name read from the dictionary, as DDL names it: bare when it is an ordinary upper-case
// identifier, else quoted exactly.
QString dictionaryName(const QString& name);

// A password as DDL takes it: always quoted. An empty password or one with a double quote
// throws EZorvError.
QString quotedPassword(const QString& password);

// SYS and SYSTEM, on which the window refuses to act.
bool isProtectedUser(const QString& name);

// The roles that "Briši" refuses to drop.
bool isSystemRole(const QString& role);

// A system privilege of the list with its state: 'N' not granted, 'Y' granted, 'W' to be
// granted, 'D' to be revoked; `admin` is the admin option of a granted one.
struct Privilege
{
    QString name;
    char state = 'N';
    bool admin = false;

    bool checked() const { return state == 'Y' || state == 'W'; }
};

// A click: N and W, Y and D swap.
char toggled(char state);

// The privileges that "Vse" and the grants of a new ZARN or ZORV_UTIL leave alone.
bool excludedFromAll(const QString& privilege);

// "Vse": every privilege not held and not excluded is marked to be granted; nothing held
// is marked for revoking.
void markAllForGrant(std::vector<Privilege>& privileges);

// The names in one state, in list order.
QStringList namesInState(const std::vector<Privilege>& privileges, char state);

// What a save of the role list sends: roles checked now but not in the snapshot, and
// roles of the snapshot no longer checked, both in list order.
struct RoleChange
{
    QStringList granted;
    QStringList revoked;
};
RoleChange roleDifference(const QStringList& roles, const std::vector<bool>& snapshot,
                          const std::vector<bool>& checked);

// GRANT/REVOKE texts of a role change for one grantee (already a DDL name); none for an
// empty side.
QStringList roleStatements(const RoleChange& change, const QString& grantee);

} // namespace AdminRules
