#include "FunctionTestSupport.h"

TEST_F(FunctionsTest, UserUidAndClock)
{
    EXPECT_EQ(text("ora_user()"), "ZARN");
    EXPECT_EQ(eval("ora_uid()").type, SQLITE_INTEGER);
    EXPECT_EQ(text("ora_uid()"), "57");
    const Value now = eval("ora_sysdate()");
    EXPECT_EQ(now.type, SQLITE_FLOAT);
    EXPECT_EQ(now.real, session.clock);
    EXPECT_EQ(text("ora_to_char_ts(ora_systimestamp(), 'HH24:MI:SS.FF3')"), "10:30:45.250");
    session.clock = inst::fn::julianFromParts({2025, 1, 2, 3, 4, 5});
    EXPECT_EQ(text("ora_to_char_date(ora_sysdate(), 'DD.MM.YYYY HH24:MI:SS')"), "02.01.2025 03:04:05");
}

TEST_F(FunctionsTest, UserenvAndSysContext)
{
    expectTexts({
        {"ora_userenv('SCHEMAID')", "61"},
        {"ora_userenv('schemaid')", "61"},
        {"ora_userenv('SESSIONID')", "4711"},
        {"ora_userenv('TERMINAL')", "PC042"},
        {"ora_userenv('LANGUAGE')", "AMERICAN_AMERICA.AL32UTF8"},
        {"ora_userenv('CURRENT_SCHEMA')", "VUZODI"},
        {"ora_sys_context('USERENV', 'TERMINAL')", "PC042"},
        {"ora_sys_context('userenv', 'session_user')", "ZARN"},
        {"ora_sys_context('USERENV', 'SCHEMAID')", "61"},
        {"ora_sys_context('USERENV', 'TERMINAL', 2)", "PC"},
        {"ora_sys_context('MY_CONTEXT', 'X')", "NULL"},
    });
    // USERENV('SCHEMAID') is a NUMBER (compared with owner# columns); SYS_CONTEXT gives text.
    EXPECT_EQ(eval("ora_userenv('SCHEMAID')").type, SQLITE_INTEGER);
    EXPECT_EQ(eval("ora_sys_context('USERENV', 'SCHEMAID')").type, SQLITE_TEXT);
    expectErrors({
        {"ora_userenv('BOGUS')", "ORA-02003: invalid USERENV parameter"},
        {"ora_userenv(NULL)", "ORA-02003: invalid USERENV parameter"},
        {"ora_sys_context('USERENV', 'BOGUS')", "ORA-02003: invalid USERENV parameter"},
    });
}
