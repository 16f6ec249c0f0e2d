// What the grants window lets into its block.
#include "GrantBlock.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

namespace {

TEST(GrantBlock, RefusesOwnersGranteesAndRightsThatAreNoNames)
{
    struct Case
    {
        const char* owner;
        const char* grantee;
        const char* rights;
        const char* refusal;
    };
    const Case cases[] = {
        {"ZARN", "WMX", "ALL", ""},
        {"zarn", "gkvb1", "select, Insert ,ALL PRIVILEGES", ""},
        {"ZARN", "WMX", "ON COMMIT REFRESH,QUERY REWRITE", ""},
        {"ZA RN", "WMX", "ALL", "Not a valid owner: \"ZA RN\""},
        {"\"ZARN\"", "WMX", "ALL", "Not a valid owner: \"\"ZARN\"\""},
        {"ZARN", "WMX; DROP USER X", "ALL", "Not a valid grantee: \"WMX; DROP USER X\""},
        {"ZARN", "1WMX", "ALL", "Not a valid grantee: \"1WMX\""},
        {"ZARN", "WMX", "SELECT ON X TO Y--", "Not an object privilege: \"SELECT ON X TO Y--\""},
        {"ZARN", "WMX", "UPDATE (A)", "Not an object privilege: \"UPDATE (A)\""},
        {"ZARN", "WMX", "SELECT,,INSERT", "Not an object privilege: \"\""},
    };
    for (const Case& c : cases) {
        const GrantBlock::Request request{c.owner, "%", "TABLE", c.rights, c.grantee, false};
        EXPECT_EQ(GrantBlock::refusal(request, false), c.refusal)
            << c.owner << ' ' << c.grantee << ' ' << c.rights;
    }
    EXPECT_EQ(GrantBlock::normalRights("select, Insert ,ALL  PRIVILEGES"), "SELECT,INSERT,ALL PRIVILEGES");
}

TEST(GrantBlock, AnotherOwnersProcedureIsCalledByItsQuotedName)
{
    const QString other = GrantBlock::block("zarn", false);
    EXPECT_TRUE(other.contains("\"ZARN\".DODELIPRAVICE(vStavek);"));
    EXPECT_TRUE(other.contains("object_name <> 'DODELIPRAVICE'"));
    EXPECT_FALSE(other.contains("dbms_sql"));
    const QString own = GrantBlock::block("ZARN", true);
    EXPECT_TRUE(own.contains("dbms_sql.parse(c, vStavek, dbms_sql.v7)"));
    EXPECT_FALSE(own.contains("DODELIPRAVICE"));
    EXPECT_EQ(GrantBlock::grantee({"ZARN", "%", "TABLE", "ALL", "wmx", false}), "\"WMX\"");
}

} // namespace
