#include "FunctionTestSupport.h"

TEST_F(FunctionsTest, Smoke)
{
    expectTexts({
        {"ora_nvl(NULL, 'x')", "x"},
        {"ora_decode(2, 1, 'one', 2, 'two', 'other')", "two"},
        {"ora_substr('abcdef', -3, 2)", "de"},
        {"ora_instr('abcabc', 'c', 1, 2)", "6"},
        {"ora_upper('čas')", "ČAS"},
        {"ora_to_char_date(ora_to_date('05.03.2024 14:07:09', 'DD.MM.YYYY HH24:MI:SS'), 'YYYY-MM-DD:HH24:MI:SS')",
         "2024-03-05:14:07:09"},
        {"ora_to_char_num(1234567.891, '9,999,999.99')", " 1,234,567.89"},
        {"ora_to_char_date(ora_trunc_date(ora_sysdate()), 'DD.MM.YYYY HH24:MI:SS')", "15.03.2024 00:00:00"},
        {"ora_user()", "ZARN"},
    });
}
