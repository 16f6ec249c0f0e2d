#include "AuditLocation.h"

#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QRegularExpression>

namespace {

// The number of AUD_ tables of the owner, through the link when one is named; an error,
// or a link name that is no plain database link name, counts as none.
int auditTables(TOracleSession& session, const QString& owner, const QString& link = {})
{
    static const QRegularExpression linkName(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*(\\.[A-Za-z0-9_$#]+)*$"));
    if (!link.isEmpty() && !linkName.match(link).hasMatch()) return 0;
    try {
        TOracleQuery count;
        count.SetSession(&session);
        count.SetSQL({QStringLiteral("select count(*) vseh from all_tables") +
                          (link.isEmpty() ? QString() : u'@' + link),
                      QStringLiteral(" where owner=:lastnik and  table_name like 'AUD_%'")});
        count.DeclareVariable(QStringLiteral("lastnik"), otString);
        count.SetVariable(QStringLiteral("lastnik"), owner);
        count.Execute();
        return count.Eof() ? 0 : int(count.FieldAsInteger(0));
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

AuditLocation AuditLocation::find(TOracleSession& session)
{
    AuditLocation location;
    const bool hadTransaction = session.InTransaction();
    int remote = 0;
    try {
        TOracleQuery link;
        link.SetSession(&session);
        link.SetSQLText(QStringLiteral(
            "select username,host from user_db_links where user='ZARN' and db_link='ZORVAUDT'"));
        link.Execute();
        if (!link.Eof()) {
            location.linkUser = link.FieldAsString(0);
            location.linkHost = link.FieldAsString(1);
            remote = auditTables(session, location.linkUser, location.linkHost);
            if (remote > 5) location.kind = QStringLiteral("Z");
        }
    } catch (const std::exception&) {
        // Without the link's row there is no remote audit.
    }
    if (remote < 5 && auditTables(session, QStringLiteral("ZARN")) >= 6) location.kind = QStringLiteral("L");
    if (!hadTransaction && session.InTransaction()) session.Rollback();
    return location;
}
