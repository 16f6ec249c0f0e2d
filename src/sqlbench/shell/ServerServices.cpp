#include "ServerServices.h"

#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <initializer_list>
#include <utility>

namespace ServerServices {

namespace {

using Binds = std::initializer_list<std::pair<const char*, QString>>;

// A statement on the session with its string variables declared and set.
class Statement : public TOracleQuery
{
public:
    Statement(TOracleSession& session, const QStringList& lines, Binds binds = {})
    {
        SetSession(&session);
        SetSQL(lines);
        for (const auto& [name, value] : binds) {
            DeclareVariable(QString::fromLatin1(name), otString);
            SetVariable(QString::fromLatin1(name), value);
        }
    }

    // Runs it: the first column of the first row as a whole number, 0 without rows.
    std::int64_t count()
    {
        Execute();
        return Eof() ? 0 : FieldAsInteger(0);
    }
};

} // namespace

bool tableExists(TOracleSession& session, const QString& owner, const QString& table)
{
    return Statement(session,
                     {QStringLiteral("select count(*) stevilo from all_tables"),
                      QStringLiteral("where owner=:lastnik and table_name=:tabela")},
                     {{"lastnik", owner}, {"tabela", table}})
               .count() > 0;
}

int countTables(TOracleSession& session, const QString& owner, const QString& likePattern)
{
    return int(Statement(session,
                         {QStringLiteral("select count(*) vseh from all_tables"),
                          QStringLiteral("where owner=:lastnik and table_name like :vzorec")},
                         {{"lastnik", owner}, {"vzorec", likePattern}})
                   .count());
}

bool lastVersionApplied(TOracleSession& session, const QString& commaList)
{
    return Statement(session,
                     {QStringLiteral("select count(*) nasel from"),
                      QStringLiteral(" (select script_name  from zorv_util.zorv_exs where script_stat='X' "
                                     "group by script_name) aa"),
                      QStringLiteral("where instr(:dovoljeno,script_name||',')>0")},
                     {{"dovoljeno", commaList}})
               .count() > 0;
}

SystemParameter systemParameter(TOracleSession& session, const QString& name)
{
    try {
        if (!tableExists(session, QStringLiteral("ZORV_UTIL"), QStringLiteral("ZORVANTSYS"))) return {};
        Statement query(session,
                        {QStringLiteral(" select sysVred,sysOpis from zorv_util.zorvantSys "),
                         QStringLiteral("   where sysSprem=:sprem")},
                        {{"sprem", name}});
        query.Execute();
        if (query.Eof()) return {};
        return {query.FieldAsString(0), query.FieldAsString(1)};
    } catch (const std::exception&) {
        return {};
    }
}

QString businessParameter(TOracleSession& session, const QString& name)
{
    try {
        Statement query(session,
                        {QStringLiteral("select val1_107 value from zarn.pr107par where attr_007=:ime")},
                        {{"ime", name}});
        query.Execute();
        return query.Eof() ? QString() : query.FieldAsString(0);
    } catch (const std::exception&) {
        return {};
    }
}

void setDateFormat(TOracleSession& session, const QString& format)
{
    // ALTER SESSION takes no bind variables: the format goes in as a quoted literal.
    session.SetDateFormat(format);
}

void initLogParameters(TOracleSession& session, const QString& owner, const QString& applicationUser,
                       bool qualified)
{
    try {
        Statement status(session,
                         {QStringLiteral("select status from ALL_objects where object_name='PCKLOGPARAM'"),
                          QStringLiteral("       and owner=:lastnik")},
                         {{"lastnik", owner}});
        status.Execute();
        for (; !status.Eof(); status.Next())
            if (status.FieldAsString(0) != u"VALID") return;
        const QString call = qualified ? QStringLiteral("  zarn.pckLogParam.InitParam(:uporabnik);")
                                       : QStringLiteral("  pckLogParam.InitParam(:uporabnik);");
        Statement init(session, {QStringLiteral("begin"), call, QStringLiteral("end;")},
                       {{"uporabnik", applicationUser}});
        init.Execute();
    } catch (const std::exception&) {
        // Installations without the logging package work without log parameters.
    }
}

void restrictedSession(TOracleSession& session, const QString& word)
{
    if (word != u"ENABLE" && word != u"DISABLE")
        throw EDatabaseError(
            QStringLiteral("Restricted session is switched with ENABLE or DISABLE, not %1").arg(word));
    execute(session, QStringLiteral("ALTER SYSTEM ") + word + QStringLiteral(" RESTRICTED SESSION"));
}

QString unrestrictedSessions(TOracleSession& session)
{
    Statement query(
        session,
        {QStringLiteral("select userName,osUser,terminal,program from v$session "),
         QStringLiteral("where username not in ("), QStringLiteral("     select grantee from dba_role_privs"),
         QStringLiteral("    where granted_role=:grupa and"),
         QStringLiteral("        exists (select grantee from dba_sys_privs where "
                        "grantee=dba_role_privs.grantee and"),
         QStringLiteral("                          privilege like '%RESTRICTED%')"), QStringLiteral("  )")},
        {{"grupa", QStringLiteral("WMX")}});
    query.Execute();
    QString lines;
    for (; !query.Eof(); query.Next())
        lines += query.FieldAsString(QStringLiteral("USERNAME")) + u' ' +
                 query.FieldAsString(QStringLiteral("PROGRAM")) + u' ' +
                 query.FieldAsString(QStringLiteral("TERMINAL")) + u' ' +
                 query.FieldAsString(QStringLiteral("OSUSER")) + QStringLiteral("\r\n");
    return lines;
}

bool largeRollbackAllowed(TOracleSession& session)
{
    try {
        Statement query(session,
                        {QStringLiteral(" select ZARN.PCKLogParam.CanUseLargeRB largeRB from dual")});
        query.Execute();
        return !query.Eof() && query.FieldAsString(0).toUpper() == u"D";
    } catch (const std::exception&) {
        return true;
    }
}

void switchLargeRollback(TOracleSession& session, const QString& segment, const QString& action)
{
    Statement block(session,
                    {QStringLiteral("begin"), QStringLiteral("zorv_util.activateLARGERB(:segment,:action);"),
                     QStringLiteral("end;")},
                    {{"segment", segment}, {"action", action}});
    block.Execute();
}

void execute(TOracleSession& session, const QString& statement)
{
    Statement(session, {statement}).Execute();
}

} // namespace ServerServices
