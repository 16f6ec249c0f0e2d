#include "AdminRules.h"

#include "DdlNames.h"

using namespace DdlNames;

namespace AdminRules {

bool isProtectedUser(const QString& name)
{
    return name == u"SYS" || name == u"SYSTEM";
}

bool isSystemRole(const QString& role)
{
    static const QStringList roles = {QStringLiteral("CONNECT"), QStringLiteral("RESOURCE"),
                                      QStringLiteral("EXP_FULL_DATABASE"),
                                      QStringLiteral("IMP_FULL_DATABASE"), QStringLiteral("SNMPAGENT")};
    return roles.contains(role);
}

char toggled(char state)
{
    switch (state) {
    case 'N':
        return 'W';
    case 'W':
        return 'N';
    case 'Y':
        return 'D';
    case 'D':
        return 'Y';
    }
    return state;
}

bool excludedFromAll(const QString& privilege)
{
    static const QString excluded = QStringLiteral(
        "ADMINISTER RESOURCE MANAGER,DEQUEUE ANY QUEUE,ENQUEUE ANY QUEUE,MANAGE ANY QUEUE,UPDATE ANY TABLE");
    return excluded.contains(privilege);
}

void markAllForGrant(std::vector<Privilege>& privileges)
{
    for (Privilege& privilege : privileges)
        if (privilege.state == 'N' && !excludedFromAll(privilege.name)) privilege.state = 'W';
}

QStringList namesInState(const std::vector<Privilege>& privileges, char state)
{
    QStringList names;
    for (const Privilege& privilege : privileges)
        if (privilege.state == state) names << privilege.name;
    return names;
}

RoleChange roleDifference(const QStringList& roles, const std::vector<bool>& snapshot,
                          const std::vector<bool>& checked)
{
    RoleChange change;
    for (int i = 0; i < roles.size(); ++i) {
        const bool was = i < int(snapshot.size()) && snapshot[i];
        const bool is = i < int(checked.size()) && checked[i];
        if (is && !was) change.granted << roles[i];
        if (was && !is) change.revoked << roles[i];
    }
    return change;
}

QStringList roleStatements(const RoleChange& change, const QString& grantee)
{
    auto names = [](const QStringList& roles) {
        QStringList ddl;
        for (const QString& role : roles)
            ddl << dictionaryName(role);
        return ddl.join(u',');
    };
    QStringList statements;
    if (!change.granted.isEmpty())
        statements << QStringLiteral("GRANT ") + names(change.granted) + QStringLiteral(" TO ") + grantee;
    if (!change.revoked.isEmpty())
        statements << QStringLiteral("REVOKE ") + names(change.revoked) + QStringLiteral(" FROM ") + grantee;
    return statements;
}

} // namespace AdminRules
