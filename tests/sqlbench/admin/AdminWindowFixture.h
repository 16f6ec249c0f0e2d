#pragma once

#include "MaintenanceFixture.h"

#include <QString>
#include <QStringList>

// An administration window against fresh copies of the demo databases, as the maintenance
// windows are tested, with the administration windows registered too.
class AdminWindowTest : public MaintenanceTest
{
protected:
    void SetUp() override;

    // A file of the test's program folder.
    QString homeFile(const QString& name) const;
    // The lines of a file written in the ANSI code page with CR LF line breaks.
    QStringList ansiLines(const QString& path) const;
    // Deletes the windows that closed and free themselves.
    static void deleteClosedWindows();
};
