#pragma once

#include "FakeDriver.h"
#include "TOracleSession.h"

#include <memory>

// A fake server with ZARN.EMP (ID, NAME, HIRED) of three rows and a logged-on session.
struct FakeServer
{
    FakeServer()
    {
        db = fake::install();
        fake::Table& emp = db->addTable("ZARN", "EMP",
                                        {{"ID", ora::DataType::Number},
                                         {"NAME", ora::DataType::Varchar2},
                                         {"HIRED", ora::DataType::Date}});
        db->insertRow(emp, {ora::Value(1), ora::Value("ANA"), fake::date(2020, 1, 15)});
        db->insertRow(emp, {ora::Value(2), ora::Value("BOR  "), ora::Value()});
        db->insertRow(emp, {ora::Value(3), ora::Value("CIRIL"), fake::date(2021, 6, 1, 8, 30)});
        session = std::make_unique<TOracleSession>(nullptr, "osOracle");
        session->SetLogonUsername("zarn");
        session->SetLogonPassword("secret");
        session->SetLogonDatabase("DEMO");
        session->LogOn();
    }

    fake::Table& emp() { return db->tables.at("ZARN.EMP"); }

    std::shared_ptr<fake::Database> db;
    std::unique_ptr<TOracleSession> session;
};
