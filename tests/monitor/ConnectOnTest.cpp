// The logon dialog in both variants against the demo databases: the monitor's rights
// check, and the table-refresh program's hidden and timed connects with their saves.
#include "DemoDatabases.h"
#include "DialogRecorder.h"
#include "IniFile.h"
#include "MonitorFixture.h"
#include "QtPrint.h"
#include "TOracleSession.h"
#include "connOn.h"
#include "iKript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <stdexcept>

namespace {

const QString kRefused = "NEDOVOLJEN DOSTOP\r\n\r\n";

using TfmConnectOnTest = MonitorFixture;

TEST_F(TfmConnectOnTest, MonitorAdmitsAdministratorsAndTheInstancesOwnUsers)
{
    struct Case
    {
        const char* user;
        const char* password;
        bool sysdba;
        const char* refusal; // empty: accepted
    };
    const Case cases[] = {
        {"ADMIN", "admin", false, ""},
        {"SYS", "sys", true, ""},
        {"zorv_servis", "zorv_servis", false, ""},
        {"USER1", "user1", false, "Uporabnik USER1 nima pravice za dostop."},
        {"NOROW", "norow", false, "Uporabnik NOROW nima pravice za dostop."},
        {"ADMIN", "wrong", false, "ORA-01017: invalid username/password; logon denied"},
    };
    for (const Case& c : cases) {
        monitor->osOracle->LogOff();
        const QStringList messages = logOn(c.user, c.password, c.sysdba);
        const bool accepted = QString(c.refusal).isEmpty();
        EXPECT_EQ(monitor->osOracle->Connected(), accepted) << c.user;
        EXPECT_EQ(messages, accepted ? QStringList() : QStringList({kRefused + c.refusal})) << c.user;
        if (accepted) {
            EXPECT_EQ(monitor->currUser, c.user);
            EXPECT_EQ(monitor->logUser, c.user);
            EXPECT_EQ(monitor->currPassword, c.password);
            EXPECT_EQ(monitor->currServer, "DEMO");
        }
    }
    EXPECT_EQ(scalar("ADMIN", "select 1 from dual"), "1");
}

TEST_F(TfmConnectOnTest, ARefusedLogonLeavesThePreviousLogonTogether)
{
    ASSERT_TRUE(logOn("ADMIN", "admin").isEmpty());
    EXPECT_TRUE(monitor->mmSistem->isEnabled());
    EXPECT_EQ(logOn("USER1", "user1"), QStringList({kRefused + "Uporabnik USER1 nima pravice za dostop."}));
    EXPECT_FALSE(monitor->osOracle->Connected());
    EXPECT_EQ(monitor->currUser, "ADMIN");
    EXPECT_EQ(monitor->currPassword, "admin");
    EXPECT_EQ(monitor->currServer, "DEMO");
    monitor->openButtons();
    EXPECT_FALSE(monitor->mmSistem->isEnabled());
}

// The table-refresh program's side of the dialog.
class RefreshHost : public IConnectOnHost
{
public:
    TOracleSession& logonSession() override { return session; }
    QString hostUser() const override { return user; }
    QString hostPassword() const override { return password; }
    QString hostServer() const override { return server; }
    void logonAccepted(const QString& u, const QString& p, const QString& s) override
    {
        user = u, password = p, server = s;
    }
    bool autoConnect() const override { return automatic; }
    void saveSettings() override
    {
        ++saves;
        if (failSave) throw std::runtime_error("MONITOR.INI is read-only");
    }
    void runHistoryProbed(bool readable) override { probed = readable; }

    TOracleSession session;
    QString user, password, server;
    bool automatic = false;
    bool failSave = false;
    int saves = 0;
    std::optional<bool> probed;
};

class RefreshConnectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString problem = DemoDatabases::prepare();
        if (!problem.isEmpty()) GTEST_SKIP() << "demo databases: " << problem.toStdString();
        dialog = std::make_unique<TfmConnectOn>(ConnectOnVariant::Refresh, host);
    }

    // What the command runner does: fills the hidden dialog and presses connect.
    QStringList connectHidden(const QString& user, const QString& password)
    {
        DialogRecorder recorder;
        dialog->edUser->setText(user);
        dialog->edPassword->setText(password);
        dialog->setDatabaseText("DEMO");
        dialog->btConnectClick();
        return recorder.texts();
    }

    RefreshHost host;
    std::unique_ptr<TfmConnectOn> dialog;
};

TEST_F(RefreshConnectTest, HiddenConnectSetsTheHostAndProbesTheRunHistory)
{
    EXPECT_EQ(dialog->windowTitle(), "Connect");
    EXPECT_EQ(dialog->cbSysdba, nullptr);
    const std::pair<const char*, bool> users[] = {{"ADMIN", true}, {"USER1", false}};
    for (const auto& [user, readable] : users) {
        EXPECT_TRUE(connectHidden(user, QString(user).toLower()).isEmpty()) << user;
        EXPECT_TRUE(host.session.Connected()) << user;
        EXPECT_EQ(host.user, user);
        EXPECT_EQ(host.server, "DEMO");
        EXPECT_EQ(host.probed, readable) << user;
        EXPECT_EQ(host.saves, 0);
    }
    // A failed attempt says only that access is refused and leaves the session closed.
    EXPECT_EQ(connectHidden("ADMIN", "wrong"), QStringList({"NEDOVOLJEN DOSTOP"}));
    EXPECT_FALSE(host.session.Connected());
    EXPECT_EQ(host.user, "USER1");
    EXPECT_FALSE(dialog->connected());
}

TEST_F(RefreshConnectTest, SavingStoresThePasswordAndAFailedSaveKeepsTheLogon)
{
    dialog->cbShraniNastavitev->setChecked(true);
    EXPECT_TRUE(connectHidden("ADMIN", "admin").isEmpty());
    EXPECT_EQ(host.saves, 1);
    EXPECT_EQ(TKript::vzemiGeslo("DEMO", "ADMIN"), "ADMIN");

    host.failSave = true;
    const QStringList messages = connectHidden("ZARN", "zarn");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Nastavitve niso shranjene: ")) << messages[0].toStdString();
    EXPECT_TRUE(host.session.Connected());
    EXPECT_TRUE(dialog->connected());
    EXPECT_EQ(host.user, "ZARN");
    EXPECT_TRUE(TKript::vzemiGeslo("DEMO", "ZARN").isEmpty());
}

TEST_F(RefreshConnectTest, AutoConnectClosesTheDialogAndLogsOnByItsTimer)
{
    host.user = "ADMIN";
    host.password = "admin";
    host.server = "DEMO";
    host.automatic = true;
    DialogRecorder recorder;
    recorder.queueShow();
    EXPECT_EQ(Dialogs::execModal(*dialog), QDialog::Rejected);
    EXPECT_EQ(recorder.timeouts(), 0);
    EXPECT_EQ(dialog->tiAuto->interval(), 500);
    EXPECT_TRUE(dialog->tiAuto->isActive());
    EXPECT_FALSE(host.session.Connected());
    dialog->tiAutoTimer();
    EXPECT_FALSE(dialog->tiAuto->isActive());
    EXPECT_TRUE(host.session.Connected());
    EXPECT_EQ(dialog->cbDatabases->currentText(), "DEMO");

    // A failing automatic logon reports it and does not try again.
    host.password = "wrong";
    recorder.queueShow();
    Dialogs::execModal(*dialog);
    dialog->tiAutoTimer();
    EXPECT_FALSE(host.session.Connected());
    EXPECT_FALSE(dialog->tiAuto->isActive());
    EXPECT_EQ(recorder.texts().last(), "NEDOVOLJEN DOSTOP");
}

} // namespace
