#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The rules of the user administration that do not need a window: the states of the
// system privileges and the role difference.
namespace AdminRules {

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
