#include "FunctionTables.h"

#include <cctype>

namespace inst::fn {
namespace {

std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (char& ch : out)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return out;
}

// A USERENV key from the session context, or from its dedicated members.
std::optional<std::string> userenvValue(const SessionContext& session, const std::string& key)
{
    if (auto value = session.userenv(key)) return value;
    if (key == "CURRENT_SCHEMA") return session.currentSchema();
    if (key == "SCHEMAID" || key == "CURRENT_SCHEMAID") return std::to_string(session.currentSchemaId());
    if (key == "SESSION_USER" || key == "CURRENT_USER") return session.user();
    if (key == "SESSION_USERID" || key == "CURRENT_USERID" || key == "USERID")
        return std::to_string(session.uid());
    return std::nullopt;
}

// Keys whose USERENV value is a NUMBER.
bool numericKey(const std::string& key)
{
    return key == "SCHEMAID" || key == "CURRENT_SCHEMAID" || key == "SESSIONID" || key == "ENTRYID" ||
           key == "SID" || key == "INSTANCE" || key == "SESSION_USERID" || key == "CURRENT_USERID" ||
           key == "USERID";
}

void sysdate(Call& c)
{
    c.setDate(c.session().sysdate());
}

void systimestamp(Call& c)
{
    c.setDate(c.session().systimestamp());
}

void user(Call& c)
{
    c.setText(c.session().user());
}

void uid(Call& c)
{
    c.setInteger(c.session().uid());
}

void userenv(Call& c)
{
    if (c.isNull(0)) throw oraError(2003);
    const TextArg keyArg = c.text(0);
    const std::string key = upperAscii(keyArg.view());
    const std::optional<std::string> value = userenvValue(c.session(), key);
    if (!value) throw oraError(2003);
    Number n;
    if (numericKey(key) && parseNumberText(*value, n))
        c.setNumber(n);
    else
        c.setText(*value);
}

// SYS_CONTEXT(namespace, key [, length]): USERENV as USERENV() gives it, as text;
// NULL for another namespace.
void sysContext(Call& c)
{
    if (c.isNull(0) || c.isNull(1)) {
        c.setNull();
        return;
    }
    const TextArg space = c.text(0), keyArg = c.text(1);
    if (upperAscii(space.view()) != "USERENV") {
        c.setNull();
        return;
    }
    const std::optional<std::string> value = userenvValue(c.session(), upperAscii(keyArg.view()));
    if (!value) throw oraError(2003);
    std::string_view text = *value;
    if (c.count() > 2 && !c.isNull(2)) {
        const std::int64_t length = c.integer(2);
        if (length >= 0 && std::size_t(length) < text.size()) text = text.substr(0, std::size_t(length));
    }
    c.setText(text);
}

const ScalarDef kFunctions[] = {
    {"ora_sysdate", 0, 0, scalar<sysdate>, false}, {"ora_systimestamp", 0, 0, scalar<systimestamp>, false},
    {"ora_user", 0, 0, scalar<user>, false},       {"ora_uid", 0, 0, scalar<uid>, false},
    {"ora_userenv", 1, 1, scalar<userenv>, false}, {"ora_sys_context", 2, 3, scalar<sysContext>, false},
};

} // namespace

std::span<const ScalarDef> sessionFunctions()
{
    return kFunctions;
}

} // namespace inst::fn
