#pragma once

#include "OracleFunctions.h"

#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <string>

// A session with fixed settings and a fixed clock, and a SQLite connection with
// the library's functions on it.
class TestSession : public inst::fn::SessionContext
{
public:
    inst::fn::Nls settings;
    std::map<std::string, std::string> environment{{"SESSIONID", "4711"},
                                                   {"TERMINAL", "PC042"},
                                                   {"LANGUAGE", "AMERICAN_AMERICA.AL32UTF8"},
                                                   {"ISDBA", "FALSE"}};
    double clock = inst::fn::julianFromParts({2024, 3, 15, 10, 30, 45});

    const inst::fn::Nls& nls() const override { return settings; }
    std::string user() const override { return "ZARN"; }
    std::int64_t uid() const override { return 57; }
    std::string currentSchema() const override { return "VUZODI"; }
    std::int64_t currentSchemaId() const override { return 61; }
    std::optional<std::string> userenv(std::string_view key) const override
    {
        auto it = environment.find(std::string(key));
        if (it == environment.end()) return std::nullopt;
        return it->second;
    }
    double sysdate() const override { return clock; }
    double systimestamp() const override { return clock + 0.25 / 86400; }
};

// One value of a query: its SQLite type and its text ("NULL" for NULL).
struct Value
{
    int type = SQLITE_NULL;
    std::string text;
    double real = 0;
};

// A table row of an expression and what it must give.
struct Case
{
    std::string expression;
    std::string expected;
};

class FunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // SELECT <expression>: the value, or a failed test with SQLite's message.
    Value eval(const std::string& expression);
    // The text of the value ("NULL" for NULL); numbers as SQLite prints them.
    std::string text(const std::string& expression) { return eval(expression).text; }
    // The error message of an expression that must fail ("" if it did not).
    std::string error(const std::string& expression);
    // Runs statements (DDL, inserts) that must succeed.
    void exec(const std::string& sql);

    // Each expression gives the expected text / fails with the expected message.
    void expectTexts(std::initializer_list<Case> cases);
    void expectErrors(std::initializer_list<Case> cases);

    TestSession session;
    sqlite3* db = nullptr;
};
