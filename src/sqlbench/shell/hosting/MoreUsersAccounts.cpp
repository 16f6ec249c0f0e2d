// The installations and their application users: the schema users made, changed and
// dropped with them, the rights of the group roles, the copy from the rights table.
#include "DBNavigator.h"
#include "Dialogs.h"
#include "Errors.h"
#include "HostingStatements.h"
#include "Main.h"
#include "MoreUsers.h"
#include "SchemaNames.h"
#include "SessionQueries.h"
#include "SqlNames.h"
#include "TOracleDataSet.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"

#include <QLineEdit>

using SessionQueries::column;
using SessionQueries::tryStatement;

// ---------------------------------------------------------------- installations

void TfmMoreUsers::DBNavigator1Click(int button)
{
    if (button != nbInsert) return;
    TOracleQuery last;
    SessionQueries::run(last, *fmMain->osOracle,
                        {QStringLiteral("select nvl(max(userIndex), 0), max(instance) from zorv_util.zorv_instalations")});
    const QString n = QString::number(last.FieldAsInteger(0) + 1);
    quInstal->FieldByName(QStringLiteral("USERINDEX")).SetAsString(n);
    quInstal->FieldByName(QStringLiteral("INSTANCE")).SetAsString(last.FieldAsString(1));
    quInstal->FieldByName(QStringLiteral("USERNAME")).SetAsString(QStringLiteral("VUDO") + n);
    quInstal->FieldByName(QStringLiteral("USER_ZARN")).SetAsString(QStringLiteral("VUDO") + n);
    quInstal->FieldByName(QStringLiteral("USER_VUZODI")).SetAsString(QStringLiteral("FKVB") + n);
    openLowerList();
}

void TfmMoreUsers::createSubstitute(const QString& user, const QString& password)
{
    if (user.isEmpty() || password.isEmpty()) return;
    const auto step = [this](const std::function<QString()>& build) {
        try {
            izvediDDL(build(), true);
        } catch (const EZorvError& refused) {
            Dialogs::showMessage(QStringLiteral("NAPAKA: ") + QString::fromUtf8(refused.what()));
        }
    };
    step([&] { return HostingStatements::createSubstitute(user, password); });
    step([&] { return HostingStatements::grantSubstituteRoles(user); });
    step([&] { return HostingStatements::grantSubstitutePrivileges(user); });
}

void TfmMoreUsers::quInstalAfterPost()
{
    fmMain->osOracle->Commit();
    const Installation posted = installationOf(*quInstal);
    if (trenStateUser == u"INSERT") {
        createSubstitute(posted.userZarn, posted.passZarn);
        createSubstitute(posted.userVuzodi, posted.passVuzodi);
        // The group step works on the row just posted, not on the lower list's current one.
        nastaviPravice(QStringLiteral("GRUPE"), posted);
        trenStateUser = QStringLiteral("NONE");
    } else if (trenStateUser == u"EDIT") {
        const std::pair<QString, QString> changes[] = {{posted.userZarn, posted.passZarn != trenStaroGesloZarn ? posted.passZarn : QString()},
                                                       {posted.userVuzodi, posted.passVuzodi != trenStaroGesloVuzodi ? posted.passVuzodi : QString()}};
        for (const auto& [user, password] : changes) {
            if (user.isEmpty() || password.isEmpty()) continue;
            try {
                izvediDDL(HostingStatements::alterPassword(user, password), true);
            } catch (const EZorvError& refused) {
                Dialogs::showMessage(QStringLiteral("NAPAKA: ") + QString::fromUtf8(refused.what()));
            }
        }
        trenStaroGesloZarn = posted.passZarn;
        trenStaroGesloVuzodi = posted.passVuzodi;
    }
    openLowerList();
}

void TfmMoreUsers::brBrisanjeClick()
{
    const Installation row = installationOf(*quInstal);
    if (row.index == 0) return;
    if (Dialogs::messageBox(QStringLiteral("BRISANJE UPORABNIKA - PAZITE !!!"), mtWarning, {mbYes, mbNo}) != mrYes)
        return;
    TOracleSession& main = *fmMain->osOracle;
    const QStringList users = column(main,
                                     {QStringLiteral("select username from zorv_util.zorv_inst_users"),
                                      QStringLiteral("where userIndex = :n order by username")},
                                     {{QStringLiteral("n"), row.index}});
    for (const QString& user : users) {
        try {
            izvediDDL(HostingStatements::dropUser(user), true);
        } catch (const EZorvError& refused) {
            Dialogs::showMessage(QStringLiteral("NAPAKA: ") + QString::fromUtf8(refused.what()));
        }
    }
    const auto remove = [&main](const QString& sql, const ora::Value& value) {
        TOracleQuery statement;
        SessionQueries::run(statement, main, {sql}, {{QStringLiteral("v"), value}});
    };
    // The script rows carry the installation's own owner tag.
    remove(QStringLiteral("delete from zorv_util.zorv_exs where script_owner = :v"), ora::Value(row.userName));
    remove(QStringLiteral("delete from zorv_util.zorv_inst_users where userIndex = :v"),
           ora::Value(std::int64_t(row.index)));
    remove(QStringLiteral("delete from zorv_util.zorv_instalations where userIndex = :v"),
           ora::Value(std::int64_t(row.index)));
    main.Commit();
    trenStateUser = QStringLiteral("NONE");
    openInstallations();
    openLowerList();
}

// ---------------------------------------------------------------- application users

void TfmMoreUsers::quInstUporBeforePost()
{
    TField& nameField = quInstUpor->FieldByName(QStringLiteral("USERNAME"));
    const Installation installation = installationOf(*quInst);
    quInstUpor->FieldByName(QStringLiteral("USERINDEX")).SetAsInteger(installation.index);
    const QString name = HostingStatements::userName(nameField.AsString());
    nameField.SetAsString(name);
    TOracleSession& main = *fmMain->osOracle;
    const QStringList holders =
        column(main, {QStringLiteral("select rowid from zorv_util.zorv_inst_users where username = :name")},
               {{QStringLiteral("name"), name}});
    const QString self = quInstUpor->FieldByName(QStringLiteral("ROWID")).AsString();
    if (!holders.isEmpty() && !(holders.size() == 1 && holders.first() == self)) {
        Dialogs::showMessage(QStringLiteral("Izbrani uporabnik že obstaja ! Index: ") +
                             QString::number(installation.index) + QStringLiteral("  ") + name);
        nameField.SetAsString({});
        throw EAbort();
    }
    const QStringList known = column(main, {QStringLiteral("select username from all_users where username = :name")},
                                     {{QStringLiteral("name"), name}});
    if (!known.isEmpty()) return;
    const QString password = firstUserPassword();
    if (password.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Začetno geslo novih uporabnikov ni nastavljeno; uporabnik ") + name +
                             QStringLiteral(" ni narejen v bazi."));
        return;
    }
    if (tryStatement(main, HostingStatements::createApplicationUser(name, password)))
        tryStatement(main, HostingStatements::grantConnect(name));
}

void TfmMoreUsers::quInstUporBeforeDelete()
{
    const QString name = quInstUpor->FieldByName(QStringLiteral("USERNAME")).AsString();
    TOracleQuery drop;
    SessionQueries::run(drop, *fmMain->osOracle, {HostingStatements::dropUser(name)});
}

void TfmMoreUsers::BtPraviceClick()
{
    const Installation installation = installationOf(*quInst);
    if (installation.index == 0) return;
    // Told done only when both steps could log on and ran.
    if (nastaviPravice(QStringLiteral("GRUPE"), installation) && nastaviPravice(QStringLiteral("USERJI"), installation))
        Dialogs::showMessage(QStringLiteral("PRAVICE nastavljene"));
}

bool TfmMoreUsers::nastaviPravice(const QString& kind, const Installation& installation)
{
    const bool groups = kind == u"GRUPE";
    fmMain->currUserAsZarn = installation.userZarn;
    fmMain->currPassAsZarn = installation.passZarn;
    if (groups) {
        fmMain->currUserAsVuzodi = installation.userVuzodi;
        fmMain->currPassAsVuzodi = installation.passVuzodi;
    }
    if (!logOnTmp(installation.instance, installation.userZarn, installation.passZarn)) return false;
    const QString vuzodi = HostingStatements::userName(installation.userVuzodi);
    const auto block = [this, &vuzodi](const QString& user, const QString& modes) {
        TOracleQuery rights;
        SessionQueries::run(rights, *osOracleTMP, {HostingStatements::rightsBlock()},
                            {{QStringLiteral("vUporabnik"), HostingStatements::userName(user)},
                             {QStringLiteral("narediGrupe"), modes},
                             {QStringLiteral("grupa"), SchemaNames::installationGroupRole(vuzodi)},
                             {QStringLiteral("prvi"), SchemaNames::hostedInstallationName(u'I', vuzodi)},
                             {QStringLiteral("drugi"), SchemaNames::hostedInstallationName(u'F', vuzodi)}});
    };
    bool done = true;
    try {
        if (groups) {
            block(installation.userZarn, QStringLiteral("GX"));
            done = logOnTmp(installation.instance, installation.userVuzodi, installation.passVuzodi);
            if (done) block(installation.userVuzodi, QStringLiteral("X"));
        } else {
            block(installation.userZarn, QStringLiteral("U"));
        }
    } catch (...) {
        osOracleTMP->LogOff();
        throw;
    }
    osOracleTMP->LogOff();
    return done;
}

void TfmMoreUsers::btPrepisiClick()
{
    const Installation installation = installationOf(*quInst);
    if (installation.index == 0) return;
    izberiLastnika();
    if (!prijaviTMP(QStringLiteral("ZARN"))) {
        reopen(*quInstUpor);
        return;
    }
    TOracleSession& tmp = *osOracleTMP;
    const QStringList names =
        column(tmp,
               {QStringLiteral("select upper(username) from zsec_users where upper(username) <> 'ZARN'"),
                QStringLiteral("minus select iu.username from zorv_util.zorv_inst_users iu, zorv_util.zorv_instalations i"),
                QStringLiteral(" where iu.userIndex = i.userIndex and i.username = :owner")},
               {{QStringLiteral("owner"), installation.userName}});
    const QString password = firstUserPassword();
    try {
        for (const QString& name : names) {
            const QString renamed = QStringLiteral("I") + QString::number(installation.index) + name;
            TOracleQuery copy;
            SessionQueries::run(
                copy, tmp,
                {QStringLiteral("begin"),
                 QStringLiteral("  insert into zorv_util.zorv_inst_users (userIndex, username) values (:n, :m);"),
                 QStringLiteral("  update zsec_users set username = :m where upper(username) = :u;"),
                 QStringLiteral("end;")},
                {{QStringLiteral("n"), installation.index}, {QStringLiteral("m"), renamed}, {QStringLiteral("u"), name}});
            if (password.isEmpty() || !SqlNames::isIdentifier(renamed)) continue;
            if (tryStatement(*fmMain->osOracle, HostingStatements::createApplicationUser(renamed, password)))
                tryStatement(*fmMain->osOracle, HostingStatements::grantConnect(renamed));
        }
        tmp.Commit();
    } catch (...) {
        tmp.LogOff();
        throw;
    }
    tmp.LogOff();
    if (!names.isEmpty() && password.isEmpty())
        Dialogs::showMessage(QStringLiteral("Začetno geslo novih uporabnikov ni nastavljeno; uporabniki niso narejeni v bazi."));
    reopen(*quInstUpor);
}
