#pragma once

#include "Driver.h"
#include "EOracleError.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <vector>

namespace testing_support {

// A fresh instance per test: the instances root moves into the test's own
// ZORV_HOME and gets a copy of a template instance made once per test program.
// The template has SYS (password "sys") and SYSTEM ("manager").
class InstanceFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The alias of the test's instance.
    static QString alias() { return QStringLiteral("TEST"); }
    // Another instance of the same root, created on first use (for links).
    QString secondInstance(const QString& alias);

    std::unique_ptr<ora::Connection> logon(const QString& user, const QString& password, bool sysdba = false,
                                           const QString& database = QString());
    // The SYSDBA session every test can use.
    ora::Connection& sys();

    // Runs a statement; returns the rows of a query (all of them) or nothing.
    std::vector<ora::Row> run(ora::Connection& c, const QString& sql, ora::BindSet binds = {});
    std::vector<ora::Row> run(const QString& sql) { return run(sys(), sql); }
    // Runs a script of statements separated by lines holding only "/".
    void script(ora::Connection& c, const QString& text);
    // The ORA code a statement fails with (0 when it succeeds).
    int errorOf(ora::Connection& c, const QString& sql, ora::BindSet binds = {});
    int errorOf(const QString& sql) { return errorOf(sys(), sql); }
    // The first column of the single row of a query, as text.
    QString scalar(ora::Connection& c, const QString& sql);
    QString scalar(const QString& sql) { return scalar(sys(), sql); }

    static ora::BindSet binds(std::initializer_list<std::pair<QString, ora::Value>> values);

private:
    std::unique_ptr<ora::Connection> sys_;
};

// The text of a value as tests compare it (numbers in the server's form,
// dates 'YYYY-MM-DD HH24:MI:SS', NULL as "<null>").
QString text(const ora::Value& v);
std::vector<QString> texts(const ora::Row& r);

} // namespace testing_support
