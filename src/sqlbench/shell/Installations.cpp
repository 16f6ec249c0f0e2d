#include "Installations.h"

#include "Paths.h"
#include "TOracleQuery.h"
#include "TextFile.h"

#include <QRegularExpression>

namespace Installations {

namespace {

std::optional<QString> installationList()
{
    return win::readTextFile(win::resolvePathCaseInsensitive(QStringLiteral("vecInstalacij")));
}

} // namespace

bool installationListReadable()
{
    return installationList().has_value();
}

bool hostsSeveralInstallations(const QString& alias)
{
    const auto text = installationList();
    if (!text) return false;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QString wanted = alias.toUpper();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& line : text->split(lineBreak)) {
        const QString upper = line.toUpper();
        // The line's first word is the alias: "PROD2 TRUE" says nothing about PROD.
        if (upper.split(blanks, Qt::SkipEmptyParts).value(0) == wanted) return upper.contains(u"TRUE");
    }
    return false;
}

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
