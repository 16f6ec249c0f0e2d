#pragma once

#include "CThemedDBGrid.h"
#include "FakeDriver.h"
#include "TOracleDataSet.h"
#include "TOracleSession.h"

#include <QApplication>
#include <QTest>
#include <memory>

// A shown grid over ZARN.T (ID, NAME, NOTE) with the given rows on a fake server.
struct GridFixture
{
    explicit GridFixture(TGridOrigin origin = TGridOrigin::Created, int rows = 40)
    {
        db = fake::install();
        fake::Table& t = db->addTable("ZARN", "T",
                                      {{"ID", ora::DataType::Number},
                                       {"NAME", ora::DataType::Varchar2},
                                       {"NOTE", ora::DataType::Varchar2}});
        for (int i = 1; i <= rows; ++i)
            db->insertRow(t, {ora::Value(i), ora::Value(QStringLiteral("ROW %1").arg(i)), ora::Value()});
        session.SetLogonUsername("zarn");
        session.SetLogonPassword("secret");
        session.SetLogonDatabase("DEMO");
        session.LogOn();
        dataSet.SetSession(&session);
        dataSet.SetSQLText("select rowid, ID, NAME, NOTE from zarn.t");
        grid = std::make_unique<TThemedDBGrid>(nullptr, origin);
        grid->resize(400, 300);
        grid->SetDataSet(&dataSet);
        dataSet.Open();
        grid->show();
        QApplication::setActiveWindow(grid.get());
        grid->setFocus();
        QCoreApplication::processEvents();
    }

    fake::Table& table() { return db->tables.at("ZARN.T"); }

    std::shared_ptr<fake::Database> db;
    TOracleSession session;
    TOracleDataSet dataSet;
    std::unique_ptr<TThemedDBGrid> grid;
};
