#pragma once

#include "RfsFixture.h"

#include "DemoDatabases.h"
#include "TestHome.h"
#include "TextFile.h"

#include <QFile>

// zorv_rfs started as a program in the test's home folder, on a fresh copy of the demo files.
class RfsRun : public RfsFixture
{
protected:
    void SetUp() override
    {
        RfsFixture::SetUp();
        if (IsSkipped()) return;
        DemoDatabases::copyDemoFiles(home.path());
        // One installation per database unless a test names the hosting ones.
        QFile::remove(home.filePath("vecInstalacij"));
        for (const QString alias : {"DEMO", "DEMO2"})
            DemoDatabases::column(alias, "ZARN",
                                  {"create table zarn.rfs_seen (who varchar2(30), n number)",
                                   "grant insert on zarn.rfs_seen to public"});
    }

    // Runs zorv_rfs in the home folder; its exit code (-1 when it did not end in time).
    int run(const QStringList& arguments)
    {
        return testing_support::runOffscreen(QStringLiteral(ZORV_RFS_PROGRAM), home.path(), arguments, output);
    }

    // Writes the script and runs it; `databases` are the source and destination of its
    // placeholders.
    int runScript(const QString& name, const QByteArray& lines, const QStringList& databases = {})
    {
        writeFile(home.filePath(name), lines);
        return run(QStringList{"@" + name} + databases);
    }

    QString logFile(const QString& name = "ZORV_SYS.LOG")
    {
        return win::readTextFile(home.filePath("rfs/log/" + name)).value_or(QString());
    }

    QString seen(const QString& alias = "DEMO")
    {
        return DemoDatabases::column(alias, "ZARN", {"select who || ':' || n from zarn.rfs_seen order by who, n"})
            .join(' ');
    }

    QString output;
};
