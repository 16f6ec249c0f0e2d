#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TOracleSession;

// Loads a script's text into the statement store: cuts it into statements at separator
// lines, drops comment lines, evaluates the directives (#DECLARE and its placeholders,
// #IF<n>/#IFNOT<n> ... #ENDIF conditions run on the session) and stores one pending row
// per statement, numbered from 1, committing after each row (without waiting for the
// disk: the next durable commit of the session makes the rows durable with it).
namespace ScriptLoader {

struct Settings
{
    TOracleSession* session = nullptr;
    QString script;
    // SCRIPT_OWNER of the rows, when the store has the optional columns.
    std::optional<QString> owner;
    // Puts an installation's schema names into each statement (multi-installation runs).
    std::function<QString(const QString&)> rewriteSchemas;
    // Normalises the file of each "#PL/SQL#" statement in place (audited installations).
    std::function<QString(const QString&)> normaliseFileBlock;
    // Where relative file names of "#PL/SQL#" statements are found.
    QString scriptFolder;
};

struct Result
{
    int stored = 0;
    // The insert that failed stopped the load: its number, the statement's lines as the
    // script has them and the database's message.
    bool failed = false;
    int failedNumber = 0;
    QString failedLines;
    QString message;
};

Result load(const QStringList& lines, const Settings& settings);

} // namespace ScriptLoader
