// The main window's services for the tool windows.
#include "Dialogs.h"
#include "InstallationFile.h"
#include "Installations.h"
#include "MacroStore.h"
#include "Main.h"
#include "OracleVersion.h"
#include "SavedLogin.h"
#include "SchemaNames.h"
#include "ServerServices.h"
#include "TOracleSession.h"
#include "TextTools.h"
#include "WorkSheetLink.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

void TfmMain::FileDirName(const QString& path, QString& name, QString& folder) const
{
    TextTools::FileDirName(path, name, folder);
}

OracleVersion TfmMain::serverVersion(TOracleSession& session)
{
    QString parameter;
    QString description;
    BeriParameter(QStringLiteral("OracleVersion"), parameter, description);
    return OracleVersion::read(session, parameter);
}

QString TfmMain::getOracleVersion(TOracleSession& session, QString& minor)
{
    const OracleVersion version = serverVersion(session);
    ORACLEVersionAll = version.all;
    minor = version.minor;
    return version.major;
}

bool TfmMain::changeDateFormat(TOracleSession& session, const QString& format)
{
    const bool hadTransaction = osOracle->InTransaction();
    bool changed = false;
    try {
        ServerServices::setDateFormat(session, format);
        programDateFormat = format;
        changed = true;
    } catch (const std::exception&) {
        Dialogs::showMessage(QStringLiteral("Wrong DATE FORMAT"));
    }
    if (!hadTransaction && osOracle->InTransaction()) osOracle->Rollback();
    return changed;
}

QString TfmMain::pretvoriDescriptor() const
{
    return TextTools::pretvoriDescriptor(currDescriptor);
}

QString TfmMain::getClipboard() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QString text = clipboard ? clipboard->text() : QString();
    return text.size() > 10 ? QString() : text;
}

QString TfmMain::prepareInsertTemplate(bool newLine, const QString& templ) const
{
    return TextTools::prepareInsertTemplate(newLine, templ, getClipboard(), p_newLine);
}

void TfmMain::preberiMacroTipke(QWidget* owner, QMenu* menu, const std::function<void(QAction*)>& handler)
{
    if (nrMacros == 0 && mcUkaz == 0) {
        const MacroStore store = MacroStore::parse(currMacros);
        mcKeys = store.keys;
        mcMacro = store.keyBodies;
        mcUkaz = int(store.keys.size());
        mcMacroHeader = store.names;
        stMacro = store.bodies;
        nrMacros = int(store.names.size());
    }
    for (int n = 1; n <= nrMacros; ++n) {
        auto* item = new QAction(mcMacroHeader[n - 1], owner);
        item->setObjectName(QStringLiteral("Macro") + QString::number(n));
        connect(item, &QAction::triggered, owner, [handler, item] { handler(item); });
        menu->addAction(item);
    }
}

QString TfmMain::brezNL(const QString& text) const
{
    return TextTools::brezNL(text);
}

bool TfmMain::SessionInTransaction() const
{
    const QString alias = osOracle->LogonDatabase();
    for (QWidget* window : openWindows()) {
        if (!window->objectName().startsWith(u"WorkSheet")) continue;
        if (const auto* workSheet = dynamic_cast<const IWorkSheet*>(window);
            workSheet && workSheet->jeVTransakciji(alias))
            return true;
    }
    return false;
}

QString TfmMain::postaviLiveQuery(const QString& text) const
{
    bool groupBy = false;
    const QString result = TextTools::postaviLiveQuery(text, groupBy);
    if (groupBy)
        Dialogs::showMessage(QStringLiteral("SQL stavek z GROUP BY ukazom ne morem pretvoriti v LIVE"));
    return result;
}

bool TfmMain::execDyn(const QString& statement)
{
    try {
        ServerServices::execute(*osOracle, statement);
        return true;
    } catch (const std::exception& error) {
        Dialogs::showMessage(QString::fromUtf8(error.what()));
        return false;
    }
}

void TfmMain::userVhodniParametri()
{
    const QString stars(48, u'*');
    meVhod = {stars,
              GetParam107(QStringLiteral("aiOrganization")).toUpper(),
              GetParam107(QStringLiteral("aiAddress")) + u',' + GetParam107(QStringLiteral("aiCity")),
              GetParam107(QStringLiteral("aiPhone")),
              stars,
              QString(),
              QString(),
              QString()};
}

bool TfmMain::sporocilo(const QString& question) const
{
    return Dialogs::messageBox(question, mtConfirmation, {mbYes, mbNo}) == mrYes;
}

QString TfmMain::zamenjave(const QString& text, const QString& mode) const
{
    return SchemaNames::zamenjave(text, mode, currUserAsZarn, currUserAsVuzodi);
}

QString TfmMain::f_venPodpicje(const QString& text) const
{
    return TextTools::f_venPodpicje(text);
}

void TfmMain::mmActivateLargeRBClick()
{
    const QString action =
        mmActivateLargeRB->isChecked() ? QStringLiteral("OFFLINE") : QStringLiteral("ONLINE");
    if (!ServerServices::largeRollbackAllowed(*osOracle)) return;
    try {
        ServerServices::switchLargeRollback(*osOracle, currLargeRBName, action);
    } catch (const std::exception&) {
        Dialogs::showMessage(nizErrorRB + u' ' + currLargeRBName + u' ' + action);
        return;
    }
    mmActivateLargeRB->setChecked(!mmActivateLargeRB->isChecked());
    if (!declRunParam) Dialogs::showMessage(currLargeRBName + QStringLiteral(" :") + action);
}

void TfmMain::BeriParameter(const QString& name, QString& value, QString& description)
{
    const ServerServices::SystemParameter parameter = ServerServices::systemParameter(*osOracle, name);
    value = parameter.value;
    description = parameter.description;
}

QString TfmMain::GetParam107(const QString& name)
{
    return ServerServices::businessParameter(*osOracle, name);
}

void TfmMain::NastaviUserZPL()
{
    if (osOracle->Connected()) changeDateFormat(*osOracle, currentDateFormat);
    if (CurrentUserZpl.isEmpty()) return;
    ServerServices::initLogParameters(*osOracle, currMoreInstall ? connUser : QStringLiteral("ZARN"),
                                      CurrentUserZpl, !currMoreInstall);
}

bool TfmMain::tableExists(const QString& owner, const QString& table)
{
    return ServerServices::tableExists(*osOracle, owner, table);
}

bool TfmMain::lastVersionApplied(const QString& commaList)
{
    return ServerServices::lastVersionApplied(*osOracle, commaList);
}

bool TfmMain::setRestrictedSession(const QString& word)
{
    try {
        ServerServices::restrictedSession(*osOracle, word);
        return true;
    } catch (const std::exception&) {
        Dialogs::showMessage(napakaRestricted);
        return false;
    }
}

QString TfmMain::listUnrestrictedSessions(const QString& mode)
{
    const QString sessions = ServerServices::unrestrictedSessions(*osOracle);
    if (mode != u"K") Dialogs::showMessage(sessions);
    return sessions;
}

bool TfmMain::aliJeVecInstacijNaTrenutniInstanci(const QString& alias) const
{
    return InstallationFile::marks(alias);
}

void TfmMain::najdiglavnegaUserja()
{
    if (!currMoreInstall) return;
    const auto installation = Installations::installationOfUser(*osOracle, connUser);
    if (!installation) return;
    currInstanceAs = installation->instance;
    currUserIndex = installation->userIndex;
    currUserAsZarn = installation->userZarn;
    currPassAsZarn = installation->passZarn;
    currUserAsVuzodi = installation->userVuzodi;
    currPassAsVuzodi = installation->passVuzodi;
}

void TfmMain::SaveLoginData(const QString& user, const QString& password, const QString& alias)
{
    SavedLogin::save(user, password, alias);
}

void TfmMain::ClearLoginData()
{
    SavedLogin::clear();
}
