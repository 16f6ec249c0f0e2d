#pragma once

#include "InstanceFixture.h"
#include "QtPrint.h"
#include "TOracleSession.h"

#include <QStringList>
#include <memory>

// A fresh instance with the schema ZARN (password "secret") holding EMP (ID, NAME,
// HIRED, SALARY) of three rows, and the client session osOracle logged on as ZARN.
// What a test checks in the data it reads through a connection of its own, past the
// client layer.
class ClientInstanceFixture : public testing_support::InstanceFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A connection of ZARN beside the client session.
    ora::Connection& zarn();
    // Runs statements as ZARN, separated by lines holding only "/".
    void zarnScript(const QString& text) { script(zarn(), text); }
    // Every value of the first column of a query run as ZARN, as text.
    QStringList zarnColumn(const QString& sql);
    // Another client session of ZARN.
    std::unique_ptr<TOracleSession> newSession() const;

    TOracleSession session{nullptr, QStringLiteral("osOracle")};

private:
    std::unique_ptr<ora::Connection> zarn_;
};
