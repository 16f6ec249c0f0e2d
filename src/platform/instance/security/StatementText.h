#pragma once

#include <string>
#include <string_view>

namespace inst {

// The text of a statement as the instance shows and keeps it (shared SQL area, open
// cursors, trace files): every password after IDENTIFIED BY (users, roles, database
// links), also inside literals of PL/SQL that runs such statements, is replaced by "*".
std::string shownStatementText(std::string_view text);

} // namespace inst
