#pragma once

#include "FakeDriver.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// A small stand-in for the server side the shell talks to: the rights table, the
// dictionary probe, the version views, the system and business parameters, the logging
// package, the large rollback segment and restricted session. The fake driver's databases
// are DEMO and TEST; every user's password is "SECRET". The rights table and the utility
// schema exist on DEMO only.
class FakeServer
{
public:
    FakeServer();

    struct Call
    {
        QString sql;
        ora::BindSet binds;
        QString user; // the session's SQL user
        QString database;
    };

    // A bind value of a call, as text.
    static QString bind(const Call& call, const char* name);
    // The calls whose text contains the fragment.
    QList<Call> callsWith(const QString& fragment) const;

    std::shared_ptr<fake::Database> db;

    // ZARN.ZSEC_USERS: USERADMI of each user; a user missing here has no row.
    QMap<QString, std::optional<int>> rights{
        {"ADMIN", 1}, {"USER1", 0}, {"NODICT", 1}, {"EMPTY", std::nullopt}};
    bool rightsFunctionValid = true;
    // The probe on ALL_TABLES fails for the user's logons from now on.
    void denyDictionary(const QString& user);
    QString banner = QStringLiteral("Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production");
    QString compatible = QStringLiteral("19.0.0");
    // Tables that ALL_TABLES shows, as OWNER.NAME.
    QSet<QString> tables{"ZORV_UTIL.ZORV_EXS"};
    // ZORV_UTIL.ZORVANTSYS: made with its first parameter, dropped with the last.
    void setSystemParameter(const QString& name, const QString& value);
    void dropSystemParameters();
    // ZARN.PR107PAR
    void setBusinessParameter(const QString& name, const QString& value);
    QMap<QString, QStringList> packageStatus{{"ZARN", {"VALID", "VALID"}}}; // PCKLOGPARAM by owner
    QString largeRollbackAnswer = QStringLiteral("D");                      // empty: the query fails
    bool largeRollbackFails = false;
    bool restrictedFails = false;
    QStringList appliedScripts; // ZORV_EXS scripts with status X
    struct SessionRow
    {
        QString user, osUser, terminal, program;
    };
    QList<SessionRow> unrestricted;
    QStringList badDateFormats{"NONSENSE"};
    bool transactionAfterDateFormat = false; // the server leaves a transaction open

private:
    std::optional<fake::Result> answer(fake::Connection& connection, const QString& sql, ora::BindSet& binds);
    QList<Call> calls_;
};
