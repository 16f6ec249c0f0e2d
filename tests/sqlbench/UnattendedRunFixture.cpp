#include "UnattendedRunFixture.h"

#include "DemoDatabases.h"
#include "IniFile.h"
#include "TestHome.h"

#include <QFile>
#include <QProcess>

void UnattendedRun::SetUp()
{
    const QString problem = DemoDatabases::prepare();
    if (!problem.isEmpty()) GTEST_SKIP() << problem.toStdString();
    home = QDir(qEnvironmentVariable("ZORV_HOME"));
    DemoDatabases::copyDemoFiles(home.path());
    // One database unless a test names more.
    QFile::remove(home.filePath("instance.txt"));
    writeFile("V1.sql", "create table zarn.unattended_t (a number)\n/\n"
                        "insert into zarn.unattended_t values (1)\n/\ncommit\n/\n");
}

void UnattendedRun::writeFile(const QString& name, const QByteArray& text)
{
    QFile file(home.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QString UnattendedRun::readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int UnattendedRun::run(const QStringList& arguments)
{
    return testing_support::runOffscreen(QStringLiteral(ZORV_SQL_PROGRAM), home.path(), arguments, log);
}

void UnattendedRun::start(QProcess& program, const QStringList& arguments)
{
    testing_support::startOffscreen(program, QStringLiteral(ZORV_SQL_PROGRAM), home.path(), arguments);
}

int UnattendedRun::runFile(const QByteArray& lines, const QStringList& after)
{
    writeFile("run.txt", lines);
    return run(QStringList{"@run.txt"} + after);
}

QString UnattendedRun::lastVersion()
{
    return win::IniFile(home.filePath("MONITOR.INI")).readString("PL/SQL", "VER_LAST");
}

QStringList UnattendedRun::column(const QString& alias, const QString& user, const QString& sql)
{
    return DemoDatabases::column(alias, user, {sql});
}

QString UnattendedRun::statuses(const QString& script, const QString& alias)
{
    return column(alias, "ZORV_UTIL",
                  "select script_stat from zorv_util.zorv_exs where script_name='" + script +
                      "' order by script_owner, script_counter")
        .join("");
}
