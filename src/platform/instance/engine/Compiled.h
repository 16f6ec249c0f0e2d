#pragma once

#include "Driver.h"
#include "sql/Statements.h"
#include "sql/Translator.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace inst {

// A statement text parsed and, for queries and DML, translated. The session
// caches it by text while the catalog and the current schema stay the same.
struct Compiled
{
    std::string text;
    sql::StatementPtr ast;
    ora::StatementKind kind = ora::StatementKind::Other;
    sql::Translated tr;
    std::vector<ora::ColumnInfo> describe; // the result columns as the client sees them
    std::int64_t catalogVersion = -1;
    std::string schema;
    bool cacheable = true;

    // Prepared SQLite statements of tr.sql (queries) or tr.steps (DML), kept for
    // the next execution; a second concurrent use prepares its own.
    std::vector<sqlite3_stmt*> prepared;
    std::vector<char> busy;

    Compiled() = default;
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    ~Compiled()
    {
        for (sqlite3_stmt* st : prepared)
            sqlite3_finalize(st);
    }
};

// The statement's command number (V$SESSION.COMMAND, "oct" of the trace); 0 when unknown.
int commandNumber(const Compiled* statement);

// Parses and translates a statement text for the session.
std::shared_ptr<Compiled> compileStatement(class Session& session, const std::string& text);

} // namespace inst
