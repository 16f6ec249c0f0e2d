#include "CheckedName.h"

#include "plsql/Code.h"
#include "plsql/Supplied.h"
#include "sql/Lexer.h"

#include <cctype>

namespace inst::plsql::packages {

std::string checkedName(Runtime& rt, const Value& v)
{
    const std::string name = sql::upperIdent(supplied::textArg(rt, v));
    bool ok = !name.empty() && name.size() <= 30 && std::isalpha(static_cast<unsigned char>(name[0]));
    for (char c : name)
        ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#');
    if (!ok) throw PlException(44003, "ORA-44003: invalid SQL name");
    return name;
}

} // namespace inst::plsql::packages
