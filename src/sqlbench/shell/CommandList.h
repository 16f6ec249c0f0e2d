#pragma once

#include "CommandLine.h"

#include <QString>
#include <QStringList>

class TfmMain;

// One pass of an unattended command list: over the current database (the dispatcher of
// ordinary runs) or for the installation being processed (multi-installation runs, where
// lines name the installation's schemas and some commands act differently or are not
// served). Commands act on the main window; tool windows are driven through
// CommandWindows.
class CommandList
{
public:
    enum class Mode
    {
        Database,
        Installation,
    };

    CommandList(TfmMain& main, Mode mode);

    // Runs the lines in order, stopping early when a command says so.
    void run(const QStringList& lines);

    // The pass may close the program: it ran a list, and no check left work behind.
    bool listRan = false;
    // A failed import keeps the main window open.
    bool keepOpen = false;
    // The operator ended the run (restricted session), or a check stopped this pass.
    bool stop = false;
    // The audit check of a CONNECT failed: the program ends.
    bool programEnded = false;

private:
    void dispatch(const CommandLine::Command& command, int lineNumber);
    // A command failed: the run fails through RunOutcome.
    void fail(const QString& reason);

    void largeRb(const CommandLine::Command& command);
    void restrictedLogin(const CommandLine::Command& command);
    void connect(const CommandLine::Command& command, int lineNumber);
    bool auditDatabaseLinked();
    void script(const CommandLine::Command& command);
    void grant(const CommandLine::Command& command);
    void compare(const CommandLine::Command& command);
    void checkTables(const CommandLine::Command& command);
    void systemCheck(const CommandLine::Command& command);
    void runQueryFile(const CommandLine::Command& command);
    void refresh(const CommandLine::Command& command);
    void lastVersionCheck(const CommandLine::Command& command);
    void import(const CommandLine::Command& command);
    void version(const CommandLine::Command& command);
    void errors(const CommandLine::Command& command);
    void showLog(const CommandLine::Command& command);

    // A modal tool window of a command; false when it is missing or failed.
    bool runWindow(const QString& command, const QString& className, const QVariantMap& fields);
    void startWindow(const QString& command, const QString& className, const QVariantMap& fields);
    QString organisation();

    TfmMain& main_;
    Mode mode_;
    // A CONNECT was refused: the lines up to the next CONNECT do not run.
    bool skipping_ = false;
    // The list's first CONNECT has been passed: it was the logon at start.
    bool connectTaken_ = false;
};

// The file that a failed version check writes the versions to.
QString versionCheckFile();

