// The main window's part in unattended runs: the run over the databases of instance.txt,
// the saved logon and the audit logon.
#include "AuditLocation.h"
#include "CommandList.h"
#include "ConfiguredPasswords.h"
#include "Main.h"
#include "Paths.h"
#include "RunLog.h"
#include "RunOutcome.h"
#include "SavedLogin.h"
#include "TOracleSession.h"
#include "TextFile.h"
#include "UnattendedDialogs.h"

#include <QAction>
#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr int kMostDatabases = 20;

// The aliases of instance.txt in the program folder; none when it cannot be read.
QStringList instanceDatabases()
{
    const auto text = win::readTextFile(win::programFile(QStringLiteral("instance.txt")));
    if (!text) return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList aliases;
    for (const QString& line : text->split(lineBreak)) {
        if (line.trimmed().isEmpty()) continue;
        aliases << line.trimmed();
        if (aliases.size() == kMostDatabases) break;
    }
    return aliases;
}

} // namespace

void TfmMain::ReadLoginData()
{
    const SavedLogin::Logon saved = SavedLogin::read();
    if (!saved.isComplete()) return;
    connUser = saved.user;
    connPassword = saved.password;
    connServer = saved.alias;
}

void TfmMain::IzvediCeloSkripto()
{
    const CommandLine::Parameters parameters{runParamType, runParamValue1, runParamValue2, runParamValue3};
    const QStringList databases = instanceDatabases();
    const qsizetype passes = std::max<qsizetype>(1, databases.size());
    // The databases of instance.txt that a run ended early leaves untouched.
    const auto logSkipped = [&databases](qsizetype pass) {
        if (pass + 1 < databases.size())
            RunLog::write(QStringLiteral("The run ends; these databases of instance.txt are skipped: ") +
                          databases.mid(pass + 1).join(QStringLiteral(", ")));
    };
    for (qsizetype pass = 0; pass < passes; ++pass) {
        if (!databases.isEmpty()) {
            connServer = databases[pass];
            osOracle->LogOff();
            RunLog::write(QStringLiteral("Database ") + connServer);
        }
        if (currMinimizedMain == u"D") minimizeMain(true);
        if (!osOracle->Connected()) {
            // The operator confirms each logon; nobody can where no windows are seen.
            pAutoG = UnattendedDialogs::withoutOperator();
            tbConnectClick();
            if (closed_) {
                logSkipped(pass);
                return;
            }
        }
        CommandList list(*this, CommandList::Mode::Database);
        if (osOracle->Connected()) {
            const auto lines = parameters.list();
            if (!lines) {
                RunOutcome::fail(
                    QStringLiteral("The command file %1 cannot be read.").arg(parameters.commandFile()));
                endProgram();
                return;
            }
            list.run(*lines);
        } else {
            RunOutcome::fail(QStringLiteral("No logon to %1: its list did not run.").arg(connServer));
        }
        if (closed_ || list.programEnded) {
            logSkipped(pass);
            return;
        }
        if (currLargeRB == u"D") {
            currLargeRB = QStringLiteral("N");
            mmActivateLargeRB->setChecked(true);
            mmActivateLargeRBClick();
        }
        if (pass + 1 < passes) continue;
        if (list.listRan && !list.keepOpen) {
            UnattendedDialogs::start(*tiCloseForm);
        } else if (UnattendedDialogs::withoutOperator()) {
            RunOutcome::fail(
                QStringLiteral("The run left work for an operator, and there is none: the program ends."));
            UnattendedDialogs::start(*tiCloseForm);
        }
    }
}

void TfmMain::auditAfterLogon(const QString& passwordBefore)
{
    const AuditLocation location = AuditLocation::find(*osOracle);
    p_hostAudit = location.kind;
    p_hostAuditUpor = location.linkUser;
    p_hostAuditHost = location.linkHost;
    if (!p_ScriptAudit) return;
    p_ScriptAudit = false;
    if (p_hostAudit == u"N") {
        RunOutcome::fail(
            QStringLiteral("Audit-script mode: %1 has no audit tables; the program ends.").arg(connUser));
        endProgram();
        return;
    }
    if (p_hostAudit == u"Z") {
        const bool samePassword = !passwordBefore.isEmpty() && connUser == p_hostAuditUpor;
        connPassword =
            samePassword ? passwordBefore : ConfiguredPasswords::read(ConfiguredPasswords::kAuditPassword);
        connUser = p_hostAuditUpor;
        connServer = p_hostAuditHost;
    }
    pAutoG = true;
    if (runLogonDialog()) endProgram();
}
