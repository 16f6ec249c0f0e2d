#include "CommandList.h"

#include "CommandWindows.h"
#include "Dialogs.h"
#include "IExec.h"
#include "Main.h"
#include "PasswordMask.h"
#include "Paths.h"
#include "TextFile.h"
#include "ResultFiles.h"
#include "RunLog.h"
#include "RunOutcome.h"
#include "SchemaNames.h"
#include "Script.h"
#include "ScriptStore.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "UnattendedDialogs.h"
#include "UnattendedLogon.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using CommandLine::Command;

namespace {

const QString kAuditDatabase = QStringLiteral("ZORVAUDT");

const QStringList kAuditLinkCheck = {
    QStringLiteral("SELECT SUM(NUM) NUM FROM (SELECT COUNT(*) AS NUM FROM DBA_DB_LINKS WHERE owner = 'ZARN' "
                   "AND DB_LINK = 'ZORVAUDT' UNION ALL SELECT COUNT(*) AS NUM FROM zarn.audit_params WHERE "
                   "dblink_n IS NOT NULL)"),
};

// The commands of ordinary runs that multi-installation runs do not serve.
const QStringList kNotForInstallations = {QStringLiteral("COMPARE"), QStringLiteral("CHECK_TABLES"),
                                          QStringLiteral("SHOWLOG")};

// A parameter the window keeps at its default: not given, or "NULL".
bool given(const QString& parameter)
{
    return !parameter.isEmpty() && parameter != u"NULL";
}

// A line as the log shows it; only the loader's command carries logons to mask.
QString loggedLine(const Command& command)
{
    const QString line =
        QStringLiteral("%1 %2 %3 %4").arg(command.command, command.p1, command.p2, command.p3).trimmed();
    return command.command == u"IMPORT" ? ora::maskedCommandLine(line) : line;
}

} // namespace

QString versionCheckFile()
{
    return win::mapDriveDefault(QStringLiteral("c:\\prenos\\zorv_sql.err"));
}

CommandList::CommandList(TfmMain& main, Mode mode) : main_(main), mode_(mode) {}

void CommandList::run(const QStringList& lines)
{
    listRan = !lines.isEmpty();
    int lineNumber = 0;
    for (const QString& line : lines) {
        ++lineNumber;
        const QString text =
            mode_ == Mode::Installation ? main_.zamenjave(line, QStringLiteral("UKAZ")) : line;
        const Command command = CommandLine::parseCommandLine(text);
        // The first CONNECT was taken at start; every later one, on whatever line, logs on
        // again, so that nothing runs as another user than the list names.
        const bool isConnect = command.command == u"CONNECT";
        const bool logsOnAgain = isConnect && std::exchange(connectTaken_, true);
        // After a refused CONNECT nothing runs until a CONNECT logs on again.
        if (skipping_ && !logsOnAgain) {
            if (!command.command.isEmpty())
                RunLog::write(QStringLiteral("Line %1 skipped, no logon since the refused CONNECT: %2")
                                  .arg(QString::number(lineNumber), loggedLine(command)));
            continue;
        }
        try {
            if (logsOnAgain)
                connect(command, lineNumber);
            else if (!isConnect)
                dispatch(command, lineNumber);
        } catch (const std::exception& error) {
            Dialogs::showException(error);
            fail(command.command + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        }
        if (stop || programEnded || main_.isClosed()) break;
    }
}

void CommandList::fail(const QString& reason)
{
    RunOutcome::fail(reason);
}

void CommandList::dispatch(const Command& command, int lineNumber)
{
    const QString& word = command.command;
    if (mode_ == Mode::Installation && kNotForInstallations.contains(word)) {
        RunLog::write(word + QStringLiteral(": not run for an installation."));
        return;
    }
    if (word == u"OWNER") {
        main_.currOwner = command.p1;
        return;
    }
    using Handler = void (CommandList::*)(const Command&);
    static const std::pair<const char*, Handler> commands[] = {
        {"LARGERB", &CommandList::largeRb},    {"RESTRICTEDLOGIN", &CommandList::restrictedLogin},
        {"SCRIPT", &CommandList::script},      {"GRANT", &CommandList::grant},
        {"COMPARE", &CommandList::compare},    {"CHECK_TABLES", &CommandList::checkTables},
        {"SISTEM", &CommandList::systemCheck}, {"IZVEDISQL", &CommandList::runQueryFile},
        {"REFRESH", &CommandList::refresh},    {"LASTVERSIONCHECK", &CommandList::lastVersionCheck},
        {"IMPORT", &CommandList::import},      {"VERSION", &CommandList::version},
        {"ERRORS", &CommandList::errors},      {"SHOWLOG", &CommandList::showLog},
    };
    for (const auto& [name, handler] : commands) {
        if (word != QLatin1String(name)) continue;
        RunLog::write(loggedLine(command));
        (this->*handler)(command);
        return;
    }
    const QString unknown = CommandLine::unknownCommand(QStringLiteral("Line %1").arg(lineNumber), command);
    if (!unknown.isEmpty()) fail(unknown);
}

void CommandList::largeRb(const Command& command)
{
    if (!command.p2.isEmpty()) main_.currLargeRBName = command.p2;
    const bool off = command.p1 == u"OFF";
    main_.mmActivateLargeRB->setChecked(off);
    main_.currLargeRB = off ? QStringLiteral("N") : QStringLiteral("D");
    const bool checkedBefore = main_.mmActivateLargeRB->isChecked();
    main_.mmActivateLargeRBClick();
    if (main_.mmActivateLargeRB->isChecked() == checkedBefore)
        fail(QStringLiteral("LARGERB: the segment %1 was not switched.").arg(main_.currLargeRBName));
}

void CommandList::restrictedLogin(const Command& command)
{
    if (command.p1 != u"ENABLE" && command.p1 != u"DISABLE") return;
    if (!main_.setRestrictedSession(command.p1)) {
        fail(QStringLiteral("RESTRICTEDLOGIN: ") + main_.napakaRestricted);
        return;
    }
    if (command.p1 != u"ENABLE" || command.p2 != u"STOP") return;
    for (;;) {
        const QString sessions = main_.listUnrestrictedSessions(QStringLiteral("K"));
        if (sessions.isEmpty()) return;
        const QString question = main_.nizRestricted + QStringLiteral("\r\n\r\n") + sessions;
        // Nobody can answer: the run ends rather than wait on sessions for ever.
        const bool terminate = UnattendedDialogs::withoutOperator()
                                   ? (RunLog::write(question), true)
                                   : Dialogs::messageBox(question, mtWarning, {mbYes, mbNo}) == mrYes;
        if (terminate) {
            main_.setRestrictedSession(QStringLiteral("DISABLE"));
            stop = true;
            fail(QStringLiteral("RESTRICTEDLOGIN: the run was ended because of sessions without the right."));
            return;
        }
    }
}

bool CommandList::auditDatabaseLinked()
{
    try {
        TOracleQuery check;
        check.SetSession(main_.osOracle);
        check.SetSQL(kAuditLinkCheck);
        check.Execute();
        return !check.Eof() && check.FieldAsInteger(0) == 2;
    } catch (const std::exception&) {
        return false;
    }
}

void CommandList::connect(const Command& command, int lineNumber)
{
    RunLog::write(QStringLiteral("CONNECT %1 %2").arg(command.p1, command.p3).trimmed());
    if (mode_ == Mode::Database && command.p3 == kAuditDatabase && main_.osOracle->Connected()) {
        if (!auditDatabaseLinked()) {
            programEnded = true;
            fail(QStringLiteral("CONNECT: the audit database ZORVAUDT is not set up; the program ends."));
            main_.endProgram();
            return;
        }
        main_.connServer = kAuditDatabase;
    }
    UnattendedLogon::prepare(main_, command.p1, command.p2);
    if (mode_ == Mode::Installation) {
        // The line was rewritten for the installation before: its ZARN, and the password
        // after it, already stand as the substitute's name.
        if (main_.connUser == u"ZARN" || main_.connUser == main_.currUserAsZarn.toUpper()) {
            main_.connUser = main_.currUserAsZarn;
            main_.connPassword = main_.currPassAsZarn;
        } else if (main_.connUser == u"VUZODI" || main_.connUser == main_.currUserAsVuzodi.toUpper()) {
            main_.connUser = main_.currUserAsVuzodi;
            main_.connPassword = main_.currPassAsVuzodi;
        }
    }
    // The previous user's session ends here, so that nothing runs as that user when the
    // new logon is refused.
    main_.osOracle->LogOff();
    const bool connected = main_.logOnForList();
    if (main_.isClosed()) programEnded = true;
    skipping_ = !connected;
    if (!connected)
        fail(QStringLiteral(
                 "Line %1: the logon of %2 to %3 failed; the lines up to the next CONNECT are skipped.")
                 .arg(QString::number(lineNumber), main_.connUser, main_.connServer));
}

void CommandList::script(const Command& command)
{
    if (mode_ == Mode::Installation) {
        ScriptStore::Filter deployed;
        deployed.script = command.p1;
        deployed.owner = main_.connUser;
        if (ScriptStore::count(*main_.osOracle, deployed) > 0) {
            RunLog::write(
                QStringLiteral("SCRIPT %1 was deployed for %2 before (%3): nothing runs again.")
                    .arg(command.p1, main_.connUser, ScriptStore::summary(*main_.osOracle, deployed)));
            return;
        }
    }
    main_.pExecuteScriptNapaka = false;
    TfmScript runner;
    runner.setAutomation(command.p1, command.p2);
    Dialogs::execModal(runner);
    for (const QString& line : std::as_const(runner.p_log))
        RunLog::write(line);
    if (runner.p_napaka || main_.pExecuteScriptNapaka)
        fail(QStringLiteral("SCRIPT %1: the deployment failed.").arg(command.p1));
}

bool CommandList::runWindow(const QString& command, const QString& className, const QVariantMap& fields)
{
    const int failuresBefore = RunOutcome::failures();
    const CommandWindows::Outcome outcome = CommandWindows::runModal(className, fields);
    // A window that failed the run itself has said why.
    const bool windowFailed = RunOutcome::failures() > failuresBefore;
    if (!outcome.available)
        fail(CommandWindows::notAvailable(command, className));
    else if (outcome.failed && !windowFailed)
        fail(QStringLiteral("%1: the window %2 reported a failure.").arg(command, className));
    return outcome.available && !outcome.failed && !windowFailed;
}

void CommandList::startWindow(const QString& command, const QString& className, const QVariantMap& fields)
{
    if (!CommandWindows::startModeless(main_, className, fields))
        fail(CommandWindows::notAvailable(command, className));
}

QString CommandList::organisation()
{
    return main_.GetParam107(QStringLiteral("aiOrganizationBPI"));
}

void CommandList::grant(const Command& command)
{
    QString grantee = command.p2;
    // WMX stands for the installation's own group role.
    if (mode_ == Mode::Installation && grantee == u"WMX")
        grantee = SchemaNames::installationGroupRole(main_.currUserAsVuzodi);
    runWindow(QStringLiteral("GRANT"), QStringLiteral("TfmGrantAll"),
              {{QStringLiteral("edFilter"), QStringLiteral("%")},
               {QStringLiteral("rbGrant"), true},
               {QStringLiteral("edOwner"), command.p1},
               {QStringLiteral("edUporabnik"), grantee},
               {QStringLiteral("pAuto"), true}});
}

void CommandList::compare(const Command& command)
{
    main_.userVhodniParametri();
    const QString differences = command.p3.isEmpty() ? QStringLiteral("a:\\razlike.txt") : command.p3;
    const ResultFiles::Name file =
        ResultFiles::resultFileName(differences, QStringLiteral("DF"), organisation());
    runWindow(QStringLiteral("COMPARE"), QStringLiteral("TfmCmpStru"),
              {{QStringLiteral("pAuto"), true},
               {QStringLiteral("edfSource"), command.p1},
               {QStringLiteral("edfDest"), command.p2},
               {QStringLiteral("pShraniDir"), file.name}});
}

void CommandList::checkTables(const Command& command)
{
    QVariantMap fields = {{QStringLiteral("pAuto"), true},
                          {QStringLiteral("cbCascade"), command.p3 == u"CASCADE"},
                          {QStringLiteral("tiStart"), true}};
    if (given(command.p1)) fields.insert(QStringLiteral("edUser"), command.p1);
    if (given(command.p2)) fields.insert(QStringLiteral("edTabFilter"), command.p2);
    startWindow(QStringLiteral("CHECK_TABLES"), QStringLiteral("TfmValiStru"), fields);
}

void CommandList::systemCheck(const Command& command)
{
    const QString folder = command.p1.isEmpty() ? QStringLiteral("a:\\sistem.txt") : command.p1;
    const QString report = ResultFiles::resultFileName(folder, QStringLiteral("SI"), organisation()).name;
    runWindow(QStringLiteral("SISTEM"), QStringLiteral("TfmSysCheck"),
              {{QStringLiteral("pAuto"), true},
               {QStringLiteral("edShrani"), report},
               {QStringLiteral("edShraniSHR"), ResultFiles::sharedReportName(report)}});
}

void CommandList::runQueryFile(const Command& command)
{
    const QString result = ResultFiles::resultFileName(command.p1, QStringLiteral("QU"), organisation()).name;
    runWindow(QStringLiteral("IZVEDISQL"), QStringLiteral("TfmSQLPart"),
              {{QStringLiteral("pAuto"), true},
               {QStringLiteral("pFile"), command.p1},
               {QStringLiteral("pShraniFile"), result + QStringLiteral(".txt")}});
}

void CommandList::refresh(const Command& command)
{
    startWindow(QStringLiteral("REFRESH"), QStringLiteral("TfmRefresh"),
                {{QStringLiteral("refreshFile"), command.p1}});
}

void CommandList::lastVersionCheck(const Command& command)
{
    QString failure;
    try {
        if (main_.lastVersionApplied(command.p1 + u',')) return;
        failure = QStringLiteral("LASTVERSIONCHECK: none of the versions %1 is applied.").arg(command.p1);
    } catch (const std::exception& error) {
        // A check that cannot be made stops the list as a failed one does.
        failure = QStringLiteral("LASTVERSIONCHECK: the versions %1 cannot be checked: %2")
                      .arg(command.p1, QString::fromUtf8(error.what()));
    }
    if (mode_ == Mode::Database) {
        keepOpen = false;
        listRan = true;
    }
    stop = true;
    const QString path = versionCheckFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const QString problem = win::writeAnsiLines(path, {command.p1}); !problem.isEmpty()) {
        Dialogs::showError(problem);
        fail(QStringLiteral("LASTVERSIONCHECK: %1 cannot be written.").arg(path));
        return;
    }
    fail(failure);
}

void CommandList::import(const Command& command)
{
    const QString commandLine = main_.currLoader + u' ' + command.p1;
    int exitCode = 0;
    try {
        exitCode = ExecAndWait(commandLine);
    } catch (const std::exception& error) {
        stop = true;
        const QString message =
            QString::fromUtf8(error.what()).replace(commandLine, ora::maskedCommandLine(commandLine));
        Dialogs::showError(message);
        fail(QStringLiteral("IMPORT: ") + message);
        return;
    }
    if (exitCode == 0) {
        if (mode_ == Mode::Database) keepOpen = false;
        return;
    }
    if (mode_ == Mode::Database) keepOpen = true;
    Dialogs::showMessage(QStringLiteral("NAPAČEN LOAD UKAZ: ") + ora::maskedCommandLine(commandLine));
    fail(QStringLiteral("IMPORT: the loader ended with the code %1.").arg(exitCode));
}

void CommandList::version(const Command& command)
{
    main_.VersionOK = false;
    const QString versionFile = command.p1 + QStringLiteral(".VER");
    const bool ran =
        runWindow(QStringLiteral("VERSION"), QStringLiteral("TfmCheckVersion"),
                  {{QStringLiteral("pFile"), versionFile},
                   {QStringLiteral("pUser"), command.p2},
                   {QStringLiteral("pObjects"), command.p3.isEmpty() ? QStringLiteral("ALL") : command.p3},
                   {QStringLiteral("pAuto"), true}});
    if (ran && main_.VersionOK) {
        const QString file = win::resolvePathCaseInsensitive(versionFile);
        const QString copy = file.left(file.size() - 3) + QStringLiteral("COP");
        if (QFile::exists(copy)) QFile::remove(copy);
        if (!QFile::rename(file, copy))
            fail(QStringLiteral("VERSION: %1 cannot be renamed to %2.").arg(file, copy));
        return;
    }
    if (ran) fail(QStringLiteral("VERSION: the objects differ from %1.").arg(versionFile));
    if (mode_ == Mode::Database) listRan = false;
}

void CommandList::errors(const Command& command)
{
    QString owner = command.p1.isEmpty() || command.p1 == u"AUDIT" ? main_.connUser : command.p1;
    if (mode_ == Mode::Installation) {
        if (owner == u"ZARN")
            owner = main_.currUserAsZarn;
        else if (owner == u"VUZODI")
            owner = main_.currUserAsVuzodi;
    }
    const bool clean = runWindow(QStringLiteral("ERRORS"), QStringLiteral("TfmErrors"),
                                 {{QStringLiteral("edOwner"), owner},
                                  {QStringLiteral("pAuto"), true},
                                  {QStringLiteral("closeAtEnd"), mode_ == Mode::Installation}});
    if (!clean && mode_ == Mode::Database) listRan = false;
}

void CommandList::showLog(const Command& command)
{
    runWindow(QStringLiteral("SHOWLOG"), QStringLiteral("TfmZorvLog"),
              {{QStringLiteral("cbKind"), command.p1}, {QStringLiteral("autoStart"), true}});
}
