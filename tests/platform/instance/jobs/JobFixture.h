#pragma once

#include "InstanceFixture.h"

#include <functional>

// An instance with the user JU that owns a table the test jobs write to and
// may use pipes; helpers that wait for the job queue without fixed sleeps.
class JobFixture : public testing_support::InstanceFixture
{
protected:
    void SetUp() override;

    ora::Connection& ju();
    // Polls until the condition holds (fails the test after a generous time).
    void waitFor(const std::function<bool()>& condition, const char* what);
    // The first column of the query's single row, as text ("" when no row).
    QString value(ora::Connection& c, const QString& sql);
    // Sends a message on a pipe (the jobs below wait for them).
    void sendPipe(const QString& pipe, const QString& message);

    // A DBMS_JOB job of JU submitted and committed; its number.
    int submit(const QString& what, const QString& nextDate = QStringLiteral("SYSDATE"),
               const QString& interval = QStringLiteral("null"));

private:
    std::unique_ptr<ora::Connection> ju_;
};
