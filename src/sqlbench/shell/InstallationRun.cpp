// The main window's multi-installation runs: the command list once per hosted
// installation of the database, logged on as that installation's users.
#include "CommandList.h"
#include "Dialogs.h"
#include "Main.h"
#include "RememberedLogon.h"
#include "RunLog.h"
#include "RunOutcome.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "UnattendedDialogs.h"

#include <QAction>
#include <QDateTime>
#include <QScopeGuard>
#include <QTimer>

namespace {

constexpr int kMostInstallations = 500;

struct InstallationRow
{
    int userIndex = 0;
    QString instance;
    QString userZarn;
    QString passZarn;
    QString userVuzodi;
    QString passVuzodi;
};

QList<InstallationRow> readInstallations(TOracleSession& session)
{
    TOracleQuery rows;
    rows.SetSession(&session);
    rows.SetSQLText(QStringLiteral("select * from ZORV_UTIL.ZORV_INSTALATIONS order by userIndex"));
    rows.Execute();
    QList<InstallationRow> installations;
    for (; !rows.Eof() && installations.size() < kMostInstallations; rows.Next())
        installations << InstallationRow{int(rows.FieldAsInteger(QStringLiteral("USERINDEX"))),
                                         rows.FieldAsString(QStringLiteral("INSTANCE")),
                                         rows.FieldAsString(QStringLiteral("USER_ZARN")),
                                         rows.FieldAsString(QStringLiteral("PASS_ZARN")),
                                         rows.FieldAsString(QStringLiteral("USER_VUZODI")),
                                         rows.FieldAsString(QStringLiteral("PASS_VUZODI"))};
    return installations;
}

} // namespace

void TfmMain::IzvediVecInstalacij()
{
    QList<InstallationRow> installations;
    // The statuses go where the installations were read, also for those of other databases.
    const RememberedLogon installationsDatabase(*osOracle);
    try {
        installations = readInstallations(*osOracle);
    } catch (const std::exception& error) {
        Dialogs::showException(error);
        RunOutcome::fail(QStringLiteral("The installations cannot be read: ") + QString::fromUtf8(error.what()));
    }
    for (const InstallationRow& installation : std::as_const(installations)) {
        currUserIndex = installation.userIndex;
        currInstanceAs = installation.instance;
        currUserAsZarn = installation.userZarn;
        currPassAsZarn = installation.passZarn;
        currUserAsVuzodi = installation.userVuzodi;
        currPassAsVuzodi = installation.passVuzodi;
        // The main window's own logon comes back after each installation, however its list ends.
        const auto restore = qScopeGuard(
            [this, user = connUser, password = connPassword, server = connServer, autoBefore = pAutoG] {
                connUser = user;
                connPassword = password;
                connServer = server;
                pAutoG = autoBefore;
            });
        connServer = installation.instance;
        if (connUser == u"ZARN") {
            connUser = installation.userZarn;
            connPassword = installation.passZarn;
        } else if (connUser == u"VUZODI") {
            connUser = installation.userVuzodi;
            connPassword = installation.passVuzodi;
        }
        RunLog::write(
            QStringLiteral("Installation %1: %2@%3").arg(installation.userIndex).arg(connUser, connServer));
        pAutoG = true;
        const bool connected = logOnForList();
        if (closed_) return;
        if (connected) {
            const int failuresBefore = RunOutcome::failures();
            IzvediCeloSkriptoVecUserjev();
            if (closed_) return;
            // Any failed command of the list marks the installation, not only a script.
            const bool failed = RunOutcome::failures() > failuresBefore;
            shraniMUStatus(installationsDatabase, installation.userIndex,
                           failed ? QStringLiteral("E") : QStringLiteral("X"));
        } else {
            RunOutcome::fail(
                QStringLiteral("Installation %1: no logon, no status.").arg(installation.userIndex));
        }
    }
    // The main window stays open for the operator, unless there is none.
    if (UnattendedDialogs::withoutOperator()) UnattendedDialogs::start(*tiCloseForm);
}

void TfmMain::IzvediCeloSkriptoVecUserjev()
{
    if (currMinimizedMain == u"D") minimizeMain(true);
    if (!osOracle->Connected()) tbConnectClick();
    if (closed_ || !osOracle->Connected() || !declRunParam) return;
    const CommandLine::Parameters parameters{runParamType, runParamValue1, runParamValue2, runParamValue3};
    const auto lines = parameters.list();
    if (!lines) {
        const QString reason =
            QStringLiteral("The command file %1 cannot be read.").arg(parameters.commandFile());
        Dialogs::showError(reason);
        RunOutcome::fail(reason);
        endProgram();
        return;
    }
    CommandList list(*this, CommandList::Mode::Installation);
    list.run(*lines);
    if (currLargeRB == u"D") {
        currLargeRB = QStringLiteral("N");
        mmActivateLargeRB->setChecked(true);
        mmActivateLargeRBClick();
    }
}

void TfmMain::shraniMUStatus(const RememberedLogon& database, int userIndex, const QString& status)
{
    try {
        database.onDatabase(*osOracle, [&](TOracleSession& session) {
            TOracleQuery update;
            update.SetSession(&session);
            update.SetSQL({QStringLiteral("update zorv_util.zorv_instalations"),
                           QStringLiteral("   set  lastScriptStatus=:status, lastScriptDate=:datum"),
                           QStringLiteral("where userIndex=:upor")});
            update.DeclareVariable(QStringLiteral("status"), otString);
            update.DeclareVariable(QStringLiteral("datum"), otDate);
            update.DeclareVariable(QStringLiteral("upor"), otInteger);
            update.SetVariable(QStringLiteral("status"), status);
            update.SetVariable(QStringLiteral("datum"), QDateTime::currentDateTime());
            update.SetVariable(QStringLiteral("upor"), userIndex);
            update.Execute();
            session.Commit();
        });
    } catch (const std::exception& error) {
        Dialogs::showException(error);
        RunOutcome::fail(QStringLiteral("The status of installation %1 was not stored.").arg(userIndex));
    }
}
