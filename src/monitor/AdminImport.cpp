// The import/export panel of the user administration.
#include "Admin.h"
#include "DdlNames.h"
#include "Dialogs.h"
#include "Errors.h"
#include "TOracleDataSet.h"
#include "TextFile.h"
#include "UserImport.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace AdminRules;
using namespace DdlNames;

void TfmAdmin::spStartClick()
{
    const QString path = edImpExp->text().trimmed();
    if (path.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("File name is empty !"));
        return;
    }
    if (rbIzvoz->isChecked())
        exportUsers(path);
    else
        importUsers(path);
}

void TfmAdmin::exportUsers(const QString& path)
{
    QStringList names;
    for (int record = 0; quUpor->Active() && record < quUpor->RecordCount(); ++record)
        names << quUpor->DisplayTextAt(record, quUpor->FieldByName(QStringLiteral("USERNAME")).Index());
    const QString problem = win::writeAnsiLines(path, names);
    if (!problem.isEmpty()) throw EZorvError(problem);
    Dialogs::showMessage(QStringLiteral("Users are exported into file : ") + path + QStringLiteral(" !"));
}

void TfmAdmin::importUsers(const QString& path)
{
    const std::optional<QString> text = win::readTextFile(path);
    if (!text) throw EZorvError(QStringLiteral("Datoteke %1 ni mogoče brati.").arg(path));
    QStringList lines = text->split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    const UserImportFile file = UserImport::parse(lines);

    // Everything the import will use is checked and shown before anything is created.
    const QStringList roles = UserImport::roleList(file.roles);
    const QStringList known = column(QStringLiteral("select role from dba_roles"));
    for (const QString& role : roles)
        if (!known.contains(role)) throw EZorvError(QStringLiteral("ROLA %1 NE OBSTAJA").arg(role));
    const QString clause = QStringLiteral(" DEFAULT TABLESPACE ") + typedName(file.defaultTablespace) +
                           QStringLiteral("  TEMPORARY TABLESPACE ") + typedName(file.temporaryTablespace) +
                           QStringLiteral(" ");
    QStringList names;
    for (const UserImportLine& user : file.users)
        names << user.name;
    const QString question =
        QStringLiteral("Uvoz %1 uporabnikov: %2\r\nRole: %3\r\nPrivzet tablespace: %4\r\n"
                       "Začasni tablespace: %5\r\n\r\nNadaljujem?")
            .arg(file.users.size())
            .arg(names.join(QStringLiteral(", ")), roles.join(u','), file.defaultTablespace.toUpper(),
                 file.temporaryTablespace.toUpper());
    if (!file.users.empty() && Dialogs::messageBox(question, mtConfirmation, {mbYes, mbNo}) != mrYes) return;

    QStringList ddlRoles;
    for (const QString& role : roles)
        ddlRoles << dictionaryName(role);
    std::vector<UserImportLine> generated;
    for (const UserImportLine& line : file.users) {
        QString name;
        try {
            name = typedName(line.name);
        } catch (const EZorvError& error) {
            Dialogs::showError(error.Message());
            continue;
        }
        const bool generate = line.password.isEmpty();
        const QString password = generate ? UserImport::generatedPassword() : line.password;
        QString quoted;
        try {
            quoted = quotedPassword(password);
        } catch (const EZorvError& error) {
            Dialogs::showError(name + QStringLiteral(": ") + error.Message());
            continue;
        }
        const QString create = QStringLiteral("CREATE USER ") + name + QStringLiteral(" IDENTIFIED BY ");
        const QString expire = generate ? QStringLiteral("PASSWORD EXPIRE") : QString();
        if (execDDL(create + quoted + clause + expire, QStringLiteral("USER EXISTS or CHECK RIGHTS"))) {
            if (generate) generated.push_back({name, password});
            if (!ddlRoles.isEmpty())
                execDDL(QStringLiteral("GRANT ") + ddlRoles.join(u',') + QStringLiteral(" TO ") + name,
                        QStringLiteral("MANJKA DOVOLJENE ZA DODAJANJE GRUP!"));
        }
        btRefreshClick();
    }
    QString message = QStringLiteral("Users are imported");
    if (!generated.empty()) {
        const QString passwords = UserImport::passwordFileName(path);
        const QString problem = UserImport::writePasswordFile(passwords, generated);
        message += problem.isEmpty()
                       ? QStringLiteral("\r\nGesla novih uporabnikov so v datoteki ") + passwords
                       : QStringLiteral("\r\nGESEL NI MOGOČE ZAPISATI V ") + passwords +
                             QStringLiteral(": ") + problem;
    }
    Dialogs::showMessage(message);
}
