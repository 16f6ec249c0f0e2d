#include "connOn.h"

#include "Dialogs.h"
#include "FormWidgets.h"
#include "LogonFields.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "UserRights.h"
#include "iKript.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kRefused = QStringLiteral("NEDOVOLJEN DOSTOP");

// The instance's own users: the monitor admits them without a row in the rights table.
bool exemptFromRights(const QString& user)
{
    const QString upper = user.toUpper();
    return upper == u"SYS" || upper == u"SYSTEM" || upper == u"ZORV_SERVIS";
}

} // namespace

TfmConnectOn::TfmConnectOn(ConnectOnVariant variant, IConnectOnHost& host, QWidget* parent)
    : QDialog(parent), variant_(variant), host_(host)
{
    const bool monitor = variant == ConnectOnVariant::Monitor;
    setObjectName(QStringLiteral("fmConnectOn"));
    setWindowTitle(monitor ? QStringLiteral("Prijava") : QStringLiteral("Connect"));
    if (!monitor) setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon));

    const LogonFields logon(this, QStringLiteral("Uporabnik:"), QStringLiteral("Geslo:"),
                            QStringLiteral("Baza:"));
    laUser = logon.laUser;
    edUser = logon.edUser;
    laPassword = logon.laPassword;
    edPassword = logon.edPassword;
    laDatabase = logon.laDatabase;
    cbDatabases = logon.cbDatabases;
    QGridLayout* fields = logon.grid;
    btConnect = new QPushButton(QStringLiteral("&Prijava"), this);
    btConnect->setObjectName(QStringLiteral("btConnect"));
    btConnect->setDefault(true);
    btExit = new QPushButton(QStringLiteral("&Izhod"), this);
    btExit->setObjectName(QStringLiteral("btExit"));

    QCheckBox* option = nullptr;
    if (monitor) {
        cbSysdba = option = new QCheckBox(QStringLiteral("Sysdba"), this);
        cbSysdba->setObjectName(QStringLiteral("cbSysdba"));
    } else {
        cbShraniNastavitev = option = new QCheckBox(QStringLiteral("Shrani nastavitev"), this);
        cbShraniNastavitev->setObjectName(QStringLiteral("cbShraniNastavitev"));
        tiAuto = new QTimer(this);
        tiAuto->setObjectName(QStringLiteral("tiAuto"));
        tiAuto->setInterval(500);
        connect(tiAuto, &QTimer::timeout, this, [this] { FormWidgets::guarded([this] { tiAutoTimer(); }); });
    }
    fields->addWidget(option, 3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btConnect);
    buttons->addWidget(btExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    FormWidgets::onClick(btConnect, this, &TfmConnectOn::btConnectClick);
    connect(btExit, &QPushButton::clicked, this, &TfmConnectOn::btExitClick);
}

void TfmConnectOn::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    layout()->activate();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Once the dialog is on the screen: the activation lets it paint before connecting.
    QMetaObject::invokeMethod(
        this, [this] { FormWidgets::guarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
}

void TfmConnectOn::FormActivate()
{
    lConnect = false;
    edUser->setText(host_.hostUser());
    edPassword->setText(emptyPassword ? QString() : host_.hostPassword());
    fillDatabases();
    // The dialog is painted before it connects by itself.
    QCoreApplication::processEvents();
    if (edPassword->text().isEmpty()) return;
    if (variant_ == ConnectOnVariant::Monitor) {
        if (autoConnect) btConnectClick();
    } else if (host_.autoConnect()) {
        // The dialog closes at once; the logon follows on the hidden dialog.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        tiAuto->start();
    }
}

void TfmConnectOn::fillDatabases()
{
    cbDatabases->clear();
    cbDatabases->addItems(TOracleSession::DatabaseAliases());
    // No entry is selected when the list does not hold the host's database.
    cbDatabases->setCurrentIndex(cbDatabases->findText(host_.hostServer(), Qt::MatchFixedString));
}

void TfmConnectOn::setDatabaseText(const QString& alias)
{
    int index = cbDatabases->findText(alias, Qt::MatchFixedString);
    if (index < 0) {
        cbDatabases->addItem(alias);
        index = cbDatabases->count() - 1;
    }
    cbDatabases->setCurrentIndex(index);
}

void TfmConnectOn::btConnectClick()
{
    lConnect = false;
    if (variant_ == ConnectOnVariant::Monitor)
        connectMonitor();
    else
        connectRefresh();
}

void TfmConnectOn::disconnectQuietly()
{
    try {
        host_.logonSession().LogOff();
    } catch (const std::exception&) {
        // The server ends a broken session by itself.
    }
}

void TfmConnectOn::connectMonitor()
{
    TOracleSession& session = host_.logonSession();
    std::optional<QString> refusal;
    try {
        session.SetConnectAs(cbSysdba->isChecked() ? cmSysDBA : cmNormal);
        session.LogOff();
        session.SetLogonUsername(edUser->text());
        session.SetLogonPassword(edPassword->text());
        session.SetLogonDatabase(cbDatabases->currentText());
        session.LogOn();
        const QString user = session.LogonUsername();
        if (!exemptFromRights(user)) refusal = adminRefusal(session, user);
    } catch (const std::exception& error) {
        refusal = QString::fromUtf8(error.what());
    }
    if (refusal) {
        // The dialog stays open for another attempt; the host keeps its previous logon.
        disconnectQuietly();
        Dialogs::showMessage(kRefused + QStringLiteral("\r\n\r\n") + *refusal);
        return;
    }
    lConnect = true;
    host_.logonAccepted(edUser->text(), edPassword->text(), cbDatabases->currentText());
    accept();
}

void TfmConnectOn::connectRefresh()
{
    TOracleSession& session = host_.logonSession();
    const QString user = edUser->text();
    const QString password = edPassword->text();
    const QString database = cbDatabases->currentText();
    try {
        session.LogOff();
        session.SetLogonUsername(user);
        session.SetLogonPassword(password);
        session.SetLogonDatabase(database);
        session.LogOn();
    } catch (const std::exception&) {
        disconnectQuietly();
        Dialogs::showMessage(kRefused);
        return;
    }
    lConnect = true;
    host_.logonAccepted(user, password, database);
    if (cbShraniNastavitev->isChecked()) {
        // The logon stands when the settings cannot be saved; the message says what failed.
        try {
            host_.saveSettings();
            TKript::shraniGeslo(database, user, user, password);
        } catch (const std::exception& error) {
            Dialogs::showError(QStringLiteral("Nastavitve niso shranjene: ") +
                               QString::fromUtf8(error.what()));
        }
    }
    bool readable = true;
    try {
        TOracleQuery probe;
        probe.SetSession(&session);
        probe.SetSQLText(QStringLiteral("select * from zorv_util.zorv_rfs"));
        probe.Execute();
    } catch (const std::exception&) {
        readable = false;
    }
    host_.runHistoryProbed(readable);
    accept();
}

void TfmConnectOn::btExitClick()
{
    reject();
}

void TfmConnectOn::tiAutoTimer()
{
    tiAuto->stop();
    btConnectClick();
}
