#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace inst::state {

// The before-image an undo record keeps: a row's values in one BLOB, in the
// order of the table's SQLite columns. One value each, as SQLite holds it
// (NULL, integer, real, text or blob), so that a record costs what the row's
// values cost, whatever the number of columns.
void appendValues(std::string& image, sqlite3_value** values, int count);

// Binds the image's values to the statement's parameters from `first` on.
void bindImage(sqlite3_stmt* st, int first, const void* image, int bytes);

// Registers eng_undo_value(image, i) (the i-th value, from 0) on a connection.
void registerUndoImage(sqlite3* db);

} // namespace inst::state
