#include "Installations.h"

#include "TOracleQuery.h"

namespace Installations {

std::optional<Installation> installationOfUser(TOracleSession& session, const QString& user)
{
    static const QString columns =
        QStringLiteral("select instance, userIndex, user_ZARN, USER_VUZODI, pass_zarn, pass_vuzodi");
    TOracleQuery query;
    query.SetSession(&session);
    query.SetSQL({columns, QStringLiteral("  from ZORV_UTIL.ZORV_INSTALATIONS"),
                  QStringLiteral(" where userIndex in (select userIndex from ZORV_UTIL.ZORV_INST_USERS "
                                 "where userName=:upor)"),
                  QStringLiteral("union"), columns, QStringLiteral("  from ZORV_UTIL.ZORV_INSTALATIONS"),
                  QStringLiteral(" where user_ZARN=:upor or USER_VUZODI=:upor")});
    query.DeclareVariable(QStringLiteral("upor"), otString);
    query.SetVariable(QStringLiteral("upor"), user);
    try {
        query.Execute();
        if (query.Eof()) return std::nullopt;
        return Installation{query.FieldAsString(0), int(query.FieldAsInteger(1)), query.FieldAsString(2),
                            query.FieldAsString(4), query.FieldAsString(3),       query.FieldAsString(5)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace Installations
