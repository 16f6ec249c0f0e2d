// The reference of the unattended deployment: a program that deploys a script file on raw
// SQLite as the runner does on the instance. It stores the statements (cut at separator
// lines) in one transaction, reads the pending ones back, and runs each with its status
// update in one synced transaction (WAL, synchronous=FULL).
// Usage: zorv_raw_deploy DATABASE SCRIPT_NAME SCRIPT_FILE; exit code 0 when every statement ran.
#include <fstream>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace {

bool isSeparator(const std::string& line)
{
    for (const char c : line)
        if (static_cast<unsigned char>(c) > 32) return c == '/';
    return false;
}

std::vector<std::string> statementsOf(std::istream& file)
{
    std::vector<std::string> statements;
    std::string text;
    for (std::string line; std::getline(file, line);) {
        if (isSeparator(line)) {
            if (!text.empty()) statements.push_back(text);
            text.clear();
        } else if (line.rfind("--", 0) != 0) {
            text += line + "\r\n";
        }
    }
    return statements;
}

void exec(sqlite3* db, const char* sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

sqlite3_stmt* prepared(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return statement;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: zorv_raw_deploy DATABASE SCRIPT_NAME SCRIPT_FILE\n";
        return 2;
    }
    std::ifstream file(argv[3]);
    const std::vector<std::string> statements = statementsOf(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK) return 2;
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL");
    exec(db, "create table if not exists exs (script_name text not null, script_counter integer not null, "
             "script_stat text, script_cont text, script_err text, script_owner text, script_date real)");
    exec(db, "create unique index if not exists uk_exs on exs (script_name, script_owner, script_counter)");
    exec(db, "create index if not exists exs1 on exs (script_name, script_counter)");

    sqlite3_stmt* insert =
        prepared(db, "insert into exs values (?1, ?2, 'N', ?3, null, 'BENCH', julianday('now'))");
    exec(db, "begin");
    for (std::size_t i = 0; i < statements.size(); ++i) {
        sqlite3_bind_text(insert, 1, argv[2], -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 2, sqlite3_int64(i + 1));
        sqlite3_bind_text(insert, 3, statements[i].c_str(), -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    exec(db, "commit");

    std::vector<std::pair<sqlite3_int64, std::string>> pending;
    sqlite3_stmt* list = prepared(db, "select rowid, script_cont from exs where script_name = ?1 and "
                                      "script_stat = 'N' order by script_counter");
    sqlite3_bind_text(list, 1, argv[2], -1, SQLITE_STATIC);
    while (sqlite3_step(list) == SQLITE_ROW)
        pending.emplace_back(sqlite3_column_int64(list, 0),
                             reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));

    sqlite3_stmt* status = prepared(db, "update exs set script_stat = ?1, script_err = ?2 where rowid = ?3");
    int failed = 0;
    for (const auto& [rowId, text] : pending) {
        exec(db, "BEGIN IMMEDIATE");
        char* error = nullptr;
        const bool ran = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
        if (!ran) ++failed;
        sqlite3_bind_text(status, 1, ran ? "X" : "E", -1, SQLITE_STATIC);
        sqlite3_bind_text(status, 2, error, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(status, 3, rowId);
        sqlite3_step(status);
        sqlite3_reset(status);
        sqlite3_free(error);
        exec(db, "COMMIT");
    }
    for (sqlite3_stmt* statement : {insert, list, status})
        sqlite3_finalize(statement);
    sqlite3_close(db);
    return failed == 0 ? 0 : 1;
}
