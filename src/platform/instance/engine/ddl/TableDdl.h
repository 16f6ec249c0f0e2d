#pragma once

#include "catalog/Catalog.h"
#include "sql/Statements.h"

#include <string>
#include <vector>

namespace inst {

class Session;

void createTable(Session& s, const sql::CreateTableStmt& st);
void dropTable(Session& s, const sql::DropStmt& st);
void truncateTable(Session& s, const sql::TruncateStmt& st);
void renameObject(Session& s, const sql::RenameStmt& st);
void renameTo(Session& s, const sql::ObjectName& from, const std::string& newName);
void commentOn(Session& s, const sql::CommentStmt& st);
void alterTable(Session& s, const sql::AlterTableStmt& st);

// The SQLite table of a table: the hidden row key, then the columns.
std::string createStorageSql(const CatObject& table, const std::vector<CatColumn>& cols);
// Columns of CREATE TABLE / ALTER TABLE ADD (ORA-00957 for duplicates).
std::vector<CatColumn> columnsOf(Session& session, const std::vector<sql::ColumnSpec>& specs);

} // namespace inst
