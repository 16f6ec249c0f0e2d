#include "PlsqlTestSupport.h"

TEST_F(PlsqlTest, AnonymousBlockWithBinds)
{
    ora::BindSet binds;
    binds["A"] = bind(ora::Value(std::int64_t(20)));
    binds["R"] = bind(ora::Value());
    run("declare x number := 1; begin for i in 1..:a loop x := x + i; end loop; :r := 'sum ' || x; end;", binds);
    EXPECT_EQ(binds["R"].value.asText().toStdString(), "sum 211");
}
