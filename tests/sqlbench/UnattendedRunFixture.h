#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class QProcess;

// zorv_sql started as a program with a command list, without a display, in a program
// folder holding the demo's sample files, against fresh copies of the demo databases.
class UnattendedRun : public ::testing::Test
{
protected:
    void SetUp() override;

    void writeFile(const QString& name, const QByteArray& text);
    QString readFile(const QString& path);
    // Runs zorv_sql in the home folder; its exit code (-1 when it did not end in time).
    // The run's output is kept in `log`.
    int run(const QStringList& arguments);
    // Starts zorv_sql in the home folder without a display; its log is its output.
    void start(QProcess& program, const QStringList& arguments);
    int runFile(const QByteArray& lines, const QStringList& after = {});
    // What MONITOR.INI holds of the last applied versions ("#DEMO/ZARN/V3#").
    QString lastVersion();
    // The first column of the query's rows, one text per row.
    QStringList column(const QString& alias, const QString& user, const QString& sql);
    // The statuses of the stored statements of a script, one letter each.
    QString statuses(const QString& script, const QString& alias = "DEMO");

    QDir home;
    QString log;
};
