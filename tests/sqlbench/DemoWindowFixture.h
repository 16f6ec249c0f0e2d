#pragma once

#include "DialogRecorder.h"
#include "Main.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// A window of the workbench against fresh copies of the demo databases: the main window
// is logged on to DEMO (as ADMIN unless a test logs on again) and every dialog is
// recorded and answered.
class DemoWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The main window's logon; the user's password is its name in lower case, SYS logs on
    // as SYSDBA.
    void logOn(const QString& user);
    // Runs a statement as the user on a session of its own and commits; the server's
    // error text, or empty.
    QString sql(const QString& user, const QString& text);
    // The first column of a query's rows, read as the user.
    QStringList column(const QString& user, const QString& query);
    QString status(const QString& owner, const QString& name, const QString& type);
    // The texts of the messages and error boxes shown so far.
    QStringList messages() const;

    std::unique_ptr<TfmMain> main;
    std::unique_ptr<DialogRecorder> dialogs;
};
