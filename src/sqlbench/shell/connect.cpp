#include "connect.h"

#include "Dialogs.h"
#include "IniFile.h"
#include "LogonFields.h"
#include "Main.h"
#include "Paths.h"
#include "RunLog.h"
#include "TOracleSession.h"
#include "UnattendedDialogs.h"
#include "UserRights.h"
#include "WorkSheetLink.h"
#include "iKript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Schema users of the database and of the programs themselves; their logons need no row
// in the rights table.
const QStringList kTechnicalUsers = {
    QStringLiteral("SYS"),        QStringLiteral("SYSTEM"),    QStringLiteral("ZARN"),
    QStringLiteral("VUZODI"),     QStringLiteral("ZORV_UTIL"), QStringLiteral("ZORV_SERVIS"),
    QStringLiteral("ZORV_AUDIT"), QStringLiteral("DBSNMP"),    QStringLiteral("OUTLN"),
    QStringLiteral("CTXSYS"),     QStringLiteral("MDSYS"),     QStringLiteral("ORDSYS"),
    QStringLiteral("XDB"),        QStringLiteral("WMSYS"),     QStringLiteral("EXFSYS"),
};

// The schemas whose logon makes the user the owner worked on.
const QStringList kOwnerSchemas = {QStringLiteral("ZARN"), QStringLiteral("VUZODI"),
                                   QStringLiteral("ZORV_UTIL")};

template <typename Handler> void onClick(QPushButton* button, TfmConnect* dialog, Handler handler)
{
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, handler] {
        try {
            (dialog->*handler)();
        } catch (const std::exception& error) {
            Dialogs::showException(error);
        }
    });
}

} // namespace

TfmConnect::TfmConnect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmConnect"));
    setWindowTitle(QStringLiteral("Connect"));

    const LogonFields logon(this, QStringLiteral("User:"), QStringLiteral("Password:"),
                            QStringLiteral("Database:"));
    laUser = logon.laUser;
    edUser = logon.edUser;
    laPassword = logon.laPassword;
    edPassword = logon.edPassword;
    laDatabase = logon.laDatabase;
    cbDatabases = logon.cbDatabases;
    cbDatabases->setEditable(false);
    btConnect = new QPushButton(QStringLiteral("&Connect"), this);
    btConnect->setDefault(true);
    btExit = new QPushButton(QStringLiteral("&Exit"), this);
    cbConnect = new QCheckBox(QStringLiteral("Save "), this);
    cbSysdba = new QCheckBox(QStringLiteral("Sysdba"), this);
    tiAuto = new QTimer(this);
    tiAuto->setInterval(1000);

    const std::pair<QObject*, const char*> names[] = {
        {btConnect, "btConnect"}, {btExit, "btExit"}, {cbConnect, "cbConnect"},
        {cbSysdba, "cbSysdba"},   {tiAuto, "tiAuto"},
    };
    for (const auto& [object, name] : names)
        object->setObjectName(QString::fromLatin1(name));

    QGridLayout* fields = logon.grid;
    auto* switches = new QHBoxLayout;
    switches->addWidget(cbConnect);
    switches->addWidget(cbSysdba);
    switches->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btConnect);
    buttons->addWidget(btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(switches);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    onClick(btConnect, this, &TfmConnect::btConnectClick);
    onClick(btExit, this, &TfmConnect::btExitClick);
    connect(tiAuto, &QTimer::timeout, this, [this] {
        try {
            tiAutoTimer();
        } catch (const std::exception& error) {
            Dialogs::showException(error);
        }
    });

    FormCreate();
}

void TfmConnect::FormCreate()
{
    napakaConn = QStringLiteral("ACCESS DENIED ");
    if (fmMain && fmMain->currLanguage == u"SLO") {
        laUser->setText(QStringLiteral("Uporabnik:"));
        laPassword->setText(QStringLiteral("Geslo:"));
        laDatabase->setText(QStringLiteral("Baza:"));
        btConnect->setText(QStringLiteral("Prijava"));
        btExit->setText(QStringLiteral("Izhod"));
        cbConnect->setText(QStringLiteral("Shrani:"));
        napakaConn = QStringLiteral("NEDOVOLJEN DOSTOP ");
    }
    FSaveLoginData = false;
}

bool TfmConnect::isTechnicalUser(const QString& user)
{
    return kTechnicalUsers.contains(user, Qt::CaseInsensitive);
}

void TfmConnect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    if (!activated_) FormActivate();
}

void TfmConnect::FormActivate()
{
    activated_ = true;
    edUser->setText(fmMain->connUser);
    edPassword->setText(edUser->text().toUpper() == u"ZORV_UTIL" ? fmMain->connPasswordUtil
                                                                 : fmMain->connPassword);

    QStringList aliases;
    for (const QString& alias : TOracleSession::DatabaseAliases())
        aliases << alias.toUpper();
    aliases.sort();
    aliases.removeDuplicates();
    cbDatabases->clear();
    cbDatabases->addItems(aliases);
    cbDatabases->setCurrentIndex(aliases.isEmpty() ? -1 : 0);
    if (!fmMain->connServer.isEmpty())
        cbDatabases->setCurrentIndex(cbDatabases->findText(fmMain->connServer, Qt::MatchFixedString));

    if (!edUser->text().isEmpty()) edPassword->setFocus();
}

bool TfmConnect::isMainSession() const
{
    return doaOracle == fmMain->osOracle;
}

QString TfmConnect::connectString(const QString& alias) const
{
    const QString file = win::resolvePathCaseInsensitive(
        win::joinPath(fmMain->currZORVANTDir, QStringLiteral("TNSNAMES.INI")));
    return win::IniFile(file).readString(QStringLiteral("ALIAS"), alias, alias);
}

void TfmConnect::btConnectClick()
{
    if (edPassword->text().isEmpty() || cbDatabases->currentText().isEmpty()) {
        refusal_ = QStringLiteral("Prazno geslo ali baza!");
        Dialogs::showError(refusal_);
        return;
    }
    if (const auto refusal = logOnAndCheck()) {
        try {
            doaOracle->LogOff();
        } catch (const std::exception&) {
            // The server ends a broken session by itself.
        }
        refusal_ = *refusal;
        Dialogs::showMessage(napakaConn + kCrLf + kCrLf + *refusal);
        return;
    }
    acceptLogon();
}

std::optional<QString> TfmConnect::logOnAndCheck()
{
    try {
        doaOracle->SetLogonUsername(edUser->text());
        doaOracle->SetLogonPassword(edPassword->text());
        doaOracle->SetLogonDatabase(connectString(cbDatabases->currentText()));
        doaOracle->SetConnectAs(cbSysdba->isChecked() ? cmSysDBA : cmNormal);
        doaOracle->LogOff();
        doaOracle->LogOn();

        const QString user = doaOracle->LogonUsername();
        if (isTechnicalUser(user)) return std::nullopt;
        return adminRefusal(*doaOracle, user);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

void TfmConnect::acceptLogon()
{
    const QString user = edUser->text();
    const QString password = edPassword->text();
    const QString database = cbDatabases->currentText();

    if (fmMain->currOwner.isEmpty() || kOwnerSchemas.contains(user, Qt::CaseInsensitive))
        fmMain->currOwner = user;

    if (cbConnect->isChecked()) {
        try {
            win::IniFile ini(monitorIniPath());
            ini.writeString(QStringLiteral("PL/SQL"), QStringLiteral("CURR_USER"), user);
            ini.writeString(QStringLiteral("PL/SQL"), QStringLiteral("CURR_SERVER"), database);
            TKript::shraniGeslo(database, user, fmMain->connUser, password);
        } catch (const win::IniError& error) {
            Dialogs::showError(error.message());
        }
    }

    const QString logon = QStringLiteral("  (") + user + u'@' + database + u')';
    if (!isMainSession()) {
        if (const auto* workSheet = dynamic_cast<const IWorkSheet*>(connForm.data()))
            connForm->setWindowTitle(workSheet->sCaption() + logon);
    } else {
        fmMain->setWindowTitle(fmMain->mainString + logon);
        fmMain->connUser = user.toUpper();
        (fmMain->connUser == u"ZORV_UTIL" ? fmMain->connPasswordUtil : fmMain->connPassword) = password;
        fmMain->connServer = database;
        if (FSaveLoginData) {
            try {
                fmMain->SaveLoginData(user, password, database);
            } catch (const std::exception& error) {
                Dialogs::showException(error);
            }
        }
    }
    accept();
}

void TfmConnect::btExitClick()
{
    exitProgram_ = isMainSession();
    reject();
}

void TfmConnect::tiAutoTimer()
{
    tiAuto->stop();
    btConnectClick();
    // A refused logon waits for the operator; without one it gives up.
    if (isVisible() && UnattendedDialogs::withoutOperator()) {
        // A database the list does not offer is named as the run asked for it.
        const QString database = cbDatabases->currentText();
        const QString asked = fmMain->connServer;
        RunLog::write(database.isEmpty() && !asked.isEmpty()
                          ? QStringLiteral("The logon of %1 to %2 was refused: no database %2 is known.")
                                .arg(edUser->text(), asked)
                          : QStringLiteral("The logon of %1 to %2 was refused: %3")
                                .arg(edUser->text(), database, refusal_));
        QDialog::reject();
    }
}
