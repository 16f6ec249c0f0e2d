#include "UserRights.h"

#include "TOracleQuery.h"

namespace {

const QStringList kRightsQuery = {
    QStringLiteral("select ROWID,USER__ID, USERNAME, USERPSWD, USERDEF1, USERDEF2, USERLACC, USERACCC, "
                   "USERENAB,USERADMI, ZARN.PCKZORVLOG.USERISVALID(USERDEF1) as UserIsValid "),
    QStringLiteral("from ZARN.ZSEC_USERS "),
    QStringLiteral("where UPPER(USERNAME)=UPPER(:USERNAME)"),
};

} // namespace

std::optional<QString> adminRefusal(TOracleSession& session, const QString& user)
{
    // The rights are those of the database being logged on to.
    TOracleQuery qryUsers;
    qryUsers.setObjectName(QStringLiteral("qryUsers"));
    qryUsers.SetSession(&session);
    qryUsers.SetSQL(kRightsQuery);
    qryUsers.DeclareVariable(QStringLiteral("USERNAME"), otString);
    qryUsers.SetVariable(QStringLiteral("USERNAME"), user);
    qryUsers.Execute();
    // A user without a row has no rights either.
    const bool admin = !qryUsers.Eof() && !qryUsers.FieldIsNull(QStringLiteral("USERADMI")) &&
                       qryUsers.FieldAsInteger(QStringLiteral("USERADMI")) != 0;
    if (admin) return std::nullopt;
    return QStringLiteral("Uporabnik ") + user + QStringLiteral(" nima pravice za dostop.");
}
