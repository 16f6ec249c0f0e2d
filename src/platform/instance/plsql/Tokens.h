#pragma once

#include "sql/Lexer.h"

#include <string_view>
#include <vector>

namespace inst::plsql {

// The tokens of a PL/SQL text, prepared so that the shared SQL parser can read
// PL/SQL expressions: a cursor attribute (c%FOUND, SQL%ROWCOUNT) becomes one
// name, a reserved word used as a record (row.col) becomes a quoted name, and in
// triggers a row reference (:NEW.col, or the REFERENCING name) becomes the name
// ":NEW".
// Throws OraError for a text the lexer cannot cut (an unterminated literal).
std::vector<sql::Token> plsqlTokens(std::string_view text, bool trigger);

// The attribute of a merged cursor-attribute name ("C%FOUND" gives "FOUND"), or
// empty when the name carries none.
std::string_view cursorAttribute(std::string_view name);
// The name before the attribute ("C%FOUND" gives "C").
std::string_view cursorOfAttribute(std::string_view name);

} // namespace inst::plsql
