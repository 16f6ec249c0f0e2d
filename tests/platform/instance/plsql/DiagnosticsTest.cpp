#include "PlsqlTestSupport.h"

// A block that does not compile reaches the client as ORA-06550 with the
// server's line, column and texts.
TEST_F(PlsqlTest, BlockCompileErrors)
{
    struct Case
    {
        const char* block;
        const char* message;
    };
    const Case cases[] = {
        {"begin\n  x := 1;\nend;",
         "ORA-06550: line 2, column 3:\nPLS-00201: identifier 'X' must be declared\n"
         "ORA-06550: line 2, column 3:\nPL/SQL: Statement ignored"},
        {"declare\n  v number;\nbegin\n  select count(*) into v from no_such_table;\nend;",
         "ORA-06550: line 4, column 31:\nPL/SQL: ORA-00942: table or view does not exist\n"
         "ORA-06550: line 4, column 3:\nPL/SQL: SQL Statement ignored"},
        {"declare\n  v number;\nbegin\n  select nosuchcol into v from dual;\nend;",
         "ORA-06550: line 4, column 10:\nPL/SQL: ORA-00904: \"NOSUCHCOL\": invalid identifier\n"
         "ORA-06550: line 4, column 3:\nPL/SQL: SQL Statement ignored"},
        {"begin\n  zarn_nothing.proc(1);\nend;",
         "ORA-06550: line 2, column 3:\nPLS-00201: identifier 'ZARN_NOTHING.PROC' must be declared\n"
         "ORA-06550: line 2, column 3:\nPL/SQL: Statement ignored"},
        {"declare\n  v varchar2(10) := 'a';\nbegin\n  if v then null; end if;\nend;",
         "ORA-06550: line 4, column 6:\nPLS-00382: expression is of wrong type\n"
         "ORA-06550: line 4, column 3:\nPL/SQL: Statement ignored"},
        {"declare\n  c constant number := 1;\nbegin\n  c := 2;\nend;",
         "ORA-06550: line 4, column 3:\nPLS-00363: expression 'C' cannot be used as an assignment target\n"
         "ORA-06550: line 4, column 3:\nPL/SQL: Statement ignored"},
        {"declare\n  v nosuchtype;\nbegin\n  null;\nend;",
         "ORA-06550: line 2, column 5:\nPLS-00201: identifier 'NOSUCHTYPE' must be declared\n"
         "ORA-06550: line 2, column 3:\nPL/SQL: Item ignored"},
        {"declare\n  v number;\n  v number;\nbegin\n  v := 1;\nend;",
         "ORA-06550: line 3, column 3:\nPLS-00371: at most one declaration for 'V' is permitted\n"
         "ORA-06550: line 3, column 3:\nPL/SQL: Item ignored"},
        {"declare\n  type t is record (a number);\n  t exception;\nbegin\n  null;\nend;",
         "ORA-06550: line 3, column 3:\nPLS-00371: at most one declaration for 'T' is permitted\n"
         "ORA-06550: line 3, column 3:\nPL/SQL: Item ignored"},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(errorCode(c.block, &message), 6550) << c.block;
        EXPECT_EQ(message, c.message) << c.block;
    }
}

TEST_F(PlsqlTest, BlockSyntaxErrorNamesTheSymbol)
{
    std::string message;
    EXPECT_EQ(errorCode("begin\n  null\nend;", &message), 6550);
    EXPECT_EQ(message.rfind("ORA-06550: line 3, column 1:\nPLS-00103: Encountered the symbol \"END\" when expecting "
                            "one of the following:",
                            0),
              0u)
        << message;
}
