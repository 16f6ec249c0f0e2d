/*
 * Gives each test a main window over prepared demo databases and two ways to a session. logOn
 * drives the logon dialog by hand on the window's own session, while showLoggedOn lets the dialog
 * come up by itself; scalar and values use a separate session, so they leave the window's session
 * alone.
 */
#include "MonitorFixture.h"

#include "ConnectOnAnswer.h"
#include "DemoDatabases.h"
#include "TOracleQuery.h"
#include "TOracleSession.h"
#include "connOn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

void MonitorFixture::SetUp()
{
    const QString problem = DemoDatabases::prepare();
    // The skip returns before the window is built, so monitor stays null; TearDown still runs, and
    // resetting null does nothing.
    if (!problem.isEmpty()) GTEST_SKIP() << "demo databases: " << problem.toStdString();
    monitor = std::make_unique<TfmMonitor>(QStringList{});
}

void MonitorFixture::TearDown()
{
    monitor.reset();
}

QStringList MonitorFixture::logOn(const QString& user, const QString& password, bool sysdba)
{
    DialogRecorder recorder;
    TfmConnectOn dialog(ConnectOnVariant::Monitor, *monitor, monitor.get());
    dialog.FormActivate();
    dialog.edUser->setText(user);
    dialog.edPassword->setText(password);
    dialog.setDatabaseText("DEMO");
    dialog.cbSysdba->setChecked(sysdba);
    dialog.btConnect->click();
    return recorder.texts();
}

QString MonitorFixture::scalar(const QString& user, const QString& sql)
{
    return values(user, sql).value(0);
}

QStringList MonitorFixture::values(const QString& user, const QString& sql)
{
    TOracleSession session;
    session.SetLogonUsername(user);
    // The password is the user name in lower case: ADMIN logs on with admin.
    session.SetLogonPassword(user.toLower());
    session.SetLogonDatabase("DEMO");
    session.LogOn();
    TOracleQuery query;
    query.SetSession(&session);
    query.SetSQLText(sql);
    query.Execute();
    QStringList column;
    for (; !query.Eof(); query.Next())
        column << query.FieldAsString(0);
    return column;
}

DialogRecorder::Handler MonitorFixture::logonAnswer(const QString& user, const QString& password)
{
    return testing_support::connectOnAnswer(user, password);
}

void MonitorFixture::showLoggedOn()
{
    DialogRecorder recorder;
    // Queued before show, because the modal dialog needs its answer ready.
    recorder.queue(logonAnswer("ADMIN", "admin"));
    monitor->show();
    // Five passes at most, so a failed logon ends in the assertion, not in an endless loop.
    for (int i = 0; i < 5 && !monitor->osOracle->Connected(); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(monitor->osOracle->Connected());
}

QWidget* MonitorFixture::openAsAdmin(MonitorWindow window)
{
    EXPECT_TRUE(logOn("ADMIN", "admin").isEmpty());
    return monitor->openWindow(window);
}
