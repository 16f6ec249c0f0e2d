// libFuzzer target of the SQL and PL/SQL front ends: every input goes through the SQL
// statement parser and through the PL/SQL parser as a block and as a CREATE statement.
// Their errors are expected; anything else (an exception that escapes, a crash, a
// sanitizer finding, a run out of stack) is a fault.
#include "OraError.h"
#include "plsql/Parser.h"
#include "sql/Parser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        inst::sql::SqlParser::parseStatementText(text);
    } catch (const inst::OraError&) {
    }
    inst::plsql::parseBlockText(text);
    inst::plsql::parseCreateText(text);
    return 0;
}
