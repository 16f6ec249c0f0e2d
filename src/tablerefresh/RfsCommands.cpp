// Unattended runs: the command line, command scripts and their commands.
#include "fmRFS.h"

#include "Dialogs.h"
#include "Errors.h"
#include "InstallationFile.h"
#include "PasswordMask.h"
#include "Paths.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "TextFile.h"
#include "UnattendedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

namespace {

bool isMultiInstallationScript(const QString& parameter)
{
    return parameter.startsWith(QStringLiteral("@MU_"), Qt::CaseInsensitive);
}

} // namespace

void TfmRFS::readCommandLine(const QStringList& arguments)
{
    declRunParam = !arguments.isEmpty();
    QString* values[] = {&runParamType,   &runParamvalue1, &runParamvalue2,
                         &runParamvalue3, &runParamvalue4, &runParamvalue5};
    for (int i = 0; i < 6; ++i) *values[i] = arguments.value(i);
    if (arguments.size() >= 5) {
        setSaveDir(resolveDirectory(runParamvalue3));
        currDirLog = resolveDirectory(runParamvalue3);
    }
    if (arguments.size() >= 6) currDirLog = resolveDirectory(runParamvalue4);
}

bool TfmRFS::loadScript(const QString& parameter, QStringList& lines)
{
    const QString name = parameter.mid(1);
    const QString path = win::resolvePathCaseInsensitive(name);
    const auto text = win::readTextFile(path);
    if (!text) {
        failRun(QStringLiteral("Ukazne datoteke %1 ni mogoče prebrati.").arg(name));
        return false;
    }
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    lines = text->split(lineBreak);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    return true;
}

bool TfmRFS::stepsBeforeLogon()
{
    if (isMultiInstallationScript(runParamType)) {
        currMoreInstall = true;
        p_autoConnect = true;
    }
    if (!runParamType.startsWith(u'@')) return true;
    pAutomatika = true;
    if (!loadScript(runParamType, p_sl)) {
        // Nothing runs: the window stays open with the error, or ends the run unattended.
        if (UnattendedDialogs::withoutOperator()) close();
        return false;
    }
    const CommandWords first = SplitCommandLine(p_sl.value(0));
    if (first.command == u"CONNECT") {
        currUser = first.arg1;
        currPassword = first.arg2;
        currServer = first.arg3;
        p_autoConnect = true;
        pautoG = connectGeslo(currServer, currUser, first.arg2, currPassword);
    }
    return true;
}

void TfmRFS::stepsAfterLogon()
{
    currMoreInstall = InstallationFile::marks(currServer);
    if (currMoreInstall) setWindowTitle(p_nizMain + QStringLiteral("  ") + currUser + u'@' + currServer +
                                        QStringLiteral("  (MULTIUSER) "));
    InitLogParam();
    if (declRunParam) {
        p_installations.clear();
        try {
            if (currMoreInstall) loadInstallations();
        } catch (const std::exception& error) {
            // Without its installations the run cannot go on.
            failRun(QStringLiteral("Seznama instalacij ZORV_UTIL.ZORV_INSTALATIONS ni mogoče prebrati: ") +
                    QString::fromUtf8(error.what()));
            if (UnattendedDialogs::withoutOperator()) close();
            return;
        }
        UnattendedDialogs::start(*tiAutoStart);
    } else {
        NapolniMUuser();
        p_autoConnect = true;
    }
}

void TfmRFS::loadInstallations()
{
    TOracleQuery list;
    list.SetSession(osOracle);
    list.SetSQLText(QStringLiteral("select * from ZORV_UTIL.ZORV_INSTALATIONS order by userIndex"));
    list.Execute();
    for (; !list.Eof(); list.Next())
        p_installations << RfsInstallation{list.FieldAsString(QStringLiteral("INSTANCE")),
                                           list.FieldAsString(QStringLiteral("USER_ZARN")),
                                           list.FieldAsString(QStringLiteral("PASS_ZARN")),
                                           list.FieldAsString(QStringLiteral("USER_VUZODI")),
                                           list.FieldAsString(QStringLiteral("PASS_VUZODI"))};
}

void TfmRFS::tiAutoStartTimer()
{
    tiAutoStart->stop();
    // Each installation logs on as its own user; the window's logon comes back after.
    const auto restoreLogon = qScopeGuard(
        [this, user = currUser, server = currServer, password = currPassword] {
            currUser = user;
            currServer = server;
            currPassword = password;
        });
    // The program ends after the list, also when a command ends it with an error.
    struct CloseAtEnd
    {
        TfmRFS* rfs;
        ~CloseAtEnd()
        {
            QMetaObject::invokeMethod(rfs, &QWidget::close, Qt::QueuedConnection);
        }
    } closeAtEnd{this};
    try {
        if (currMoreInstall) {
            for (const RfsInstallation& installation : std::as_const(p_installations)) {
                currInstanceAs = installation.instance;
                currUserAsZarn = installation.userZarn;
                currPassAsZarn = installation.passZarn;
                currUserAsVuzodi = installation.userVuzodi;
                currPassAsVuzodi = installation.passVuzodi;
                currServer = installation.instance;
                writeRunLog(QStringLiteral("Instalacija %1 (%2)").arg(installation.userZarn, installation.instance));
                RunCommandList();
            }
        } else {
            RunCommandList();
        }
    } catch (const std::exception& error) {
        failRun(QString::fromUtf8(error.what()));
        throw EAbort();
    }
}

void TfmRFS::RunCommandList()
{
    p_replikacija = false;
    largeRbToSwitchOff_ = false;
    skipToConnect_ = false;
    p_sl.clear();
    if ((connected() || declRunParam) && !runParamType.isEmpty()) {
        if (!runParamType.startsWith(u'@')) {
            p_sl << QStringList{runParamType, runParamvalue1, runParamvalue2, runParamvalue3}.join(u' ');
        } else {
            if (!loadScript(runParamType, p_sl)) return;
            if (runParamvalue1 != u"NULL") p_sourceBase = runParamvalue1;
            if (runParamvalue2 != u"NULL") p_destBase = runParamvalue2;
            currInclude = runParamvalue3;
        }
    }
    stopList_ = false;
    for (const QString& line : std::as_const(p_sl)) {
        pAutomatika = true;
        const ScriptLine script = classifyScriptLine(line, currInclude);
        if (!script.runs) continue;
        runCommand(script.words, line);
        // A routine that failed ends the run at that point, as its error box would.
        if (stopList_) break;
    }
    if (largeRbToSwitchOff_) {
        largeRbToSwitchOff_ = false;
        mmActivateLargeRB->setChecked(true);
        mmActivateLargeRBClick();
    }
}

void TfmRFS::runCommand(const CommandWords& words, const QString& line)
{
    const QString logged = loggedScriptLine(line, words);
    if (words.command == u"CONNECT") {
        skipToConnect_ = !commandConnect(words, logged);
        return;
    }
    if (skipToConnect_) {
        RunOutcome::fail(QStringLiteral("Ni seje, ukaz je preskočen: ") + logged);
        return;
    }
    static const QStringList known{QStringLiteral("LARGERB"), QStringLiteral("REFRESH"), QStringLiteral("PREPARE"),
                                   QStringLiteral("SQL"), QStringLiteral("REPLIKACIJA")};
    if (!known.contains(words.command)) return;
    writeRunLog(logged);
    try {
        if (words.command == u"LARGERB")
            commandLargeRB(words);
        else if (words.command == u"REFRESH")
            commandRefresh(words);
        else if (words.command == u"PREPARE")
            commandPrepare(words);
        else if (words.command == u"SQL")
            commandSql(words);
        else
            commandReplikacija();
    } catch (const std::exception& error) {
        stopList_ = true;
        failRun(QString::fromUtf8(error.what()));
    }
}

void TfmRFS::failRun(const QString& text)
{
    RunOutcome::fail(text);
    if (!pAutomatika) Dialogs::showError(text);
}

bool TfmRFS::commandConnect(const CommandWords& words, const QString& logged)
{
    const QString database = resolveDatabasePlaceholder(words.arg3, p_sourceBase, p_destBase);
    pautoG = connectGeslo(database, words.arg1, words.arg2, currPassword);
    if (!words.arg1.isEmpty()) currUser = words.arg1;
    if (!database.isEmpty()) currServer = database;
    if (currMoreInstall) {
        currServer = currInstanceAs;
        if (currUser == u"ZARN") {
            currUser = currUserAsZarn;
            currPassword = currPassAsZarn;
        } else if (currUser == u"VUZODI") {
            currUser = currUserAsVuzodi;
            currPassword = currPassAsVuzodi;
        }
    }
    // The log names the user and the database the line really reaches: an installation's
    // own, or the database of a placeholder.
    const QString reached = currUser + u'@' + currServer;
    writeRunLog(reached == words.arg1 + u'@' + words.arg3 ? logged : logged + QStringLiteral(" -> ") + reached);
    if (!fmConnectOn) fmConnectOn = new TfmConnectOn(ConnectOnVariant::Refresh, *this, this);
    fmConnectOn->edUser->setText(currUser);
    fmConnectOn->edPassword->setText(currPassword);
    fmConnectOn->setDatabaseText(currServer);
    fmConnectOn->btConnectClick();
    if (!connected()) {
        RunOutcome::fail(QStringLiteral("NEDOVOLJEN DOSTOP: %1@%2").arg(currUser, currServer));
        // A refused logon waits for an operator; without one the commands up to the next
        // CONNECT are skipped.
        if (UnattendedDialogs::operatorPresent()) {
            p_autoConnect = pautoG;
            Dialogs::execModal(*fmConnectOn);
            waitForAutoConnect(*fmConnectOn);
        }
    }
    EnableTransferMenus(connected());
    setWindowTitle(pOrgMainCaption + QStringLiteral("       ") + currUser.toUpper() + u'@' + currServer.toUpper() +
                   (InstallationFile::marks(currServer) ? QStringLiteral("  (MULTIUSER) ") : QString()));
    return connected();
}

void TfmRFS::commandLargeRB(const CommandWords& words)
{
    const bool off = words.arg1 == u"OFF";
    mmActivateLargeRB->setChecked(off);
    largeRbToSwitchOff_ = !off;
    mmActivateLargeRBClick();
}

void TfmRFS::commandSql(const CommandWords& words)
{
    const QString statement = words.arg1.mid(1, words.arg1.size() - 2);
    try {
        quSQL->DeleteVariables();
        quSQL->SetSQLText(statement);
        quSQL->Execute();
    } catch (const std::exception& error) {
        RunOutcome::fail(QString::fromUtf8(error.what()));
        Dialogs::showMessage(QStringLiteral("NAPAKA pri izvajanju: ") + ora::maskedStatement(statement));
    }
}

void TfmRFS::commandReplikacija()
{
    p_replikacija = true;
    setSaveDir(currReplSaveDir);
    currDirLog = currReplDirLog;
    LoadLastRefreshes();
}

void TfmRFS::pressFamily(const FamilyStep& step, const QString& folder)
{
    if (step.path && !folder.isEmpty()) step.path->setText(folder);
    if (step.checkOnly) step.checkOnly->setChecked(false);
    if (step.automatic) pAutomatika = true;
    step.menu->trigger();
    step.button->click();
}

void TfmRFS::commandRefresh(const CommandWords& words)
{
    const QHash<QString, FamilyStep> families{
        {QStringLiteral("SKS"), {edPotSKS, cbSKSsamoPreverjanje, false, mmOsvSKS, btOsveziSKS}},
        {QStringLiteral("OBR"), {edPotOBR, cbOBRsamoPreverjanje, false, mmOsvOBR, btOsveziOBR}},
        {QStringLiteral("GRUPE"), {edPotOBR, nullptr, true, mmOsvGrupe, btOsveziGrupe}},
        {QStringLiteral("GRUPE023"), {edPotOBR, nullptr, true, mmOsvGrupe023, btOsveziGrupe023}},
        {QStringLiteral("PALETE"), {edPotOBR, nullptr, true, mmOsvPalete, btOsveziPalete}},
        {QStringLiteral("ANALIZEHC"), {edPotOBR, nullptr, true, mmOsvAnalize, btAHCOsvezi}},
        {QStringLiteral("PARAM"), {nullptr, cbOBRsamoPreverjanje, false, mmOsvParametri, btOsveziParam}},
    };
    for (const QString& item : refreshItems(words.arg1)) {
        if (const auto family = families.constFind(item); family != families.cend()) {
            pressFamily(*family, words.arg2);
        } else {
            mmOsvSplosne->trigger();
            currTabela = item;
            const QString folder = words.arg2.isEmpty() ? currSaveDir : resolveDirectory(words.arg2);
            edOsvFile->setText(folder + item + QStringLiteral(".str"));
            cbNSamoPreverjanje->setChecked(false);
            cbSamoPregled->setChecked(false);
            preberiStrukturo();
            // As choosing the file on the page does: without the list no column is updated.
            fillUpdateFields();
            btOsvSplosne->click();
        }
        if (stopList_) return;
    }
}

void TfmRFS::commandPrepare(const CommandWords& words)
{
    p_autoPrepare = true;
    const QHash<QString, FamilyStep> families{
        {QStringLiteral("SKS"), {edPotSKS, cbSKSsamoPreverjanje, false, mmPrSKS, btPripravaSKS}},
        {QStringLiteral("OBR"), {edPotOBR, cbOBRsamoPreverjanje, false, mmPrOBR, btPripraviObr}},
        {QStringLiteral("GRUPE"), {edPotOBR, nullptr, true, mmPrGrupe, btPripravaGrupe}},
        {QStringLiteral("PALETE"), {edPotOBR, nullptr, true, mmPrPalete, btPripravaPalete}},
        {QStringLiteral("PARAM"), {nullptr, cbOBRsamoPreverjanje, false, mmPrParametri, btPripravaPar}},
    };
    for (const QString& item : prepareItems(words.arg1)) {
        if (const auto family = families.constFind(item); family != families.cend()) {
            pressFamily(*family, words.arg2);
        } else {
            const PrepareTable table = parsePrepareTable(item);
            mmPrSplosne->trigger();
            const QString folder = words.arg2.isEmpty() ? currSaveDir : resolveDirectory(words.arg2);
            parseStructureInto(folder + table.name + QStringLiteral(".str"));
            edSplosnoFilter->setText(table.filter);
            btPrSplosne->click();
        }
        if (stopList_) return;
    }
}
