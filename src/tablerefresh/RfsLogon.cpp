// Logon, the logging parameter, the large rollback segment and the installation of the
// logged-on user.
#include "fmRFS.h"

#include "Dialogs.h"
#include "InstallationFile.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "UnattendedDialogs.h"

#include <QAction>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>

// Opens the Oracle session through the connect dialog, then works on that session: it reads a
// value for the logged-on user, hands it to a logging package, switches the large rollback segment
// and finds the names of the installation. LogOn has to succeed first, since the later steps run
// on osOracle and use the user and server that logonAccepted stored. The value LogOn reads into
// currInitParam is what InitLogParam later binds.
bool TfmRFS::connected() const
{
    return osOracle->Connected();
}

void TfmRFS::logonAccepted(const QString& user, const QString& password, const QString& server)
{
    currUser = user;
    currPassword = password;
    currServer = server;
}

void TfmRFS::waitForAutoConnect(TfmConnectOn& dialog)
{
    // The dialog closed itself and connects on its timer, hidden.
    if (!dialog.tiAuto->isActive()) return;
    QEventLoop loop;
    // The queued connection delivers quit through the event loop, after the slots connected
    // directly to this timeout have run. The dialog's attempt is then over before LogOn tests
    // connected().
    connect(dialog.tiAuto, &QTimer::timeout, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    loop.exec();
}

void TfmRFS::LogOn()
{
    delete fmConnectOn;
    fmConnectOn = new TfmConnectOn(ConnectOnVariant::Refresh, *this, this);
    // The automatic logon is used up here: pautoG is copied and cleared, so a second LogOn finds
    // false. With currMoreInstall set, p_autoConnect keeps the value it already had.
    if (!currMoreInstall) {
        p_autoConnect = pautoG;
        pautoG = false;
    }
    // A modal dialog would block an unattended run for good, so it opens there only for an
    // automatic logon that has a password.
    if (UnattendedDialogs::withoutOperator() && (!p_autoConnect || currPassword.isEmpty())) {
        // Nobody could fill the dialog in: the run ends without a session.
        writeRunLog(QStringLiteral("Connect: ni operaterja za prijavo %1@%2").arg(currUser, currServer));
    } else {
        Dialogs::execModal(*fmConnectOn);
        waitForAutoConnect(*fmConnectOn);
    }
    if (!connected() && p_autoConnect) {
        // A refused automatic logon waits for an operator, when there is one.
        p_autoConnect = false;
        if (UnattendedDialogs::operatorPresent()) Dialogs::execModal(*fmConnectOn);
    }
    // This runs after a failed logon too, so the transfer menus are greyed again when a new
    // attempt leaves no session.
    EnableTransferMenus(connected());
    setWindowTitle(pOrgMainCaption + QStringLiteral("       ") + currServer.toUpper());
    if (!connected()) return;
    try {
        TOracleQuery user;
        user.SetSession(osOracle);
        // Both sides are put in upper case, so the user matches however the name was typed. When
        // no row is found, currInitParam keeps its earlier value.
        user.SetSQLText(QStringLiteral("select USERDEF1 from ZARN.ZSEC_USERS where upper(username)=upper(:upor)"));
        user.DeclareVariable(QStringLiteral("upor"), otString);
        user.SetVariable(QStringLiteral("upor"), currUser);
        user.Execute();
        if (!user.Eof()) currInitParam = user.FieldAsString(0);
    } catch (const std::exception&) {
        // Without the rights table the logging parameter stays as it was.
    }
}

void TfmRFS::EnableTransferMenus(bool enabled)
{
    mmOsvezevanje->setEnabled(enabled);
    mmPriprava->setEnabled(enabled);
}

void TfmRFS::InitLogParam()
{
    // Without a session this returns silently, so a menu action can call it without testing first.
    if (!connected()) return;
    try {
        TOracleQuery block;
        block.SetSession(osOracle);
        block.SetSQLText(zamenjave(QStringLiteral("begin ZARN.pckLogParam.initParam(:param); end;"),
                                   QStringLiteral("SQL")));
        block.DeclareVariable(QStringLiteral("param"), otString);
        block.SetVariable(QStringLiteral("param"), currInitParam);
        block.Execute();
    } catch (const std::exception&) {
        // The logging parameter is a nicety of the business schema.
    }
}

void TfmRFS::mmActivateLargeRBClick()
{
    // The text is the state to switch to, not the present one: a checked action asks for OFFLINE,
    // an unchecked one for ONLINE.
    const QString state = mmActivateLargeRB->isChecked() ? QStringLiteral("OFFLINE") : QStringLiteral("ONLINE");
    try {
        // quTemporary is a shared query, so variables left by an earlier statement are dropped
        // before new ones are declared.
        quTemporary->DeleteVariables();
        quTemporary->SetSQLText(QStringLiteral("begin zorv_util.activateLARGERB(:segment, :state); end;"));
        quTemporary->DeclareVariable(QStringLiteral("segment"), otString);
        quTemporary->DeclareVariable(QStringLiteral("state"), otString);
        quTemporary->SetVariable(QStringLiteral("segment"), currLargeRBName);
        quTemporary->SetVariable(QStringLiteral("state"), state);
        quTemporary->Execute();
    } catch (const std::exception& error) {
        reportFailure(QStringLiteral("ERROR ON PUTING LARGE RB ") + state + p_crlf + p_crlf +
                      QString::fromUtf8(error.what()));
        return;
    }
    // The mark flips only after Execute has succeeded; the return in the handler above leaves it
    // showing the old state.
    mmActivateLargeRB->setChecked(!mmActivateLargeRB->isChecked());
    if (!declRunParam) Dialogs::showMessage(QStringLiteral("LARGE RB is ") + state);
}

void TfmRFS::NapolniMUuser()
{
    // Defaults are set before the lookup, so they hold both for a single installation and for a
    // user without a row in the table. A database error is not caught here and reaches the caller.
    currInstanceAs = currServer;
    currUserAsZarn = QStringLiteral("ZARN");
    currUserAsVuzodi = QStringLiteral("VUZODI");
    if (!currMoreInstall) return;
    TOracleQuery row;
    row.SetSession(osOracle);
    row.SetSQLText(QStringLiteral(
        "select INSTANCE, USER_ZARN, USER_VUZODI from ZORV_UTIL.ZORV_INSTALATIONS where userName=:upor"));
    row.DeclareVariable(QStringLiteral("upor"), otString);
    row.SetVariable(QStringLiteral("upor"), currUser);
    row.Execute();
    if (row.Eof()) return;
    currInstanceAs = row.FieldAsString(0);
    currUserAsZarn = row.FieldAsString(1);
    currUserAsVuzodi = row.FieldAsString(2);
}
