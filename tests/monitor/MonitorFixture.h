#pragma once

#include "DialogRecorder.h"
#include "fmMonitor.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// The monitor's main window against fresh copies of the demo databases.
class MonitorFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs the main session on through the logon dialog; the messages it showed.
    QStringList logOn(const QString& user, const QString& password, bool sysdba = false);
    // The answer to the modal logon dialog: fills it in and presses connect.
    static DialogRecorder::Handler logonAnswer(const QString& user, const QString& password);
    // Shows the frame, which logs on as ADMIN at its first activation, as an operator has it.
    void showLoggedOn();
    // Logs on as ADMIN and opens a window of the frame's table; the window.
    QWidget* openAsAdmin(MonitorWindow window);
    // The first value of a query on a session of its own (empty when no row).
    QString scalar(const QString& user, const QString& sql);
    // The first column of every row of a query on a session of its own.
    QStringList values(const QString& user, const QString& sql);
    std::unique_ptr<TfmMonitor> monitor;
};
