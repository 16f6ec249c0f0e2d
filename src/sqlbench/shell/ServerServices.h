#pragma once

#include <QString>

class TOracleSession;

// The main window's database services for the tool windows, on a given session. Values go
// in as bind variables; the functions that say they throw pass EOracleError on.
namespace ServerServices {

// ALL_TABLES has the table (as the session sees it). Throws.
bool tableExists(TOracleSession& session, const QString& owner, const QString& table);

// The number of tables of the owner whose names are like the pattern. Throws.
int countTables(TOracleSession& session, const QString& owner, const QString& likePattern);

// At least one script of the comma list (ending with ",") is recorded as executed in
// ZORV_UTIL.ZORV_EXS. Throws.
bool lastVersionApplied(TOracleSession& session, const QString& commaList);

struct SystemParameter
{
    QString value;
    QString description;
};

// A system parameter of ZORV_UTIL.ZORVANTSYS; empty when the table or the parameter is
// missing or cannot be read.
SystemParameter systemParameter(TOracleSession& session, const QString& name);

// A business parameter of ZARN.PR107PAR; empty when it is missing or cannot be read.
QString businessParameter(TOracleSession& session, const QString& name);

// Sets the session's date format; the server refuses a bad one. Throws.
void setDateFormat(TOracleSession& session, const QString& format);

// Initialises the business schema's log parameters of the session for an application
// user, when the package PCKLOGPARAM of the owner is valid. `qualified` calls it as
// zarn.pckLogParam, else unqualified (installation logons). Errors are not raised.
void initLogParameters(TOracleSession& session, const QString& owner, const QString& applicationUser,
                       bool qualified);

// ALTER SYSTEM ENABLE or DISABLE RESTRICTED SESSION; another word throws EDatabaseError.
// Database errors throw.
void restrictedSession(TOracleSession& session, const QString& word);

// The sessions of users without the restricted-session right through the role WMX: one
// line "user program terminal osuser" per session, each ended by CR LF. Throws.
QString unrestrictedSessions(TOracleSession& session);

// Whether the business schema allows the large rollback segment switch ("D"); an error
// counts as allowed.
bool largeRollbackAllowed(TOracleSession& session);

// Puts the large rollback segment ONLINE or OFFLINE. Throws.
void switchLargeRollback(TOracleSession& session, const QString& segment, const QString& action);

// Runs one statement. Throws.
void execute(TOracleSession& session, const QString& statement);

} // namespace ServerServices
