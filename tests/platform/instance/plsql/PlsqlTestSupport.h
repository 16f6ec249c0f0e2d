#pragma once

#include "Driver.h"
#include "engine/Executor.h"
#include "engine/Session.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

// An instance of its own for each test, with PL/SQL installed, and a SYS
// session on it.
class PlsqlTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the session (binds by name, values as the client gives them).
    inst::ExecResult run(const std::string& sql);
    inst::ExecResult run(const std::string& sql, ora::BindSet& binds);
    // The rows of a query as text ("NULL" for NULL), cells joined with "|".
    std::vector<std::string> rows(const std::string& sql);
    std::vector<std::string> rows(const std::string& sql, ora::BindSet& binds);
    std::string scalar(const std::string& sql);
    // The ORA code a statement fails with, and its message (0 when it succeeds).
    int errorCode(const std::string& sql, std::string* message = nullptr);
    std::unique_ptr<inst::Session> logon(const std::string& user, const std::string& password);
    // Runs the block with DBMS_OUTPUT enabled; the lines it printed, joined by "\n".
    std::string printed(const std::string& block);

    static ora::BindVariable bind(const ora::Value& v, ora::DataType type = ora::DataType::Varchar2);

    QTemporaryDir dir_;
    std::unique_ptr<inst::Session> session_;
};
