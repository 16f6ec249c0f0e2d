#pragma once

#include "Driver.h"

#include <QString>
#include <QTextStream>

#include <memory>

namespace tools {

struct ScriptOptions
{
    bool csv = false;         // query results as CSV instead of an aligned table
    bool stopOnError = false; // stop at the first failing statement
};

// Runs scripts cut as database scripts are: a statement ends with ";" at the end
// of a line or with a line holding only "/" (PL/SQL only with "/", also after
// leading comments); REM, REMARK, SET, SPOOL, COLUMN, WHENEVER and "--" lines
// are skipped, except SET SERVEROUTPUT, after which the DBMS_OUTPUT lines of
// each call are printed; PROMPT prints; CONNECT switches the session; @file and
// @@file run other scripts (relative to the current script's folder). Leaving
// a session (CONNECT, the end of the run) commits its work.
class ScriptRunner
{
public:
    ScriptRunner(ora::Driver& driver, QTextStream& out, QTextStream& err, ScriptOptions options);
    ~ScriptRunner();

    // Logs on; a failure is reported and counted. Returns whether it worked.
    bool connect(const QString& user, const QString& password, const QString& alias, bool sysdba);
    void runText(const QString& text, const QString& folder, const QString& name);
    bool runFile(const QString& path);

    // Ends the run as script tools do on exit: the open transaction is
    // committed and the session logged off (a failing commit is reported).
    void finish();

    int failures() const { return failures_; }
    bool stopped() const { return stopped_; }

private:
    void command(const QString& line, const QString& folder);
    void execute(const QString& statement, const QString& where);
    void setServerOutput(const QString& line, const QString& where);
    void enableServerOutput();
    void printServerOutput();
    void fail(const QString& message, const QString& where);
    void printResult(ora::Statement& st);

    ora::Driver& driver_;
    QTextStream& out_;
    QTextStream& err_;
    ScriptOptions options_;
    std::unique_ptr<ora::Connection> connection_;
    QString alias_;
    int failures_ = 0;
    bool stopped_ = false;
    int depth_ = 0;
    bool serverOutput_ = false;
    qint64 serverOutputSize_ = 0; // bytes; 0: unlimited
};

} // namespace tools
